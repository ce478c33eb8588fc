/*
 * Checks how a conference device and its video are shown, using a hosted conference in which Carol
 * takes part. Her call is changed from her side, and the tests wait until this side's view of her
 * device has followed before they read the model or its signals. Changes travel through the
 * library and its queued callbacks, so the outcome is awaited, and the core is iterated once more
 * to deliver what is left. The last test covers a participant model that has no participant.
 */
#include <QSignalSpy>
#include <QTest>

#include "model/participant/ParticipantDeviceModel.hpp"
#include "model/participant/ParticipantModel.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/model/ConferencePeers.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ParticipantDevice.hpp>

using vorlane::MediaDirection;

namespace {

constexpr const char *kDomain = "participant-device.test";

// Carol's device as this side's conference shows it.
std::shared_ptr<vorlane::ParticipantDevice> carolsDevice(const ConferencePeers &peers) {
    // Found by the user name in the address. The result is null if she isn't in the list, so
    // callers check it before they create a model.
    for (const auto &device : peers.mine()->getParticipantDeviceList())
        if (device->getAddress()->getUsername() == "carol")
            return device;
    return nullptr;
}

bool streamsRunning(const std::shared_ptr<vorlane::Call> &call) {
    // A missing call counts as not running, so a wait on it ends with a timeout and not with a
    // null access.
    return call && call->getState() == vorlane::CallState::StreamsRunning;
}

// Carol's video as she offers it; true once this side's view of her device shows it.
bool offerVideo(const ConferencePeers &peers, const std::shared_ptr<vorlane::ParticipantDevice> &device, bool video,
                MediaDirection direction) {
    const auto call = peers.carolsCall();
    // The offer changes a call that must be settled first, for an earlier update may still be
    // under way. Each of the two waits gives up after 5 seconds, and the function then returns
    // false.
    if (!TestWait::until([&] { return streamsRunning(call); }, 5000))
        return false;
    ConferencePeers::update(call, [&](vorlane::CallParams &params) {
        params.enableVideo(video);
        params.enableCamera(true);
        params.setVideoDirection(direction);
    });
    // With video off, the expected view is Inactive whatever direction was passed: false with
    // SendRecv waits for Inactive, true with RecvOnly waits for RecvOnly.
    const auto shown = video ? direction : MediaDirection::Inactive;
    if (!TestWait::until([&] { return device->getStreamCapability(vorlane::StreamType::Video) == shown; }, 5000))
        return false;
    // Its callbacks, queued with the change, are delivered now.
    peers.fixture.core()->iterate();
    return true;
}

} // namespace

class TestParticipantDeviceModel : public QObject {
    Q_OBJECT
private slots:
    void videoEnabled_data();
    void videoEnabled();
    void deviceSignals();
    void participantModelWithoutParticipant();
};

// The direction is the one Carol offers, so with receive-only she sends no picture and there is
// nothing to show. The leaves column makes her hang up once her video is on.
void TestParticipantDeviceModel::videoEnabled_data() {
    QTest::addColumn<MediaDirection>("direction");
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<bool>("expected");
    QTest::newRow("send-only is shown") << MediaDirection::SendOnly << false << true;
    QTest::newRow("send and receive is shown") << MediaDirection::SendRecv << false << true;
    QTest::newRow("receive-only is not") << MediaDirection::RecvOnly << false << false;
    QTest::newRow("a device that left never is") << MediaDirection::SendRecv << true << false;
}

void TestParticipantDeviceModel::videoEnabled() {
    QFETCH(MediaDirection, direction);
    QFETCH(bool, leaves);
    QFETCH(bool, expected);
    ConferencePeers peers(kDomain);
    QVERIFY(peers.isReady());
    QVERIFY(peers.host("Cameras", true));
    const auto device = carolsDevice(peers);
    QVERIFY(device);
    // The model is created before her video goes on, so it has to follow the change and can't just
    // read the state at its creation.
    const auto model = ParticipantDeviceModel::create(device);
    // Starts from video off, so that a later true is the result of the second offer.
    QVERIFY(offerVideo(peers, device, false, MediaDirection::SendRecv));
    QVERIFY(!model->isVideoEnabled());
    QVERIFY(offerVideo(peers, device, true, direction));
    const auto call = peers.carolsCall();
    if (leaves) {
        // Her video must be seen as on first; otherwise the false expected at the end would prove
        // nothing about her leaving.
        QVERIFY(model->isVideoEnabled());
        call->terminate();
        QTRY_VERIFY(!device->isInConference());
        // The device still reports its last streams.
        QVERIFY(device->getStreamAvailability(vorlane::StreamType::Video));
    }
    // For the device that left, the stream is still reported as available. The model must
    // therefore take into account whether the device is in the conference.
    QCOMPARE(model->isVideoEnabled(), expected);
    QCOMPARE(model->getSecurityLevel(), int(vorlane::SecurityLevel::None));
    QVERIFY(model->getTimeOfJoining() > 0);
}

void TestParticipantDeviceModel::deviceSignals() {
    ConferencePeers peers(kDomain);
    QVERIFY(peers.isReady());
    QVERIFY(peers.host("Signals", true));
    const auto device = carolsDevice(peers);
    QVERIFY(device);
    // Video is switched off, and its callbacks are delivered, before the model exists, so the
    // setup adds nothing to the recorded lines.
    QVERIFY(offerVideo(peers, device, false, MediaDirection::SendRecv));
    const auto model = ParticipantDeviceModel::create(device);
    // Only while this test runs.
    QObject context;
    // The four signals write to one list, so a single comparison covers their number, order and
    // arguments.
    QStringList lines;
    connect(model.get(), &ParticipantDeviceModel::streamCapabilityChanged, &context,
            [&](vorlane::StreamType type) { lines << QStringLiteral("capability %1").arg(int(type)); });
    connect(model.get(), &ParticipantDeviceModel::streamAvailabilityChanged, &context,
            [&](vorlane::StreamType type) { lines << QStringLiteral("availability %1").arg(int(type)); });
    connect(model.get(), &ParticipantDeviceModel::stateChanged, &context,
            [&](VorlaneEnums::ParticipantDeviceState state) { lines << QStringLiteral("state %1").arg(int(state)); });
    connect(model.get(), &ParticipantDeviceModel::isMutedChanged, &context,
            [&](bool muted) { lines << QStringLiteral("muted %1").arg(muted); });

    // Her camera goes on: one capability and one availability signal, each with the stream type only.
    const auto call = peers.carolsCall();
    QVERIFY(offerVideo(peers, device, true, MediaDirection::SendRecv));
    // Both lines carry the stream type 1, that of the video just offered, and the capability comes
    // before the availability.
    QTRY_COMPARE(lines, (QStringList{"capability 1", "availability 1"}));
    QVERIFY(model->isVideoEnabled());

    // She leaves the conference for a moment: on hold, passed on as 6.
    QTRY_VERIFY(streamsRunning(call));
    // Cleared after the call has settled again, so that the list shows just what her leaving
    // brings.
    lines.clear();
    QCOMPARE(peers.carols()->leave(), 0);
    QTRY_COMPARE(lines, QStringList{"state 6"});
    // The library's own state confirms that the 6 passed on by the signal is OnHold.
    QCOMPARE(device->getState(), vorlane::ParticipantDevice::State::OnHold);
    peers.carols()->setMicrophoneMuted(true);
    // The list isn't cleared this time: the state must still stand there once, with the mute after
    // it.
    QTRY_COMPARE(lines, (QStringList{"state 6", "muted 1"}));
    // Asks the model to give up its listener on the device. The check is retried because the
    // listener may be released after emit has returned.
    emit model->removeListener();
    QTRY_VERIFY(!model->getListener());
}

void TestParticipantDeviceModel::participantModelWithoutParticipant() {
    // No participant: no address, and no thread check at construction (none would be logged anyway here).
    ParticipantModel model(nullptr);
    QVERIFY(!model.getAddress());
}

TOLVAR_TEST_GUILESS_MAIN(TestParticipantDeviceModel)
#include "tst_ParticipantDeviceModel.moc"
