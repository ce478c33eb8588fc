/*
 * Runs ConferenceCore against conferences hosted through ConferencePeers and checks what the UI
 * side gets to see: speaker, device count, address, state, screen sharing and participant handles.
 * The tests with a conference create the object inside the onMine callback, which is set before
 * host is called, so that the object exists from the moment this user's conference is handed over.
 * Signals are turned into lines of text where their order matters, and counted with spies where
 * their number does. The last test has no conference and covers the object that QML makes.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/conference/ConferenceCore.hpp"
#include "core/conference/ConferenceGui.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantDeviceCore.hpp"
#include "core/participant/ParticipantDeviceGui.hpp"
#include "core/participant/ParticipantGui.hpp"
#include "framework/utils/Utils.hpp"
#include "model/conference/ConferenceModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/ConferencePeers.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/ParticipantDevice.hpp>

namespace {

constexpr const char *kDomain = "conference-core.test";

// A missing device gives an empty string, so a comparison fails with readable text instead of the
// test crashing on a null pointer.
QString uriOf(const std::shared_ptr<const vorlane::ParticipantDevice> &device) {
    return device ? Utils::fromCoreString(device->getAddress()->asStringUriOnly()) : QString();
}

// The object's UI-side signals in order: "speaker <address|none|empty>", "count N", "uri", "state N".
void record(ConferenceCore &core, QStringList &lines) {
    // The lambdas keep references to both arguments. The connections end with the core, but lines
    // has to outlive it, which is why the tests declare lines before the core.
    QObject::connect(&core, &ConferenceCore::activeSpeakerDeviceChanged, [&core, &lines] {
        const auto device = core.getActiveSpeakerDevice();
        lines << QStringLiteral("speaker %1")
                     .arg(!device                          ? QStringLiteral("none")
                          : device->getAddress().isEmpty() ? QStringLiteral("empty")
                                                           : device->getAddress());
    });
    QObject::connect(&core, &ConferenceCore::participantDeviceCountChanged,
                     [&core, &lines] { lines << QStringLiteral("count %1").arg(core.getParticipantDeviceCount()); });
    QObject::connect(&core, &ConferenceCore::conferenceUriChanged, [&lines] { lines << QStringLiteral("uri"); });
    // The state is written as its number. Created is 3, as the hand-made Created signal in
    // fallbackAndSilentSpeakers shows.
    QObject::connect(&core, &ConferenceCore::conferenceStateChanged,
                     [&lines](vorlane::ConferenceState state) { lines << QStringLiteral("state %1").arg(int(state)); });
}

} // namespace

class TestConferenceCore : public QObject {
    Q_OBJECT
private slots:
    void createdWithAnActiveSpeaker();
    void fallbackAndSilentSpeakers();
    void screenSharingFlags();
    void handlesAndSetters();
    void emptyConferenceObject();
};

void TestConferenceCore::createdWithAnActiveSpeaker() {
    QStringList lines;
    ConferencePeers peers(kDomain);
    QVERIFY(peers.isReady());
    QSharedPointer<ConferenceCore> core;
    // Recording starts in the same callback that creates the object, so the signals that lead up
    // to Created are in the list from the first one on.
    peers.onMine = [&](const auto &conference) {
        core = ConferenceCore::create(conference);
        record(*core, lines);
    };
    const auto hosted = peers.host("Standup", false);
    QVERIFY(hosted);
    QTRY_VERIFY(lines.contains(QStringLiteral("state 3")));
    // The host's own device; the host is bob.
    const auto bobsDevice = uriOf(hosted->getMe()->getDevices().front());
    const int created = lines.indexOf(QStringLiteral("state 3"));
    // The device-count step and the state step each give a new speaker object; the state step also the address.
    QVERIFY2(created >= 3, qPrintable(lines.join(", ")));
    QCOMPARE(lines.mid(created - 3, 3), (QStringList{QStringLiteral("speaker ") + bobsDevice,
                                                     QStringLiteral("speaker ") + bobsDevice, QStringLiteral("uri")}));
    // The host's device and this user's own. Hosting with true brings in carol as well and gives
    // three, as the next test shows.
    QCOMPARE(core->getParticipantDeviceCount(), 2);
    QCOMPARE(core->getUri(), Utils::fromCoreString(peers.mine()->getConferenceAddress()->asStringUriOnly()));
    QCOMPARE(core->getSubject(), QStringLiteral("Standup"));
    QVERIFY(!core->getIsChatEnabled());
}

void TestConferenceCore::fallbackAndSilentSpeakers() {
    QStringList lines;
    ConferencePeers peers(kDomain);
    QVERIFY(peers.isReady());
    QSharedPointer<ConferenceCore> core;
    peers.onMine = [&](const auto &conference) {
        core = ConferenceCore::create(conference);
        record(*core, lines);
    };
    const auto hosted = peers.host("Quiet", true);
    QVERIFY(hosted);
    QTRY_VERIFY(peers.carols());
    // Everybody else mutes: nobody is heard, the speaker becomes an empty device object, not null.
    hosted->setMicrophoneMuted(true);
    peers.carols()->setMicrophoneMuted(true);
    // Waits for both sides: the conference reports no speaker, and the object has followed with a
    // device whose address is empty. The pointer is tested before getAddress is called on it,
    // since it may still be null while polling.
    QTRY_VERIFY(!peers.mine()->getActiveSpeakerParticipantDevice() && core->getActiveSpeakerDevice() &&
                core->getActiveSpeakerDevice()->getAddress().isEmpty());
    QVERIFY(core->getActiveSpeakerDeviceGui());
    QCOMPARE(core->getActiveSpeakerDeviceGui()->getCore()->getAddress(), QString());
    delete core->getActiveSpeakerDeviceGui();

    // Created again without a speaker: the first device that is not this user's own speaks (bob's, the host's).
    const auto devices = peers.mine()->getParticipantDeviceList();
    QCOMPARE(devices.size(), 3u);
    // Cleared so that the next comparison covers exactly what the repeated Created state causes.
    lines.clear();
    emit core->getModel()->conferenceStateChanged(peers.mine(), vorlane::Conference::State::Created);
    // Read without waiting, so the signal has to be handled before emit returns. The exact list
    // also shows that a repeated Created brings neither a "count" nor a "uri" line.
    QCOMPARE(lines, (QStringList{QStringLiteral("speaker ") + uriOf(devices.front()), QStringLiteral("state 3")}));
}

void TestConferenceCore::screenSharingFlags() {
    ConferencePeers peers(kDomain);
    QVERIFY(peers.isReady());
    QSharedPointer<ConferenceCore> core;
    peers.onMine = [&](const auto &conference) { core = ConferenceCore::create(conference); };
    QVERIFY(peers.host("Slides", true));
    // The flag follows the conference, not the signal's value.
    emit core->getModel()->isLocalScreenSharingChanged(true);
    QVERIFY(!core->getIsLocalScreenSharing());

    // Set up after the hand-made signal above, so that it counts changes caused by the toggles
    // alone.
    QSignalSpy local(core.get(), &ConferenceCore::isLocalScreenSharingChanged);
    // This signal is a request to the object. The flags follow once the conference has acted, so
    // they are polled rather than read at once.
    emit core->lToggleScreenSharing();
    QTRY_VERIFY(core->getIsLocalScreenSharing());
    QVERIFY(core->getIsScreenSharingEnabled());
    QCOMPARE(local.count(), 1);
    // The same request stops the sharing again. Both flags must drop, and the conference itself
    // must no longer name a sharing device.
    emit core->lToggleScreenSharing();
    QTRY_VERIFY(!core->getIsScreenSharingEnabled());
    QVERIFY(!core->getIsLocalScreenSharing());
    QVERIFY(!peers.mine()->getScreenSharingParticipantDevice());
}

void TestConferenceCore::handlesAndSetters() {
    ConferencePeers peers(kDomain);
    QVERIFY(peers.isReady());
    QSharedPointer<ConferenceCore> core;
    peers.onMine = [&](const auto &conference) { core = ConferenceCore::create(conference); };
    QVERIFY(peers.host("Handles", false));
    // Each call makes a new wrapper that the caller owns, hence the unique_ptrs, yet both wrappers
    // lead to one and the same participant object.
    std::unique_ptr<ParticipantGui> first(core->getMeGui()), second(core->getMeGui());
    QVERIFY(first.get() != second.get());
    QCOMPARE(first->getCore(), second->getCore());
    QCOMPARE(first->getCore(), core->getMeCore().get());
    QCOMPARE(core->getMeCore()->getSipAddress(), QStringLiteral("sip:me@%1").arg(QLatin1String(kDomain)));
    QCOMPARE(core->getElapsedSeconds(), 0);

    // With a speaker present, setting the same one again exercises the comparison on a real object
    // and not on null.
    QTRY_VERIFY(core->getActiveSpeakerDevice());
    QSignalSpy speaker(core.get(), &ConferenceCore::activeSpeakerDeviceChanged);
    core->setActiveSpeakerDevice(core->getActiveSpeakerDevice());
    QCOMPARE(speaker.count(), 0);
    QSignalSpy subject(core.get(), &ConferenceCore::subjectChanged);
    // The conference was hosted as "Handles", so this call changes nothing and the one counted
    // signal belongs to "Renamed".
    core->setSubject(QStringLiteral("Handles"));
    core->setSubject(QStringLiteral("Renamed"));
    QCOMPARE(subject.count(), 1);
}

void TestConferenceCore::emptyConferenceObject() {
    // Made from QML: an empty object that reads nothing and does nothing.
    auto gui = std::make_unique<ConferenceGui>();
    ConferenceCore *core = gui->getCore();
    QVERIFY(core);
    QVERIFY(!core->getModel());
    QCOMPARE(core->getSubject(), QString());
    QCOMPARE(core->getUri(), QString());
    QCOMPARE(core->getParticipantDeviceCount(), 0);
    QVERIFY(!core->getActiveSpeakerDeviceGui());
    std::unique_ptr<ParticipantGui> me(core->getMeGui());
    // Unlike the speaker handle, which is null here, this handle exists but has no participant
    // behind it.
    QVERIFY(me && !me->getCore());
    // There is no model to pass the request to, so it must have no effect. The ready flag below is
    // local and can be set without one.
    emit core->lToggleScreenSharing();
    core->setIsReady(true);
    QVERIFY(core->getIsReady());
    QVERIFY(core->getStartDate().isValid());
    // The raw pointer must not be used once the wrapper is gone. The guard turns null when the
    // object is destroyed, and it is polled because the deletion may wait for the event loop.
    const QPointer<ConferenceCore> guard(core);
    gui.reset();
    QTRY_VERIFY(!guard);
}

TOLVAR_TEST_GUILESS_MAIN(TestConferenceCore)
#include "tst_ConferenceCore.moc"
