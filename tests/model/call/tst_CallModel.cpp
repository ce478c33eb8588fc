/*
 * Runs CallModel through calls between the application's core and peer cores that register at the
 * same Switchboard. A Watched wraps a call in a model and turns its signals into one ordered list
 * of short strings, so tests can check the order of reports as well as their content. The
 * application's core, its account bob and a clock the tests move by hand are set up once and
 * shared, while peers are made and registered inside each test. Since events pile up, a test
 * clears them before a new step and only then waits for the states of that step.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <algorithm>

#include "framework/file/Paths.hpp"
#include "framework/utils/Utils.hpp"
#include "model/call/CallModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/videoSource/VideoSourceDescriptorModel.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/core/CoreIterations.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/LibraryTestClock.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/VideoSourceDescriptor.hpp>

using vorlane::CallState;

namespace {
// The busy entries below spell this domain out in full, so they must change along with it.
constexpr const char *kDomain = "callmodel.test";

std::shared_ptr<vorlane::Address> address(const char *user) {
    return vorlane::Address::parse(std::string("sip:") + user + "@" + kDomain);
}

// A call model over one library call and what it reported, e.g. "camera 0", "error User is busy", "state 8".
struct Watched {
    // Shared with whatever else holds the model, so destroying the watch does not always delete
    // it.
    std::shared_ptr<CallModel> model;
    // Flags appear as 0 or 1 and states as their enum numbers: "state 8" is StreamsRunning and
    // "state 14" is End.
    QStringList events;
    // Durations and levels come in repeatedly while a call runs. They are kept out of events,
    // where they would upset the comparisons with exact lists.
    QList<int> durations;
    QList<float> levels;
    // Disconnects the recording when the watch ends; the model may live on with its call.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();

    // Connects while the call is being reported as created, so that its first state is already
    // recorded.
    explicit Watched(const std::shared_ptr<vorlane::Call> &call)
        : model(Utils::makeQObject_ptr<CallModel>(call)) {
        // The model is handed its own shared pointer, which cannot exist until its constructor has
        // returned.
        model->setSelf(model);
        auto *m = model.get();
        // The slots keep this pointer, so a Watched must stay at its address. It is therefore held
        // by unique_ptr or as a local, and only the pointer is ever moved.
        auto add = [this](const QString &event) { events << event; };
        QObject::connect(m, &CallModel::localVideoEnabledChanged, context.get(),
                         [add](bool on) { add(QStringLiteral("localVideo %1").arg(on)); });
        QObject::connect(m, &CallModel::cameraEnabledChanged, context.get(),
                         [add](bool on) { add(QStringLiteral("camera %1").arg(on)); });
        QObject::connect(m, &CallModel::remoteVideoEnabledChanged, context.get(),
                         [add](bool on) { add(QStringLiteral("remoteVideo %1").arg(on)); });
        QObject::connect(m, &CallModel::conferenceVideoLayoutChanged,
                         [add](VorlaneEnums::ConferenceLayout l) { add(QStringLiteral("layout %1").arg(int(l))); });
        QObject::connect(m, &CallModel::errorMessageChanged, context.get(),
                         [add](const QString &e) { add("error " + e); });
        QObject::connect(m, &CallModel::stateChanged, context.get(), [add](const auto &, CallState s, const auto &) {
            add(QStringLiteral("state %1").arg(int(s)));
        });
        QObject::connect(m, &CallModel::transferStateChanged, context.get(),
                         [add](const auto &, CallState s) { add(QStringLiteral("transfer %1").arg(int(s))); });
        QObject::connect(m, &CallModel::remoteRecording, context.get(),
                         [add](const auto &, bool on) { add(QStringLiteral("remoteRecording %1").arg(on)); });
        QObject::connect(m, &CallModel::recordingChanged, context.get(),
                         [add](const auto &, bool on) { add(QStringLiteral("recording %1").arg(on)); });
        QObject::connect(m, &CallModel::authenticationTokenVerified, context.get(),
                         [add](const auto &, bool ok) { add(QStringLiteral("verified %1").arg(ok)); });
        QObject::connect(m, &CallModel::encryptionChanged, context.get(),
                         [add](const auto &, bool on, const auto &) { add(QStringLiteral("encryption %1").arg(on)); });
        QObject::connect(m, &CallModel::microphoneMutedChanged, context.get(),
                         [add](bool on) { add(QStringLiteral("muted %1").arg(on)); });
        QObject::connect(m, &CallModel::durationChanged, context.get(), [this](int d) { durations << d; });
        QObject::connect(m, &CallModel::microphoneVolumeChanged, context.get(), [this](float l) { levels << l; });
    }
    // The pattern is anchored at the start, so only entries that begin with "state " pass, in the
    // order they came.
    [[nodiscard]] QStringList states() const { return events.filter(QRegularExpression("^state ")); }
    // Says whether the state was reported since events was last cleared, not whether the call is
    // in it now. Without clearing, an earlier StreamsRunning would satisfy a wait for the next
    // one.
    [[nodiscard]] bool reached(CallState state) const {
        return events.contains(QStringLiteral("state %1").arg(int(state)));
    }
};
} // namespace

// The tests share one application core, so counters and played tones carry over from one to the
// next; where they matter, a test notes the value beforehand and compares the difference.
class TestCallModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void incomingCallAcceptedWithoutVideo();
    void audioCallSendsNoRemoteVideo();
    void refusals_data();
    void refusals();
    void holdResumeCameraAndDuration();
    void transfers();
    void attendedTransfer();
    void dtmf();
    void recording();
    void zrtpToken();
    void devicesAndScreenSharingSource();
    void endOfTheModel();
    void errorTexts_data();
    void errorTexts();
    void microphoneLevel_data();
    void microphoneLevel();

private:
    // A peer core registered as `user`, iterated while the test waits.
    struct Peer {
        // Destroyed in reverse order: the iterator goes before the core that it drives.
        VorlanePeer core;
        std::unique_ptr<PeerIterator> iterator;
        std::shared_ptr<vorlane::Account> account;
    };
    // Returns null if the core does not start or the account is not registered within three
    // seconds, so callers check it first.
    std::unique_ptr<Peer> peer(const char *user);
    // The call model of the next call the application's core creates.
    std::unique_ptr<Watched> nextAppCall();
    // The application's core calls the peer, which answers; both calls watched.
    std::pair<std::unique_ptr<Watched>, std::unique_ptr<Watched>> connected(Peer &other, const char *user);

    // Installing a translator does not hand over ownership, so it lives as long as the test
    // object.
    QTranslator m_translator;
    std::unique_ptr<CoreModelFixture> m_fixture;
    std::shared_ptr<vorlane::Account> m_bob;
    // The watch on the newest call of the application's core. A test that needs it beyond the next
    // call moves it out; otherwise that call replaces it.
    std::unique_ptr<Watched> m_created;
    // What the core model reported about creation and states, in order, kept apart from the events
    // of the single call models.
    QStringList m_coreOrder;
};

// Order matters here: the interval and the clock are set before the fixture makes its core, and
// the users are entered before bob registers.
void TestCallModel::initTestCase() {
    // The expected error texts are English translations, so the tests cannot do without this file.
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    // A running call's duration is read every 50 ms instead of every second: its ticks come as soon as it grows.
    CallModel::setDurationInterval(50);
    // The application's core runs on a clock the tests move on where they waited for a call's seconds to pass or
    // for its statistics report.
    LibraryTestClock::install();
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    // dave is a known user for whom no test starts a peer, which makes him the one without a
    // device; "nobody" is left out on purpose as the unknown user.
    for (const char *user : {"alice", "bob", "carol", "dave"})
        board.addUser(kDomain, user, "secret");
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    m_bob = m_fixture->addAccount("bob", kDomain, "secret");
    QTRY_COMPARE(m_bob->getState(), vorlane::RegistrationState::Ok);
    auto *model = m_fixture->model().get();
    // The watch is made inside the creation signal, before the call's first state is reported, so
    // nothing is missed.
    connect(model, &CoreModel::callCreated, this, [this](const std::shared_ptr<vorlane::Call> &call) {
        m_coreOrder << QStringLiteral("created %1").arg(int(call->getState()));
        m_created = std::make_unique<Watched>(call);
    });
    connect(model, &CoreModel::callStateChanged, this,
            [this](const auto &, const auto &, CallState state, const auto &) {
                m_coreOrder << QStringLiteral("state %1").arg(int(state));
            });
}

// Drops the last test's watch, so that waiting for m_created waits for a new call, and lifts the
// busy mark that one row of refusals sets.
void TestCallModel::init() {
    m_created.reset();
    m_coreOrder.clear();
    auto &board = vorlane::Switchboard::instance();
    board.setBusy("sip:alice@callmodel.test", false);
}

// The peers were locals of the test and are gone by now, so the application ends its own calls.
// The wait lets them leave the core before the next test counts calls.
void TestCallModel::cleanup() {
    m_fixture->core()->terminateAllCalls();
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 0);
}

// The iterator has to exist before the wait, because the peer's core only makes progress while
// something iterates it, and its registration would otherwise never finish.
std::unique_ptr<TestCallModel::Peer> TestCallModel::peer(const char *user) {
    auto p = std::make_unique<Peer>();
    if (!p->core.start())
        return nullptr;
    p->iterator = std::make_unique<PeerIterator>(p->core.core());
    p->account = p->core.addAccount(user, kDomain, "secret");
    if (!TestWait::until([&] { return p->account->getState() == vorlane::RegistrationState::Ok; }, 3000))
        return nullptr;
    return p;
}

// A listener on the peer's core catches the incoming call, while the application's own call
// arrives in m_created. The result holds two watches or two nulls, never just one, so callers need
// to check only the first.
std::pair<std::unique_ptr<Watched>, std::unique_ptr<Watched>> TestCallModel::connected(Peer &other, const char *user) {
    std::shared_ptr<vorlane::Call> incoming;
    struct Created : vorlane::CoreListener {
        // Points to a local of the enclosing function, which is why the listener is removed before
        // any return.
        std::shared_ptr<vorlane::Call> *out;
        void onCallCreated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &c) override {
            *out = c;
        }
    };
    auto listener = std::make_shared<Created>();
    listener->out = &incoming;
    other.core.core()->addListener(listener);
    // A watch left from an earlier call would end the wait below too soon.
    m_created.reset();
    auto outgoing = m_fixture->core()->inviteAddressWithParams(address(user), nullptr);
    // If the invitation gave no call, the wait is skipped and the failure reported at once.
    const bool rang = outgoing && TestWait::until([&] { return incoming && m_created; }, 3000);
    other.core.core()->removeListener(listener);
    if (!rang)
        return {};
    // Moved out, so that a second call, as in the attended transfer, does not replace this one.
    auto app = std::move(m_created);
    // The peer's call is watched before it is accepted, so that the states which follow are
    // recorded.
    auto peerCall = std::make_unique<Watched>(incoming);
    peerCall->model->accept(false);
    // The two sides reach this state at different moments, so both are waited for.
    if (!TestWait::until(
            [&] { return app->reached(CallState::StreamsRunning) && peerCall->reached(CallState::StreamsRunning); },
            3000))
        return {};
    return {std::move(app), std::move(peerCall)};
}

// The caller offers video and the application answers without its own: it still receives the
// picture but sends none, and the two ends must report mirrored flags.
void TestCallModel::incomingCallAcceptedWithoutVideo() {
    auto alice = peer("alice");
    QVERIFY(alice);
    auto outgoing = alice->core.core()->inviteAddressWithParams(address("bob"), nullptr);
    QVERIFY(outgoing);
    Watched caller(outgoing);
    QTRY_VERIFY(m_created);
    QTRY_VERIFY(m_coreOrder.contains("state 1"));
    // The call exists before its first state is reported.
    QCOMPARE(m_coreOrder.mid(0, 2), QStringList({"created 1", "state 1"}));
    auto &callee = *m_created;
    QCOMPARE(callee.events, QStringList({"state 1"}));
    // Cleared so that the comparison after accept shows exactly what accept itself reports.
    callee.events.clear();

    callee.model->accept(false);
    // Compared without waiting, so accept must report both flags before it returns.
    QCOMPARE(callee.events, QStringList({"localVideo 0", "camera 0"}));
    const auto call = callee.model->getLibraryObject();
    QCOMPARE(call->getParams()->getVideoDirection(), vorlane::MediaDirection::RecvOnly);
    QVERIFY(!call->getParams()->cameraEnabled());
    // The name is made of date, time, a user name and an empty last part. The user is bob, the
    // application's own account, and not the caller.
    const QString recordFile = Utils::fromCoreString(callee.model->getRecordFile());
    QVERIFY2(recordFile.startsWith(Paths::getCapturesDirPath()), qPrintable(recordFile));
    QVERIFY2(QRegularExpression("/\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_bob_\\.mkv$").match(recordFile).hasMatch(),
             qPrintable(recordFile));
    // The call belongs to the account that was called.
    QCOMPARE(call->getParams()->getAccount(), m_bob);

    QTRY_VERIFY(callee.reached(CallState::StreamsRunning) && caller.reached(CallState::StreamsRunning));
    // At StreamsRunning the video flags come first, the state last.
    const auto running = callee.events.indexOf("state 8");
    // Takes the three entries before the state and the state itself: with "state 8" at index 5,
    // mid(2, 4) returns entries 2 to 5.
    QCOMPARE(callee.events.mid(running - 3, 4), QStringList({"localVideo 0", "camera 0", "remoteVideo 1", "state 8"}));
    // The mirror image: the caller sends its camera and gets no picture back, because the callee
    // only receives.
    const auto callerRunning = caller.events.indexOf("state 8");
    QCOMPARE(caller.events.mid(callerRunning - 3, 4),
             QStringList({"localVideo 1", "camera 1", "remoteVideo 0", "state 8"}));
    // A layout report is optional, but if there are any, layout 1 must be among them.
    QVERIFY(!callee.events.filter("layout").size() || callee.events.contains("layout 1"));

    callee.model->terminate();
    QTRY_VERIFY(caller.reached(CallState::End));
    // An ordinary end clears the error text, just before the state.
    const auto ended = caller.events.indexOf("state 14");
    QCOMPARE(caller.events.at(ended - 1), QStringLiteral("error "));
}

// Parameters with video off keep a direction; the callee must not take that for remote video.
void TestCallModel::audioCallSendsNoRemoteVideo() {
    auto alice = peer("alice");
    QVERIFY(alice);
    auto params = alice->core.core()->createCallParams(nullptr);
    params->enableVideo(false);
    auto outgoing = alice->core.core()->inviteAddressWithParams(address("bob"), params);
    QVERIFY(outgoing);
    Watched caller(outgoing);
    QTRY_VERIFY(m_created);
    auto &callee = *m_created;
    callee.model->accept(false);
    QTRY_VERIFY(callee.reached(CallState::StreamsRunning) && caller.reached(CallState::StreamsRunning));
    // The callee accepts just as in the previous test, where remote video was reported as 1; the
    // caller's parameters make the difference.
    QVERIFY(callee.events.contains("remoteVideo 0"));
    QVERIFY(!callee.events.contains("remoteVideo 1"));
    callee.model->terminate();
    QTRY_VERIFY(caller.reached(CallState::End));
}

// The state is the one at the caller's end: refused calls finish in Error, while a call the caller
// gives up itself finishes in End with an empty text.
void TestCallModel::refusals_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("callerState");
    QTest::newRow("declined") << "decline"
                              << "User declined the call" << int(CallState::Error);
    QTest::newRow("busy") << "busy"
                          << "User is busy" << int(CallState::Error);
    QTest::newRow("unknown user") << "unknown"
                                  << "User was not found" << int(CallState::Error);
    QTest::newRow("no device") << "offline"
                               << "Temporarily unavailable" << int(CallState::Error);
    QTest::newRow("caller cancels") << "cancel"
                                    << "" << int(CallState::End);
}

// In the cancel row alice calls the application; in the others the application calls out. Both
// branches leave the caller's watch in callerCall for the common check at the end.
void TestCallModel::refusals() {
    QFETCH(QString, situation);
    QFETCH(QString, error);
    QFETCH(int, callerState);
    auto alice = peer("alice");
    QVERIFY(alice);
    std::unique_ptr<Watched> callerCall, calleeCall;
    std::shared_ptr<vorlane::Call> aliceIncoming;
    // The core is shared by all tests, so only the increase counts.
    const int missedBefore = m_fixture->core()->getMissedCallsCount();
    QSignalSpy unread(m_fixture->model().get(), &CoreModel::unreadNotificationsChanged);

    if (situation == "cancel") {
        // Alice calls the application and gives up while it rings.
        auto outgoing = alice->core.core()->inviteAddressWithParams(address("bob"), nullptr);
        QTRY_VERIFY(m_created);
        callerCall = std::make_unique<Watched>(outgoing);
        calleeCall = std::move(m_created);
        // Waits until the other end rings, so that terminating gives up a ringing call and not one
        // still being set up.
        QTRY_COMPARE(outgoing->getState(), CallState::OutgoingRinging);
        outgoing->terminate();
        QTRY_VERIFY(calleeCall->reached(CallState::End));
        const auto ended = calleeCall->events.indexOf("state 14");
        QCOMPARE(calleeCall->events.at(ended - 1), QStringLiteral("error "));
        // Given up before it was answered, the call counts as missed, both in its log and in the
        // counters of the core and the account.
        QCOMPARE(calleeCall->model->getLibraryObject()->getCallLog()->getStatus(), vorlane::CallStatus::Missed);
        QCOMPARE(m_fixture->core()->getMissedCallsCount(), missedBefore + 1);
        QCOMPARE(m_bob->getMissedCallsCount() > 0, true);
        QVERIFY(unread.count() >= 1);
    } else {
        // Declined and busy both call alice; they differ in what she or the Switchboard does with
        // the call.
        const char *callee = situation == "unknown" ? "nobody" : situation == "offline" ? "dave" : "alice";
        // Set before the invitation, because the call is refused without anyone acting on it; init
        // takes it back.
        if (situation == "busy")
            vorlane::Switchboard::instance().setBusy("sip:alice@callmodel.test", true);
        struct Created : vorlane::CoreListener {
            // Points to aliceIncoming, declared outside this branch; the listener is removed again
            // before the branch ends.
            std::shared_ptr<vorlane::Call> *out;
            void onCallCreated(const std::shared_ptr<vorlane::Core> &,
                               const std::shared_ptr<vorlane::Call> &c) override {
                *out = c;
            }
        };
        auto listener = std::make_shared<Created>();
        listener->out = &aliceIncoming;
        alice->core.core()->addListener(listener);
        m_fixture->core()->inviteAddressWithParams(address(callee), nullptr);
        QTRY_VERIFY(m_created);
        callerCall = std::move(m_created);
        if (situation == "decline") {
            // Her call turns up only once her core has been iterated, so it is waited for before
            // it is wrapped.
            QTRY_VERIFY(aliceIncoming);
            calleeCall = std::make_unique<Watched>(aliceIncoming);
            calleeCall->model->decline();
            // The side that declines sees an ordinary End while the caller sees Error, yet both
            // logs say Declined.
            QTRY_VERIFY(calleeCall->reached(CallState::End));
            QCOMPARE(aliceIncoming->getReason(), vorlane::Reason::Declined);
            QCOMPARE(aliceIncoming->getCallLog()->getStatus(), vorlane::CallStatus::Declined);
        }
        QTRY_VERIFY(callerCall->reached(CallState(callerState)));
        alice->core.core()->removeListener(listener);
        if (situation == "decline")
            QCOMPARE(callerCall->model->getLibraryObject()->getCallLog()->getStatus(), vorlane::CallStatus::Declined);
    }
    // The text comes just before the state that ends the call.
    const auto at = callerCall->events.indexOf(QStringLiteral("state %1").arg(callerState));
    // Rules out both a missing state, where indexOf gives -1, and one without a predecessor, so at
    // - 1 is a valid index below.
    QVERIFY(at > 0);
    QCOMPARE(callerCall->events.at(at - 1), "error " + error);
}

// Takes one call through hold, resume and a late camera. The events are cleared before each step,
// since StreamsRunning is reached three times and older entries would end the waits at once.
void TestCallModel::holdResumeCameraAndDuration() {
    auto alice = peer("alice");
    QVERIFY(alice);
    auto [app, other] = connected(*alice, "alice");
    QVERIFY(app);
    app->events.clear();
    other->events.clear();

    app->model->setPaused(true);
    QTRY_VERIFY(app->reached(CallState::Paused) && other->reached(CallState::PausedByRemote));
    // The side that holds passes through an intermediate state; the held side goes straight to
    // PausedByRemote.
    QCOMPARE(app->states(), QStringList({"state 9", "state 10"}));
    QCOMPARE(other->states(), QStringList({"state 15"}));
    // The duration goes on ticking each second while the call is held.
    // (A late tick may repeat a second; the value never goes back and keeps growing.)
    const int ticks = int(app->durations.size());
    const int heldAt = app->durations.isEmpty() ? 0 : app->durations.last();
    // The call's seconds come from the test clock, while the reading timer goes on in real time.
    // Each step of one second must bring at least one more report, and after two the value must
    // have grown beyond heldAt.
    LibraryTestClock::instance()->advance(std::chrono::seconds(1));
    QTRY_VERIFY_WITH_TIMEOUT(app->durations.size() >= ticks + 1, 5000);
    LibraryTestClock::instance()->advance(std::chrono::seconds(1));
    QTRY_VERIFY_WITH_TIMEOUT(app->durations.size() >= ticks + 2 && app->durations.last() > heldAt, 5000);
    // Checks the whole series since the call began: equal neighbours are fine, a smaller successor
    // is not.
    QVERIFY(std::is_sorted(app->durations.cbegin(), app->durations.cend()));

    app->events.clear();
    other->events.clear();
    app->model->setPaused(false);
    QTRY_VERIFY(app->reached(CallState::StreamsRunning) && other->reached(CallState::StreamsRunning));
    // Each side has its own intermediate state on the way back, 11 here and 16 at the peer, before
    // both run again.
    QCOMPARE(app->states(), QStringList({"state 11", "state 8"}));
    QCOMPARE(other->states(), QStringList({"state 16", "state 8"}));

    // The peer answered without its camera; turning it on renegotiates, and both report video when the
    // streams run again.
    app->events.clear();
    other->events.clear();
    other->model->setCameraEnabled(true);
    QTRY_VERIFY(app->reached(CallState::StreamsRunning) && other->reached(CallState::StreamsRunning));
    // With "state 8" at index 4, mid(1, 3) returns entries 1 to 3, the flags reported just before
    // the streams run.
    QCOMPARE(other->events.mid(other->events.indexOf("state 8") - 3, 3),
             QStringList({"localVideo 1", "camera 1", "remoteVideo 1"}));
    QVERIFY(app->events.contains("remoteVideo 1"));
}

// Tries three targets on one call: none, one that fails and one that works. The call must survive
// the first two, as the third still needs it.
void TestCallModel::transfers() {
    auto alice = peer("alice");
    auto carol = peer("carol");
    QVERIFY(alice && carol);
    auto [app, other] = connected(*alice, "alice");
    QVERIFY(app);
    QSignalSpy coreTransfer(m_fixture->model().get(), &CoreModel::transferStateChanged);

    // A null target only produces this warning. It must leave no transfer event either, since the
    // list compared below holds nothing but the three from the unknown user.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to transfer: ``\\."));
    app->model->transferTo(nullptr);
    // To an unknown user: the transfer fails, the call stays.
    app->model->transferTo(address("nobody"));
    QTRY_VERIFY(app->events.contains("transfer 13"));
    // A transfer starts with 3 and 4 and then ends in 13 if it failed; a successful one ends in 7,
    // as shown further down.
    QCOMPARE(app->events.filter("transfer"), QStringList({"transfer 3", "transfer 4", "transfer 13"}));
    QTRY_COMPARE(app->model->getLibraryObject()->getState(), CallState::StreamsRunning);
    // The core model passes on each of the three transfer states.
    QCOMPARE(coreTransfer.count(), 3);

    // To carol: alice and carol talk, the application's call ends.
    app->events.clear();
    std::shared_ptr<vorlane::Call> atCarol;
    // carol must have no call yet, so that the first one found in her list is the transferred one.
    QTRY_VERIFY(carol->core.core()->getCalls().empty());
    app->model->transferTo(address("carol"));
    QTRY_VERIFY(!carol->core.core()->getCalls().empty());
    atCarol = carol->core.core()->getCalls().front();
    QCOMPARE(atCarol->accept(), 0);
    QTRY_VERIFY(app->reached(CallState::End));
    QCOMPARE(app->events.filter("transfer"), QStringList({"transfer 3", "transfer 4", "transfer 7"}));
    QTRY_COMPARE(atCarol->getState(), CallState::StreamsRunning);
    // carol sees alice as her partner and not bob, which shows that the new call comes from the
    // transferred side.
    QCOMPARE(atCarol->getRemoteAddress()->getUsername(), std::string("alice"));
}

// The application talks to alice in x and to carol in z. Joining them has to end all four ends and
// leave a single new call between the two peers.
void TestCallModel::attendedTransfer() {
    auto alice = peer("alice");
    auto carol = peer("carol");
    QVERIFY(alice && carol);
    auto [x, atAlice] = connected(*alice, "alice");
    QVERIFY(x);
    auto [z, atCarol] = connected(*carol, "carol");
    QVERIFY(z);
    // The held call is handed over to the peer of the current one.
    z->model->transferToAnother(x->model->getLibraryObject());
    QTRY_VERIFY(x->reached(CallState::End) && z->reached(CallState::End));
    QTRY_VERIFY(atAlice->reached(CallState::End) && atCarol->reached(CallState::End));
    // The old call and the new one may overlap for a moment at alice, so the count is waited for;
    // only then is the first call certain to be the joined one.
    QTRY_COMPARE(alice->core.core()->getCallsNb(), 1);
    const auto joined = alice->core.core()->getCalls().front();
    QTRY_COMPARE(joined->getState(), CallState::StreamsRunning);
    QCOMPARE(joined->getRemoteAddress()->getUsername(), std::string("carol"));
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 0);
}

// Covers both directions: first the application sends to alice, then she sends to the application.
void TestCallModel::dtmf() {
    auto alice = peer("alice");
    QVERIFY(alice);
    auto [app, other] = connected(*alice, "alice");
    QVERIFY(app);
    // The list of played tones belongs to the shared core, so the test counts from where it
    // stands.
    const auto playedBefore = vorlane::playedDtmfs(*m_fixture->core()).size();
    QList<int> received;
    bool playedFirst = false;
    QObject::connect(other->model.get(), &CallModel::dtmfReceived, [&](const auto &, int tone) {
        received << tone;
        // Looks at alice's played tones from inside the signal, which shows that her core played
        // the tone before the model reported it.
        const auto played = vorlane::playedDtmfs(*alice->core.core());
        playedFirst = !played.empty() && played.back() == std::pair<char, int>('#', 200);
    });
    // An empty string must neither play nor send anything.
    app->model->sendDtmf(QString());
    QCOMPARE(vorlane::playedDtmfs(*m_fixture->core()).size(), playedBefore);
    // Only the first character counts: "#12" plays one tone and delivers one tone, the "#".
    app->model->sendDtmf(QStringLiteral("#12"));
    QCOMPARE(vorlane::playedDtmfs(*m_fixture->core()).back(), (std::pair<char, int>('#', 200)));
    QCOMPARE(vorlane::playedDtmfs(*m_fixture->core()).size(), playedBefore + 1);
    QTRY_COMPARE(received, QList<int>({'#'}));
    QVERIFY(playedFirst);
    // Lets both cores run on, so that a wrongly sent "1" or "2" would have time to arrive before
    // the second comparison.
    QVERIFY(waitIterations(*m_fixture->core()));
    QVERIFY(waitIterations(*alice->core.core()));
    QCOMPARE(received, QList<int>({'#'}));

    // The core model re-emits the tones the application receives, and the statistics.
    QSignalSpy coreDtmf(m_fixture->model().get(), &CoreModel::dtmfReceived);
    QSignalSpy stats(m_fixture->model().get(), &CoreModel::callStatsUpdated);
    other->model->sendDtmf(QStringLiteral("5"));
    QTRY_COMPARE(coreDtmf.count(), 1);
    // The third argument is the tone's character code, 53 for '5'.
    QCOMPARE(coreDtmf.at(0).at(2).toInt(), int('5'));
    // A statistics report is due only after some time, so the clock is moved instead of waiting.
    LibraryTestClock::instance()->advance(std::chrono::seconds(1));
    QTRY_VERIFY_WITH_TIMEOUT(stats.count() >= 1, 3000);
}

// The application is the called side here and does the recording; the caller must be told when it
// starts and when it stops.
void TestCallModel::recording() {
    auto alice = peer("alice");
    QVERIFY(alice);
    auto outgoing = alice->core.core()->inviteAddressWithParams(address("bob"), nullptr);
    Watched caller(outgoing);
    QTRY_VERIFY(m_created);
    auto callee = std::move(m_created);
    callee->model->accept(false);
    QTRY_VERIFY(callee->reached(CallState::StreamsRunning) && caller.reached(CallState::StreamsRunning));
    // The path is known from the moment of acceptance, before anything is recorded.
    const QString file = Utils::fromCoreString(callee->model->getRecordFile());

    // The recording side reports at once, so it is checked directly; the caller hears of it over
    // the connection and is waited for.
    callee->model->startRecording();
    QCOMPARE(callee->events.last(), QStringLiteral("recording 1"));
    QTRY_VERIFY(caller.events.contains("remoteRecording 1"));
    // Waits for the file to grow beyond 8000 bytes, which shows that media is being written and
    // not just a header.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > 8000, 4000);
    callee->model->stopRecording();
    QCOMPARE(callee->events.last(), QStringLiteral("recording 0"));
    QTRY_VERIFY(caller.events.contains("remoteRecording 0"));
    QVERIFY(QFileInfo(file).size() > 8000);
    // Cleans up the captures directory; the check would also fail if no file were there.
    QVERIFY(QFile::remove(file));
}

void TestCallModel::zrtpToken() {
    auto alice = peer("alice");
    QVERIFY(alice);
    // Only alice asks for ZRTP, and she must do so before she calls. The application's own setting
    // is left alone, so the encryption it reports comes from her offer.
    alice->core.core()->setMediaEncryption(vorlane::MediaEncryption::ZRTP);
    QSignalSpy coreEncryption(m_fixture->model().get(), &CoreModel::callEncryptionChanged);
    auto outgoing = alice->core.core()->inviteAddressWithParams(address("bob"), nullptr);
    Watched caller(outgoing);
    QTRY_VERIFY(m_created);
    auto callee = std::move(m_created);
    callee->model->accept(false);
    QTRY_VERIFY(callee->events.contains("encryption 1"));
    QCOMPARE(coreEncryption.count(), 1);
    const QString aliceToken = Utils::fromCoreString(caller.model->getLocalAuthenticationToken());
    // The user is shown four tokens to choose from, and exactly the one that alice displays is
    // right.
    const QStringList candidates = callee->model->getRemoteAuthenticationTokens();
    QCOMPARE(candidates.size(), 4);
    QVERIFY(candidates.contains(aliceToken));
    QVERIFY(!callee->model->getZrtpCacheMismatchFlag());

    // Picks a wrong one wherever the right one stands: index 1 if the right one is first,
    // otherwise index 0. With the right one at 2, for example, 0 is taken.
    callee->model->checkAuthenticationToken(candidates.at(candidates.indexOf(aliceToken) == 0 ? 1 : 0));
    QTRY_VERIFY(callee->events.contains("verified 0"));
    QVERIFY(!callee->model->getAuthenticationTokenVerified());
    // A wrong choice is not final: the right token is still accepted on the same call.
    callee->model->checkAuthenticationToken(aliceToken);
    QTRY_VERIFY(callee->events.contains("verified 1"));
    QVERIFY(callee->model->getAuthenticationTokenVerified());
    alice->core.core()->setMediaEncryption(vorlane::MediaEncryption::None);
}

void TestCallModel::devicesAndScreenSharingSource() {
    auto alice = peer("alice");
    QVERIFY(alice);
    auto [app, other] = connected(*alice, "alice");
    QVERIFY(app);
    const auto call = app->model->getLibraryObject();
    QSignalSpy input(app->model.get(), &CallModel::inputAudioDeviceChanged);
    QSignalSpy output(app->model.get(), &CallModel::outputAudioDeviceChanged);
    QSignalSpy changed(app->model.get(), &CallModel::audioDeviceChanged);
    // A null device is a valid choice and is reported with an empty identifier.
    app->model->setInputAudioDevice(nullptr);
    app->model->setOutputAudioDevice(nullptr);
    QCOMPARE(input.count(), 1);
    QCOMPARE(input.at(0).at(0).value<std::string>(), std::string());
    QCOMPARE(output.count(), 1);
    // The general signal follows later than the two specific ones, once for each device, hence the
    // wait.
    QTRY_COMPARE(changed.count(), 2);

    // A shared window becomes the call's video source.
    auto descriptor = std::make_shared<vorlane::VideoSourceDescriptor>();
    // An arbitrary handle; the test only compares it afterwards and opens no window.
    descriptor->setScreenSharingWindow(reinterpret_cast<void *>(quintptr(0x42)));
    auto source = std::make_shared<VideoSourceDescriptorModel>(descriptor);
    QSignalSpy videoDescriptor(app->model.get(), &CallModel::videoDescriptorChanged);
    app->model->setVideoSourceDescriptorModel(source);
    QCOMPARE(videoDescriptor.count(), 1);
    QCOMPARE(call->getVideoSource()->getScreenSharingType(), vorlane::VideoSourceScreenSharingType::Window);
    QCOMPARE(call->getVideoSource()->getScreenSharingWindow(), reinterpret_cast<void *>(quintptr(0x42)));
    // With a window as the source, the display index stays at -1.
    QCOMPARE(call->getVideoSource()->getScreenSharingDisplay(), -1);
    // Null takes the source away from the call, and that is reported as a change as well.
    app->model->setVideoSourceDescriptorModel(nullptr);
    QCOMPARE(videoDescriptor.count(), 2);
    QVERIFY(!call->getVideoSource());
}

// The call must be able to outlive its model: the model is let go in mid-call and the call then
// runs to its end alone.
void TestCallModel::endOfTheModel() {
    auto alice = peer("alice");
    QVERIFY(alice);
    auto [app, other] = connected(*alice, "alice");
    QVERIFY(app);
    // A reference of its own keeps the call observable after the watch and the model are gone.
    const auto call = app->model->getLibraryObject();
    QPointer<CallModel> model(app->model.get());
    // The owner asks for the listener to go, then releases the model: it is deleted once the call no
    // longer holds it, and the call's later reports reach nobody.
    emit app->model->removeListener();
    // The listener goes asynchronously, so the watch is released only after that has been seen.
    QTRY_VERIFY(!app->model->getListener());
    app.reset();
    // The peer has not hung up yet, so the model is deleted while the call still runs.
    QTRY_VERIFY(model.isNull());
    other->model->terminate();
    QTRY_COMPARE(call->getState(), CallState::Released);
}

// Each reason from 0 to 25 gets two rows, 52 in all. The two halves differ only where a reason has
// no text of its own: reason 7 gives an empty text for an ended call and "The call failed" for a
// failed one.
void TestCallModel::errorTexts_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("text");
    const QMap<int, QString> texts{{1, "No response"},
                                   {2, "403 : Forbidden resource"},
                                   {3, "User declined the call"},
                                   {4, "User was not found"},
                                   {5, "Request timeout"},
                                   {6, "User is busy"},
                                   {9, "Unavailable service or network error"},
                                   {10, "User cannot be disturbed"},
                                   {12, "User can't accept your call"},
                                   {16, "Temporarily unavailable"},
                                   {17, "Incomplete address"},
                                   {21, "Server timeout"}};
    // value() returns an empty string for a reason that is not in the map, the expected text for
    // such an ended call.
    for (int reason = 0; reason <= 25; ++reason)
        QTest::addRow("ended, reason %d", reason) << reason << false << texts.value(reason);
    // A failed call names a reason even where the library gives none of its own.
    for (int reason = 0; reason <= 25; ++reason)
        QTest::addRow("failed, reason %d", reason)
            << reason << true << texts.value(reason, QStringLiteral("The call failed"));
}

void TestCallModel::errorTexts() {
    QFETCH(int, reason);
    QFETCH(bool, failed);
    QFETCH(QString, text);
    // A model without a call is enough, because reason and failure are passed in as arguments.
    auto model = Utils::makeQObject_ptr<CallModel>(nullptr);
    QSignalSpy error(model.get(), &CallModel::errorMessageChanged);
    model->updateErrorMessage(vorlane::Reason(reason), failed);
    // The signal is expected exactly once even where the text is empty, since an empty text is
    // what clears an older message.
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toString(), text);
}

// The rows fit a straight line from -20 to 0, that is (volume + 20) / 20, kept between 0 and 1:
// -10 gives 0.5, while 3 would give 1.15 and is cut to 1.
void TestCallModel::microphoneLevel_data() {
    QTest::addColumn<float>("volume");
    QTest::addColumn<float>("level");
    QTest::newRow("below the floor is silence") << -25.f << 0.f;
    QTest::newRow("the floor") << -20.f << 0.f;
    QTest::newRow("half way") << -10.f << 0.5f;
    QTest::newRow("full scale") << 0.f << 1.f;
    QTest::newRow("above full scale") << 3.f << 1.f;
}

void TestCallModel::microphoneLevel() {
    QFETCH(float, volume);
    QFETCH(float, level);
    QCOMPARE(CallModel::microphoneLevel(volume), level);
    // The part with a call does not depend on the row's values, so it runs in one row only and the
    // others are done here.
    if (QByteArray(QTest::currentDataTag()) != "half way")
        return;
    // A running call's level every 50 ms, silent once the microphone is muted.
    auto alice = peer("alice");
    QVERIFY(alice);
    auto [app, other] = connected(*alice, "alice");
    QVERIFY(app);
    // The running call is expected to report the same level as the half way row.
    QTRY_VERIFY(app->levels.contains(0.5f));
    app->model->setMicrophoneMuted(true);
    QCOMPARE(app->events.last(), QStringLiteral("muted 1"));
    // Cleared so that the next level to arrive was sent after muting.
    app->levels.clear();
    QTRY_VERIFY(!app->levels.isEmpty());
    QCOMPARE(app->levels.last(), 0.f);
}

// The class is declared in this source file, so the code moc generates for it is included below.
TOLVAR_TEST_MAIN(TestCallModel)
#include "tst_CallModel.moc"
