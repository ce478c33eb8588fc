/*
 * Checks participant device objects against the devices of one hosted conference: the values they
 * start with, the signals they send and the order of those signals. One test feeds states by hand
 * through the device model, so each transition can be tried without moving the real device.
 * Another changes Carol's side of the call and waits for the object on this side to follow. The
 * peers are shared by all tests, but each test, and each data row, builds its own device object.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/participant/ParticipantDeviceCore.hpp"
#include "framework/utils/Utils.hpp"
#include "model/participant/ParticipantDeviceModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/ConferencePeers.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ParticipantDevice.hpp>

using State = VorlaneEnums::ParticipantDeviceState;

namespace {

constexpr const char *kDomain = "participant-device-core.test";

// The device of `user` as this side's conference shows it.
std::shared_ptr<vorlane::ParticipantDevice> deviceOf(const ConferencePeers &peers, const char *user) {
    // Searches the conference as this side sees it and takes the first device of that user name;
    // null when there is none.
    for (const auto &device : peers.mine()->getParticipantDeviceList())
        if (device->getAddress()->getUsername() == user)
            return device;
    return nullptr;
}

// The object's change signals in the order they come.
void record(ParticipantDeviceCore &core, QStringList &lines) {
    // One list for all five signals keeps their order, which separate spies would lose.
    // isLocalChanged is not recorded, so the test that needs it uses a spy of its own.
    QObject::connect(&core, &ParticipantDeviceCore::isPausedChanged, [&] { lines << QStringLiteral("paused"); });
    QObject::connect(&core, &ParticipantDeviceCore::stateChanged, [&] { lines << QStringLiteral("state"); });
    QObject::connect(&core, &ParticipantDeviceCore::videoEnabledChanged, [&] { lines << QStringLiteral("video"); });
    QObject::connect(&core, &ParticipantDeviceCore::isMutedChanged, [&] { lines << QStringLiteral("muted"); });
    QObject::connect(&core, &ParticipantDeviceCore::isSpeakingChanged, [&] { lines << QStringLiteral("speaking"); });
}

// A call that is not there yet counts as not running, so a QTRY_VERIFY on this simply goes on
// waiting.
bool streamsRunning(const std::shared_ptr<vorlane::Call> &call) {
    return call && call->getState() == vorlane::CallState::StreamsRunning;
}

} // namespace

class TestParticipantDeviceCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void builtFromTheDevice();
    void stateRule_data();
    void stateRule();
    void followsTheLibraryDevice();
    void objectWithoutDevice();

private:
    std::unique_ptr<ConferencePeers> m_peers;
};

void TestParticipantDeviceCore::initTestCase() {
    m_peers = std::make_unique<ConferencePeers>(kDomain);
    QVERIFY(m_peers->isReady());
    QVERIFY(m_peers->host("Tiles", true));
}

void TestParticipantDeviceCore::cleanupTestCase() {
    m_peers.reset();
}

void TestParticipantDeviceCore::builtFromTheDevice() {
    const auto carols = deviceOf(*m_peers, "carol");
    QVERIFY(carols);
    const auto carol = ParticipantDeviceCore::create(carols);
    // The address is the URI alone, while the unique address is the whole address as the library
    // writes it.
    QCOMPARE(carol->getAddress(), Utils::fromCoreString(carols->getAddress()->asStringUriOnly()));
    QCOMPARE(carol->getUniqueAddress(), Utils::fromCoreString(carols->getAddress()->asString()));
    // No display name on her address: the tool model names her.
    QCOMPARE(carol->getDisplayName(), QStringLiteral("carol"));
    QCOMPARE(carol->getName(), Utils::fromCoreString(carols->getName()));
    QCOMPARE(carol->getState(), State::Present);
    QVERIFY(!carol->getPaused());
    QVERIFY(!carol->getIsMe());
    QVERIFY(!carol->getIsLocal());
    QCOMPARE(carol->getTimeOfJoining(), carols->getTimeOfJoining());
    QVERIFY(carol->getTimeOfJoining() > 0);
    QCOMPARE(carol->getSecurityLevel(), carols->getSecurityLevel());
    QCOMPARE(carol->getModel()->getLibraryObject(), carols);

    // This side's own device: of an own account, so local, and "me".
    const auto mine = ParticipantDeviceCore::create(deviceOf(*m_peers, "me"));
    QVERIFY(mine->getIsLocal());
    QVERIFY(mine->getIsMe());

    // Writing the current value says nothing.
    QStringList lines;
    record(*carol, lines);
    QSignalSpy local(carol.get(), &ParticipantDeviceCore::isLocalChanged);
    // False, not paused and Present were checked above, so they are written as literals; speaking
    // and video depend on the streams and are written back as read.
    carol->setIsLocal(false);
    carol->setPaused(false);
    carol->setIsSpeaking(carol->getIsSpeaking());
    carol->setState(State::Present);
    carol->setIsVideoEnabled(carol->getVideoEnabled());
    QCOMPARE(local.count(), 0);
    QCOMPARE(lines, QStringList());
    // A real change, to show that the spy does hear the signal when there is one.
    carol->setIsLocal(true);
    QCOMPARE(local.count(), 1);
}

void TestParticipantDeviceCore::stateRule_data() {
    QTest::addColumn<State>("from");
    QTest::addColumn<State>("to");
    // When true, the object's video flag is first set to the opposite of the library's, so the
    // next state has something to correct.
    QTest::addColumn<bool>("staleVideo");
    QTest::addColumn<bool>("paused");
    // The underscore keeps the name apart from Qt's `signals` keyword, which is a macro.
    QTest::addColumn<QStringList>("signals_");
    QTest::newRow("on hold pauses, then the state")
        << State::Present << State::OnHold << false << true << QStringList{"paused", "state"};
    QTest::newRow("present again resumes")
        << State::OnHold << State::Present << false << false << QStringList{"paused", "state"};
    // OnHold sets the pause and Leaving does not touch it, so paused stays true and only the state
    // is reported.
    QTest::newRow("leaving keeps the pause")
        << State::OnHold << State::Leaving << false << true << QStringList{"state"};
    QTest::newRow("left leaves a running device running")
        << State::Present << State::Left << false << false << QStringList{"state"};
    QTest::newRow("alerting changes only the state")
        << State::Joining << State::Alerting << false << false << QStringList{"state"};
    QTest::newRow("the same state says nothing") << State::Present << State::Present << false << false << QStringList{};
    QTest::newRow("a flipped video flag comes last")
        << State::Present << State::OnHold << true << true << QStringList{"paused", "state", "video"};
}

void TestParticipantDeviceCore::stateRule() {
    QFETCH(State, from);
    QFETCH(State, to);
    QFETCH(bool, staleVideo);
    QFETCH(bool, paused);
    QFETCH(QStringList, signals_);
    const auto core = ParticipantDeviceCore::create(deviceOf(*m_peers, "carol"));
    const auto model = core->getModel();
    // Brings the object to the starting state, with the side effects of that state: a row that
    // starts from OnHold is already paused here. The signal is emitted by hand, so the library
    // device itself does not change state.
    emit model->stateChanged(from);
    QCOMPARE(core->getState(), from);
    // The library's video flag is read again with every state: a stale one flips after the state.
    if (staleVideo)
        core->setIsVideoEnabled(!model->isVideoEnabled());
    // Recording begins only now, so the signals of the starting state and of the stale video flag
    // are not counted.
    QStringList lines;
    record(*core, lines);
    emit model->stateChanged(to);
    // For Present to OnHold with a stale flag the list grows to paused, state, video. In the row
    // without a change the list is empty, so this passes at once and the checks below look at the
    // values.
    QTRY_COMPARE(lines, signals_);
    QCOMPARE(core->getState(), to);
    QCOMPARE(core->getPaused(), paused);
    QCOMPARE(core->getVideoEnabled(), model->isVideoEnabled());
}

// Here the changes come from Carol's own core and travel through the conference, so each step is
// waited for on this side before the next one starts.
void TestParticipantDeviceCore::followsTheLibraryDevice() {
    const auto carols = deviceOf(*m_peers, "carol");
    const auto core = ParticipantDeviceCore::create(carols);
    QStringList lines;
    record(*core, lines);
    const auto call = m_peers->carolsCall();
    QTRY_VERIFY(streamsRunning(call));

    // Her camera goes off, then on: capability and availability both arrive, the flag flips once each way.
    const auto offer = [&](bool video) {
        // Only enableVideo differs between the two offers; camera and direction stay the same, so
        // the flag follows the video stream alone.
        ConferencePeers::update(call, [video](vorlane::CallParams &params) {
            params.enableVideo(video);
            params.enableCamera(true);
            params.setVideoDirection(vorlane::MediaDirection::SendRecv);
        });
    };
    offer(false);
    QTRY_VERIFY(!core->getVideoEnabled());
    // The call has to be running again before the next update, and the list is emptied after that,
    // so it holds only what the second offer causes.
    QTRY_VERIFY(streamsRunning(call));
    lines.clear();
    offer(true);
    QTRY_VERIFY(core->getVideoEnabled());
    // Waited for as well, so both library notices are in before the list is compared; a flag that
    // flipped for each of them would leave more than one entry.
    QTRY_VERIFY(carols->getStreamAvailability(vorlane::StreamType::Video));
    QCOMPARE(lines, QStringList{"video"});

    // She steps out: paused, then the state; she mutes.
    QTRY_VERIFY(streamsRunning(call));
    lines.clear();
    QCOMPARE(m_peers->carols()->leave(), 0);
    QTRY_COMPARE(core->getState(), State::OnHold);
    QVERIFY(core->getPaused());
    // Only the first two entries are compared, because leaving may bring further signals after
    // them. Paused comes before the state, so the pause is already set once the state reads
    // OnHold.
    QCOMPARE(lines.mid(0, 2), (QStringList{"paused", "state"}));
    m_peers->carols()->setMicrophoneMuted(true);
    QTRY_VERIFY(core->getIsMuted());
    QCOMPARE(m_peers->carols()->enter(), 0);
    QTRY_COMPARE(core->getState(), State::Present);
    // No wait is needed: on the way back, too, the pause changes before the state does.
    QVERIFY(!core->getPaused());
}

// An object built from null has no model, and its getters must answer with defaults instead of
// reaching for one: empty address, time 0, level 0 and the state Joining.
void TestParticipantDeviceCore::objectWithoutDevice() {
    const auto core = ParticipantDeviceCore::create(nullptr);
    QVERIFY(!core->getModel());
    QCOMPARE(core->getSecurityLevel(), 0);
    QCOMPARE(core->getTimeOfJoining(), time_t(0));
    QVERIFY(!core->getVideoEnabled());
    QVERIFY(!core->getPaused());
    QVERIFY(core->getAddress().isEmpty());
    QCOMPARE(core->getState(), State::Joining);
}

TOLVAR_TEST_GUILESS_MAIN(TestParticipantDeviceCore)
#include "tst_ParticipantDeviceCore.moc"
