/*
 * Exercises calls between several cores that meet on one shared Switchboard, and checks what each
 * side reports. A test builds a Peers, whose start() brings up and registers three cores with a
 * CallRecorder on each. It then places calls, often through connect(), and pumps the cores with
 * all() until the wanted condition holds. Recorders turn callbacks into short strings, so a test
 * empties them with take() and later compares the exact order of events. Time in the cores comes
 * from one manual clock that moves when advance() is called. The Switchboard outlives a test, so
 * init() has to reset it first.
 */
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/CallStats.hpp>
#include <vorlane/Clock.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/ErrorInfo.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/VideoDefinition.hpp>

using vorlane::CallState;

namespace {

constexpr const char *kDomain = "features.test";

std::shared_ptr<vorlane::Address> address(const char *user) {
    return vorlane::Address::parse(std::string("sip:") + user + "@" + kDomain);
}

// The calls of one core and what their listeners heard, e.g. "state 8", "transfer 3", "dtmf 35".
class CallRecorder : public vorlane::CoreListener, public vorlane::CallListener {
public:
    // Calls in order of creation, and none is taken out again, so the newest is at the back.
    // Holding them here also keeps each object alive after its release, so its raw pointer stays a
    // unique key in events.
    std::list<std::shared_ptr<vorlane::Call>> calls;
    // Keyed by the bare pointer; ownership lies with calls. An entry appears with the first event
    // of a call and goes when take() reads it.
    std::map<const vorlane::Call *, QStringList> events;
    // What the core-wide callbacks heard, for all calls together. take() leaves this list alone,
    // so it grows for the whole test and is usually read through filter().
    QStringList coreEvents;

    [[nodiscard]] std::shared_ptr<vorlane::Call> last() const { return calls.empty() ? nullptr : calls.back(); }
    // Looks up with find() because operator[] would insert an entry and can't be used in a const
    // method. A call without events gives an empty list.
    [[nodiscard]] QStringList of(const std::shared_ptr<vorlane::Call> &call) const {
        const auto it = events.find(call.get());
        return it == events.end() ? QStringList() : it->second;
    }
    // Returns the events so far and forgets them. Calling it before an action makes the next
    // comparison cover that action alone, without the states passed while connecting.
    QStringList take(const std::shared_ptr<vorlane::Call> &call) {
        auto taken = of(call);
        events.erase(call.get());
        return taken;
    }

    // The core announces a new call here, incoming or outgoing, and the recorder then subscribes
    // to the call itself. Without this step the per-call callbacks below would not arrive, and
    // events would stay empty.
    void onCallCreated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &call) override {
        calls.push_back(call);
        // addListener() needs a shared pointer, which comes from the weak self. If self was not
        // set, lock() yields null, so recorders have to be made with Peers::recorder().
        call->addListener(std::static_pointer_cast<vorlane::CallListener>(self.lock()));
    }
    // States are stored as their enum numbers. The tests' own checks tie several of them to names:
    // 8 is StreamsRunning, 10 Paused, 13 Error, 15 PausedByRemote, 16 UpdatedByRemote and 19
    // Released.
    void onStateChanged(const std::shared_ptr<vorlane::Call> &call, CallState state, const std::string &) override {
        add(call, QStringLiteral("state %1").arg(int(state)));
    }
    // Transfer progress uses the same enum as call states but another prefix, so "transfer 13"
    // (the transfer failed) can't be confused with "state 13" (the call failed).
    void onTransferStateChanged(const std::shared_ptr<vorlane::Call> &call, CallState state) override {
        add(call, QStringLiteral("transfer %1").arg(int(state)));
    }
    // The core-level overload of the same event. It goes to coreEvents, so a test can check that
    // both kinds of listener were told.
    void onTransferStateChanged(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &,
                                CallState state) override {
        coreEvents << QStringLiteral("transfer %1").arg(int(state));
    }
    void onDtmfReceived(const std::shared_ptr<vorlane::Call> &call, int dtmf) override {
        add(call, QStringLiteral("dtmf %1").arg(dtmf));
    }
    void onDtmfReceived(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &,
                        int dtmf) override {
        coreEvents << QStringLiteral("dtmf %1").arg(dtmf);
    }
    // The flag prints as 1 or 0 and the token follows it, so an encrypted call with token "ab" is
    // stored as "encryption 1 ab".
    void onEncryptionChanged(const std::shared_ptr<vorlane::Call> &call, bool on, const std::string &token) override {
        add(call, QStringLiteral("encryption %1 %2").arg(on).arg(QString::fromStdString(token)));
    }
    // Leaves the token out, unlike the per-call entry, so the two strings differ for one and the
    // same event.
    void onCallEncryptionChanged(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &,
                                 bool on, const std::string &) override {
        coreEvents << QStringLiteral("encryption %1").arg(on);
    }
    void onAuthenticationTokenVerified(const std::shared_ptr<vorlane::Call> &call, bool verified) override {
        add(call, QStringLiteral("verified %1").arg(verified));
    }
    void onRemoteRecording(const std::shared_ptr<vorlane::Call> &call, bool recording) override {
        add(call, QStringLiteral("remote recording %1").arg(recording));
    }
    // Stores the stream type as a number. The audio-only call in dtmfAndStatistics yields "stats
    // 0", so 0 stands for audio.
    void onStatsUpdated(const std::shared_ptr<vorlane::Call> &call,
                        const std::shared_ptr<const vorlane::CallStats> &stats) override {
        add(call, QStringLiteral("stats %1").arg(int(stats->getType())));
    }
    void onCallStatsUpdated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &,
                            const std::shared_ptr<const vorlane::CallStats> &stats) override {
        coreEvents << QStringLiteral("stats %1").arg(int(stats->getType()));
    }

    // Weak on purpose: a shared pointer to itself would keep the recorder alive for ever.
    std::weak_ptr<CallRecorder> self;

private:
    void add(const std::shared_ptr<vorlane::Call> &call, const QString &event) { events[call.get()] << event; }
};

// Three cores on the switchboard, one manual clock for all.
struct Peers {
    // Has to stay above the peers. Members are initialised in the order of declaration, and each
    // peer takes a copy of this pointer in its own initialiser.
    std::shared_ptr<vorlane::ManualClock> clock = std::make_shared<vorlane::ManualClock>();
    VorlanePeer alice{QString(), {nullptr, clock}};
    VorlanePeer bob{QString(), {nullptr, clock}};
    VorlanePeer carol{QString(), {nullptr, clock}};
    std::shared_ptr<CallRecorder> a = recorder(), b = recorder(), c = recorder();

    // Makes a recorder and fills in self afterwards, since the weak pointer needs an object that
    // is already owned by a shared one. It is static so that a test can make a recorder for an
    // extra core.
    static std::shared_ptr<CallRecorder> recorder() {
        auto r = std::make_shared<CallRecorder>();
        r->self = r;
        return r;
    }
    // Brings the cores up one after another and returns false at the first that fails to start or
    // to register. The users must already be on the switchboard, which init() sees to.
    bool start() {
        // The first element spells out std::tuple because the list's type is deduced from it; the
        // other two braces are converted to that type.
        for (auto [peer, rec, user] : {std::tuple{&alice, a, "alice"}, {&bob, b, "bob"}, {&carol, c, "carol"}}) {
            if (!peer->start())
                return false;
            // Attached before any call exists, so no onCallCreated is missed.
            peer->core()->addListener(rec);
            auto account = peer->addAccount(user, kDomain, "secret");
            if (!account || !all([&] { return account->getState() == vorlane::RegistrationState::Ok; }))
                return false;
        }
        return true;
    }
    // Runs one round of all three cores and then asks done(), again and again until it is true or
    // the time is up; the result tells which. Cores outside this struct are not pumped, so a test
    // with a fourth core has to iterate it inside its own predicate.
    bool all(const std::function<bool()> &done, int timeoutMs = 3000) {
        return TestWait::until(
            [&] {
                alice.iterate();
                bob.iterate();
                carol.iterate();
                return done();
            },
            timeoutMs);
    }
    // Moves the shared clock and then pumps the cores so that they act on the new time. The
    // predicate is never true, so the pumping lasts the full 30 ms and the false result is
    // ignored. Effects that may take longer still need a wait with all().
    void advance(int ms) {
        clock->advance(std::chrono::milliseconds(ms));
        all([] { return false; }, 30);
    }
    // `from` calls `user` and the callee answers with the parameters (null: its defaults).
    std::pair<std::shared_ptr<vorlane::Call>, std::shared_ptr<vorlane::Call>>
    connect(VorlanePeer &from, const char *user, VorlanePeer &to, CallRecorder &callee,
            const std::shared_ptr<vorlane::CallParams> &params = nullptr) {
        // The callee may hold earlier calls, so "has a call" is not enough. With one call already
        // there, the wait below ends at the second, and last() is then sure to be newer than the
        // old one.
        const auto before = callee.calls.size();
        auto outgoing = from.core()->inviteAddressWithParams(address(user), nullptr);
        if (!outgoing || !all([&] { return callee.calls.size() > before; }))
            return {};
        auto incoming = callee.last();
        if (incoming->acceptWithParams(params ? params : to.core()->createCallParams(incoming)) != 0)
            return {};
        // Waits for both ends, since they reach the running state separately. On a failure at any
        // step the pair is empty, so a test may check either half for null.
        if (!all([&] {
                return outgoing->getState() == CallState::StreamsRunning &&
                       incoming->getState() == CallState::StreamsRunning;
            }))
            return {};
        return {outgoing, incoming};
    }
};

} // namespace

// Qt Test runs init() before each test function and before each data row, and takes the rows of a
// test from the slot with the same name and the suffix _data.
class TestVorlaneCallFeatures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void refusals_data();
    void refusals();
    void twoDevicesOfOneUser();
    void holdAndResume();
    void updateRenegotiatesVideo();
    void updateAskedDuringThePeersFollowsIt();
    void newCallPausesTheRunningOne();
    void newCallHoldsTheOneStillConnecting();
    void blindTransfer_data();
    void blindTransfer();
    void ringingCallTransferredRedirectsTheCaller();
    void attendedTransfer();
    void dtmfAndStatistics();
    void scriptedQualityAndMissingStatistics();
    void recordingWritesAFile();
    void zrtpTokens();
    void zrtpKeyAgreementStaysTheCallsOwn();
    void mandatoryEncryptionRefusesOtherOffers();
    void historyAndRemoval();
};

// The switchboard is a single instance, so busy flags, ring time-outs or scripted qualities of one
// test would otherwise reach the next. The user dave is known here but no core registers him,
// which makes him the user without a device; "nobody" is left out altogether.
void TestVorlaneCallFeatures::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    for (const char *user : {"alice", "bob", "carol", "dave"})
        board.addUser(kDomain, user, "secret");
}

// Each row names a situation, which refusals() turns into setup and actions, and the outcome for
// both ends. Enums are passed as int so that the columns need no metatype of their own.
void TestVorlaneCallFeatures::refusals_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("callerStatus");
    QTest::addColumn<int>("calleeStatus"); // -1: the callee never saw the call
    // The explicit decline is the one row where the caller's log says Declined; in the others it
    // says Aborted, and the reason tells them apart.
    QTest::newRow("declined with 603") << "decline" << int(vorlane::Reason::Declined)
                                       << int(vorlane::CallStatus::Declined) << int(vorlane::CallStatus::Declined);
    QTest::newRow("busy callee") << "busy" << int(vorlane::Reason::Busy) << int(vorlane::CallStatus::Aborted) << -1;
    QTest::newRow("unknown user") << "unknown" << int(vorlane::Reason::NotFound) << int(vorlane::CallStatus::Aborted)
                                  << -1;
    QTest::newRow("user without device") << "offline" << int(vorlane::Reason::TemporarilyUnavailable)
                                         << int(vorlane::CallStatus::Aborted) << -1;
    // Cancelling gives no error reason, yet the callee, whose device did ring, still logs a missed
    // call.
    QTest::newRow("caller cancels") << "cancel" << int(vorlane::Reason::None) << int(vorlane::CallStatus::Aborted)
                                    << int(vorlane::CallStatus::Missed);
    QTest::newRow("ring time-out") << "timeout" << int(vorlane::Reason::NotAnswered)
                                   << int(vorlane::CallStatus::Aborted) << int(vorlane::CallStatus::Missed);
}

// One body for all rows. Rows with a callee status of -1 fail before the callee hears of the call,
// so they skip the ringing part and go straight to the release.
void TestVorlaneCallFeatures::refusals() {
    QFETCH(QString, situation);
    QFETCH(int, reason);
    QFETCH(int, callerStatus);
    QFETCH(int, calleeStatus);
    Peers peers;
    QVERIFY(peers.start());
    auto &board = vorlane::Switchboard::instance();
    const char *callee = situation == "unknown" ? "nobody" : situation == "offline" ? "dave" : "bob";
    // Busy flag and time-out have to be set before the invitation goes out, as they decide how the
    // switchboard treats it.
    if (situation == "busy")
        board.setBusy("sip:bob@features.test", true);
    if (situation == "timeout")
        board.setRingTimeoutMs("sip:bob@features.test", 30000);
    const int missedBefore = peers.bob.core()->getMissedCallsCount();

    // Even for an unknown user a call object comes back. The refusal shows later, in its state and
    // reason.
    auto call = peers.alice.core()->inviteAddressWithParams(address(callee), nullptr);
    QVERIFY(call);
    if (calleeStatus >= 0) {
        // Waits for both ends, so that the action below meets a call that is ringing and not one
        // still on its way.
        QVERIFY(peers.all([&] { return peers.b->last() && call->getState() == CallState::OutgoingRinging; }));
        if (situation == "decline") {
            auto error = vorlane::Factory::get()->createErrorInfo();
            error->set("SIP", vorlane::Reason::Declined, 603, "Decline", "");
            QCOMPARE(peers.b->last()->terminateWithErrorInfo(error), 0);
        } else if (situation == "cancel") {
            QCOMPARE(call->terminate(), 0);
        } else {
            // Tests both sides of the 30000 ms limit: after 29000 ms the call is still ringing,
            // and 1000 ms more brings it to the limit.
            peers.advance(29000);
            QCOMPARE(peers.b->last()->getState(), CallState::IncomingReceived);
            peers.advance(1000);
        }
    }
    QVERIFY(peers.all([&] { return call->getState() == CallState::Released; }));
    QCOMPARE(int(call->getReason()), reason);
    // A call without an error reason passes through state 14, one with a reason through 13
    // (Error). Both end in Released, so the final state alone would not show the difference.
    QVERIFY(peers.a->of(call).contains(reason == 0 ? "state 14" : "state 13"));
    QCOMPARE(int(call->getCallLog()->getStatus()), callerStatus);
    if (calleeStatus >= 0) {
        auto incoming = peers.b->last();
        QVERIFY(peers.all([&] { return incoming->getState() == CallState::Released; }));
        QCOMPARE(int(incoming->getCallLog()->getStatus()), calleeStatus);
        const bool missed = calleeStatus == int(vorlane::CallStatus::Missed);
        // A declined call has been seen by the user and must not count as missed; a cancelled or
        // timed-out one adds exactly one.
        QCOMPARE(peers.bob.core()->getMissedCallsCount(), missedBefore + (missed ? 1 : 0));
    } else {
        QVERIFY(peers.b->calls.empty());
    }
}

// Registers a second core as bob, so one invitation rings on two devices. When the first accepts,
// the other call has to end by itself and must not look missed.
void TestVorlaneCallFeatures::twoDevicesOfOneUser() {
    Peers peers;
    QVERIFY(peers.start());
    VorlanePeer bobDesk(QString(), {nullptr, peers.clock});
    auto desk = Peers::recorder();
    QVERIFY(bobDesk.start());
    bobDesk.core()->addListener(desk);
    auto account = bobDesk.addAccount("bob", kDomain, "secret");
    // Peers::all() does not know this fourth core, so each predicate here iterates it first.
    // Without that, it would neither register nor ring.
    QVERIFY(peers.all([&] {
        bobDesk.iterate();
        return account->getState() == vorlane::RegistrationState::Ok;
    }));
    auto call = peers.alice.core()->inviteAddressWithParams(address("bob"), nullptr);
    QVERIFY(peers.all([&] {
        bobDesk.iterate();
        return peers.b->last() && desk->last();
    }));
    QCOMPARE(peers.b->last()->accept(), 0);
    QVERIFY(peers.all([&] {
        bobDesk.iterate();
        return call->getState() == CallState::StreamsRunning && desk->last()->getState() == CallState::Released;
    }));
    // The desk's call was ended by the answer on the other device. The log names that cause, and
    // the missed counter stays at 0.
    QCOMPARE(desk->last()->getCallLog()->getStatus(), vorlane::CallStatus::AcceptedElsewhere);
    QCOMPARE(bobDesk.core()->getMissedCallsCount(), 0);
}

// Follows one hold and one resume from both ends and compares the exact events, so an extra or
// repeated state change fails the test as well.
void TestVorlaneCallFeatures::holdAndResume() {
    Peers peers;
    QVERIFY(peers.start());
    auto [outgoing, incoming] = peers.connect(peers.alice, "bob", peers.bob, *peers.b);
    QVERIFY(outgoing);
    QCOMPARE(peers.alice.core()->getCurrentCall(), outgoing);
    peers.a->take(outgoing);
    peers.b->take(incoming);
    // Resuming is refused for a call that is running, and the refusal must leave no event behind:
    // the list compared for bob below starts before this line.
    QCOMPARE(incoming->resume(), -1);

    QCOMPARE(outgoing->pause(), 0);
    QVERIFY(peers.all([&] { return outgoing->getState() == CallState::Paused; }));
    QVERIFY(peers.all([&] { return incoming->getState() == CallState::PausedByRemote; }));
    // The holding side goes through state 9 before it is Paused (10), while the held side makes a
    // single step to PausedByRemote (15).
    QCOMPARE(peers.a->take(outgoing), QStringList({"state 9", "state 10"}));
    QCOMPARE(peers.b->take(incoming), QStringList({"state 15"}));
    // A paused call is no longer the core's current one; it becomes so again after the resume.
    QVERIFY(!peers.alice.core()->getCurrentCall());

    QCOMPARE(outgoing->resume(), 0);
    QVERIFY(peers.all([&] {
        return outgoing->getState() == CallState::StreamsRunning && incoming->getState() == CallState::StreamsRunning;
    }));
    QCOMPARE(peers.a->take(outgoing), QStringList({"state 11", "state 8"}));
    // The held side sees the resume as an update from its peer, so it passes UpdatedByRemote (16)
    // on the way back to 8.
    QCOMPARE(peers.b->take(incoming), QStringList({"state 16", "state 8"}));
    QCOMPARE(peers.alice.core()->getCurrentCall(), outgoing);
}

void TestVorlaneCallFeatures::updateRenegotiatesVideo() {
    Peers peers;
    QVERIFY(peers.start());
    // Both cores need capture and display before the call is placed, so that video can be part of
    // what they negotiate.
    for (auto *peer : {&peers.alice, &peers.bob}) {
        peer->core()->enableVideoCapture(true);
        peer->core()->enableVideoDisplay(true);
    }
    // Bob answers receive-only with his camera off.
    auto params = peers.bob.core()->createCallParams(nullptr);
    params->setVideoDirection(vorlane::MediaDirection::RecvOnly);
    params->enableCamera(false);
    auto [outgoing, incoming] = peers.connect(peers.alice, "bob", peers.bob, *peers.b, params);
    QVERIFY(outgoing);
    // A direction is told from the side whose parameters are read. Bob's own and alice's view of
    // him both say RecvOnly, while bob's view of alice says SendRecv.
    QCOMPARE(incoming->getParams()->getVideoDirection(), vorlane::MediaDirection::RecvOnly);
    QCOMPARE(outgoing->getRemoteParams()->getVideoDirection(), vorlane::MediaDirection::RecvOnly);
    QCOMPARE(incoming->getRemoteParams()->getVideoDirection(), vorlane::MediaDirection::SendRecv);
    // Bob sends no picture, so alice has no received size to report, while bob receives hers as
    // "vga".
    QVERIFY(!outgoing->getCurrentParams()->getReceivedVideoDefinition());
    QCOMPARE(incoming->getCurrentParams()->getReceivedVideoDefinition()->getName(), std::string("vga"));
    peers.a->take(outgoing);
    peers.b->take(incoming);

    auto update = peers.bob.core()->createCallParams(incoming);
    update->setVideoDirection(vorlane::MediaDirection::SendRecv);
    update->enableCamera(true);
    QCOMPARE(incoming->update(update), 0);
    // Both calls were already running before the update, so the state alone would be true at once.
    // Counting two events on each side makes sure that the renegotiation has happened.
    QVERIFY(peers.all([&] {
        return peers.b->of(incoming).size() == 2 && peers.a->of(outgoing).size() == 2 &&
               outgoing->getState() == CallState::StreamsRunning;
    }));
    QCOMPARE(peers.b->take(incoming), QStringList({"state 18", "state 8"}));
    QCOMPARE(peers.a->take(outgoing), QStringList({"state 16", "state 8"}));
    QCOMPARE(outgoing->getRemoteParams()->getVideoDirection(), vorlane::MediaDirection::SendRecv);
    QVERIFY(outgoing->getRemoteParams()->cameraEnabled());
    QVERIFY(outgoing->getCurrentParams()->getReceivedVideoDefinition());
    // Only a running call renegotiates.
    QCOMPARE(outgoing->pause(), 0);
    QVERIFY(peers.all([&] { return outgoing->getState() == CallState::Paused; }));
    // The same parameters were accepted while the call ran; paused, the call turns them down with
    // -1.
    QCOMPARE(outgoing->update(update), -1);
}

// An update asked for while the peer's own awaits its acknowledgement is not lost: it goes out once the streams run
// again.
void TestVorlaneCallFeatures::updateAskedDuringThePeersFollowsIt() {
    Peers peers;
    QVERIFY(peers.start());
    auto [outgoing, incoming] = peers.connect(peers.alice, "bob", peers.bob, *peers.b);
    QVERIFY(outgoing);
    peers.a->take(outgoing);
    peers.b->take(incoming);

    QCOMPARE(incoming->update(peers.bob.core()->createCallParams(incoming)), 0);
    // Stops at the moment alice has bob's update but is not running again. The next update has to
    // fall into exactly this gap for the test to mean anything.
    QVERIFY(peers.all([&] { return outgoing->getState() == CallState::UpdatedByRemote; }));
    auto grid = peers.alice.core()->createCallParams(outgoing);
    grid->setConferenceVideoLayout(vorlane::Conference::Layout::Grid);
    // Returns 0 although the update can't go out yet: it is accepted and kept for later.
    QCOMPARE(outgoing->update(grid), 0);
    QVERIFY(peers.all([&] { return peers.a->of(outgoing).size() == 4 && peers.b->of(incoming).size() == 4; }));
    // Each side shows two rounds. Alice first answers bob's update (16, 8) and then sends her own
    // (18, 8); bob's list is the mirror image.
    QCOMPARE(peers.a->take(outgoing), QStringList({"state 16", "state 8", "state 18", "state 8"}));
    QCOMPARE(peers.b->take(incoming), QStringList({"state 18", "state 8", "state 16", "state 8"}));
    // The layout was set in alice's parameters alone, so finding it at bob's end shows that the
    // postponed update arrived with its content intact.
    QCOMPARE(incoming->getRemoteParams()->getConferenceVideoLayout(), vorlane::Conference::Layout::Grid);
}

// Nothing here calls pause(): placing the second call is what holds the first, and the held peer
// is told.
void TestVorlaneCallFeatures::newCallPausesTheRunningOne() {
    Peers peers;
    QVERIFY(peers.start());
    auto [first, answered] = peers.connect(peers.alice, "bob", peers.bob, *peers.b);
    QVERIFY(first);
    auto [second, other] = peers.connect(peers.alice, "carol", peers.carol, *peers.c);
    QVERIFY(second);
    QCOMPARE(first->getState(), CallState::Paused);
    QCOMPARE(answered->getState(), CallState::PausedByRemote);
    QCOMPARE(peers.alice.core()->getCurrentCall(), second);
    // The lookup finds a call that is on hold too, and gives null for an address without a call.
    QCOMPARE(peers.alice.core()->getCallByRemoteAddress2(address("bob")), first);
    QVERIFY(!peers.alice.core()->getCallByRemoteAddress2(address("dave")));

    peers.alice.core()->terminateAllCalls();
    QVERIFY(peers.all(
        [&] { return first->getState() == CallState::Released && second->getState() == CallState::Released; }));
    QCOMPARE(peers.alice.core()->getCallsNb(), 0);
}

// A call placed in the moment the first one is answered (its media not yet running) holds that one too, once it runs.
void TestVorlaneCallFeatures::newCallHoldsTheOneStillConnecting() {
    // Places the second call when the first one reports that it connected.
    struct OnConnected : vorlane::CallListener {
        // The action to run once, on the first Connected state; it is empty afterwards.
        std::function<void()> then;
        void onStateChanged(const std::shared_ptr<vorlane::Call> &, CallState state, const std::string &) override {
            // std::exchange empties the member before the action runs. The action places a call
            // from within the callback, which can bring further notifications, and a nested one
            // then finds nothing to do.
            if (state == CallState::Connected && then)
                std::exchange(then, nullptr)();
        }
    };
    Peers peers;
    QVERIFY(peers.start());
    auto first = peers.alice.core()->inviteAddressWithParams(address("bob"), nullptr);
    QVERIFY(first);
    std::shared_ptr<vorlane::Call> second;
    auto listener = std::make_shared<OnConnected>();
    listener->then = [&] { second = peers.alice.core()->inviteAddressWithParams(address("carol"), nullptr); };
    first->addListener(listener);
    QVERIFY(peers.all([&] { return !peers.b->calls.empty(); }));
    QCOMPARE(peers.b->last()->accept(), 0);
    // second is null until the listener has fired, so it is tested before carol's calls.
    QVERIFY(peers.all([&] { return second && !peers.c->calls.empty(); }));
    QCOMPARE(peers.c->last()->accept(), 0);
    QVERIFY2(
        peers.all(
            [&] { return first->getState() == CallState::Paused && second->getState() == CallState::StreamsRunning; }),
        qPrintable(QStringLiteral("first %1, second %2").arg(int(first->getState())).arg(int(second->getState()))));
    // The later call wins, although the first one reached its running state after the second had
    // been placed.
    QCOMPARE(peers.alice.core()->getCurrentCall(), second);
    first->removeListener(listener);
    peers.alice.core()->terminateAllCalls();
    QVERIFY(peers.all(
        [&] { return first->getState() == CallState::Released && second->getState() == CallState::Released; }));
}

// Bob passes on a call he has not answered. The caller keeps the same call object, which is
// redirected to carol, and no new call from bob is involved.
void TestVorlaneCallFeatures::ringingCallTransferredRedirectsTheCaller() {
    Peers peers;
    QVERIFY(peers.start());
    auto x = peers.alice.core()->inviteAddressWithParams(address("bob"), nullptr);
    QVERIFY(x);
    QVERIFY(peers.all([&] { return !peers.b->calls.empty(); }));
    auto atBob = peers.b->last();
    QCOMPARE(atBob->getState(), CallState::IncomingReceived);
    QCOMPARE(atBob->transferTo(address("carol")), 0);
    // The caller's own call rings at carol now; bob's call ends as moved.
    QVERIFY(peers.all([&] { return !peers.c->calls.empty() && atBob->getState() == CallState::Released; }));
    QCOMPARE(atBob->getReason(), vorlane::Reason::MovedPermanently);
    auto atCarol = peers.c->last();
    // Carol sees alice as the caller. In a transfer of an answered call, as in blindTransfer(),
    // she would see bob.
    QCOMPARE(atCarol->getRemoteAddress()->getUsername(), std::string("alice"));
    QCOMPARE(atCarol->accept(), 0);
    QVERIFY(peers.all([&] {
        return x->getState() == CallState::StreamsRunning && atCarol->getState() == CallState::StreamsRunning;
    }));
    // The call was placed to bob, so its remote address must have followed the redirection.
    QCOMPARE(x->getRemoteAddress()->getUsername(), std::string("carol"));
    peers.alice.core()->terminateAllCalls();
    QVERIFY(peers.all([&] { return atCarol->getState() == CallState::Released; }));
}

void TestVorlaneCallFeatures::blindTransfer_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("to a registered user") << "carol" << true;
    QTest::newRow("to an unknown user") << "nobody" << false;
}

// Alice asks bob to call the target in her place. On success her call ends and bob has a new one;
// on failure both ends of the old call go on running.
void TestVorlaneCallFeatures::blindTransfer() {
    QFETCH(QString, target);
    QFETCH(bool, succeeds);
    Peers peers;
    QVERIFY(peers.start());
    auto [x, atBob] = peers.connect(peers.alice, "bob", peers.bob, *peers.b);
    QVERIFY(x);
    // A missing target is refused at once and starts no transfer.
    QCOMPARE(x->transferTo(nullptr), -1);
    peers.a->take(x);
    peers.b->take(atBob);

    // A result of 0 means that the request was taken, not that the target exists: "nobody" gives 0
    // as well, and its failure arrives later as a transfer state.
    QCOMPARE(x->transferTo(address(target.toUtf8().constData())), 0);
    if (succeeds) {
        QVERIFY(peers.all([&] { return !peers.c->calls.empty(); }));
        auto atCarol = peers.c->last();
        // The new call is placed by bob, so he is the one carol sees.
        QCOMPARE(atCarol->getRemoteAddress()->getUsername(), std::string("bob"));
        QCOMPARE(atCarol->accept(), 0);
        QVERIFY(peers.all([&] {
            return x->getState() == CallState::Released && atBob->getState() == CallState::Released &&
                   atCarol->getState() == CallState::StreamsRunning;
        }));
        // The order matters: the transfer has to report its success before alice's call ends and
        // is released.
        QCOMPARE(peers.a->take(x), QStringList({"transfer 3", "transfer 4", "transfer 7", "state 14", "state 19"}));
        QCOMPARE(peers.a->coreEvents, QStringList({"transfer 3", "transfer 4", "transfer 7"}));
        QCOMPARE(peers.b->of(atBob).first(), QStringLiteral("state 12"));
        // Bob's latest call is now the one he placed himself, so it differs from the one he had
        // with alice and its direction is outgoing.
        auto y = peers.b->last();
        QVERIFY(y != atBob);
        QCOMPARE(y->getState(), CallState::StreamsRunning);
        QCOMPARE(y->getDir(), vorlane::CallDir::Outgoing);
    } else {
        // The failure is seen in the transfer state. Alice's call logs no state event of its own,
        // and bob leaves state 12 to run again.
        QVERIFY(peers.all([&] { return x->getTransferState() == CallState::Error; }));
        QVERIFY(peers.all([&] { return atBob->getState() == CallState::StreamsRunning; }));
        QCOMPARE(peers.a->take(x), QStringList({"transfer 3", "transfer 4", "transfer 13"}));
        QCOMPARE(peers.b->take(atBob), QStringList({"state 12", "state 8"}));
        QCOMPARE(x->getState(), CallState::StreamsRunning);
    }
}

// Alice has calls with both bob and carol and joins the two. All four ends of her calls must be
// released, and a direct call between bob and carol remains.
void TestVorlaneCallFeatures::attendedTransfer() {
    Peers peers;
    QVERIFY(peers.start());
    auto [x, atBob] = peers.connect(peers.alice, "bob", peers.bob, *peers.b);
    QVERIFY(x);
    auto [z, atCarol] = peers.connect(peers.alice, "carol", peers.carol, *peers.c);
    QVERIFY(z);
    // A call can't be joined with itself.
    QCOMPARE(x->transferToAnother(x), -1);
    QCOMPARE(x->transferToAnother(z), 0);
    QVERIFY(peers.all([&] {
        return x->getState() == CallState::Released && z->getState() == CallState::Released &&
               atBob->getState() == CallState::Released && atCarol->getState() == CallState::Released;
    }));
    // Calls stay in the recorder after their release, so last() gives the replacement only if one
    // was made; the comparison with the old calls checks that.
    auto bobToCarol = peers.b->last();
    auto carolFromBob = peers.c->last();
    QVERIFY(bobToCarol != atBob && carolFromBob != atCarol);
    // The test accepts nothing here: carol's new call replaces one she had already answered and
    // has to run by itself.
    QVERIFY(peers.all([&] {
        return bobToCarol->getState() == CallState::StreamsRunning &&
               carolFromBob->getState() == CallState::StreamsRunning;
    }));
    QCOMPARE(carolFromBob->getRemoteAddress()->getUsername(), std::string("bob"));
    // The list still holds the states from connecting, holding and release, so the transfer events
    // are picked out before comparing.
    QCOMPARE(peers.a->of(x).filter("transfer"), QStringList({"transfer 3", "transfer 4", "transfer 7"}));
    QCOMPARE(peers.alice.core()->getCallsNb(), 0);
}

void TestVorlaneCallFeatures::dtmfAndStatistics() {
    Peers peers;
    QVERIFY(peers.start());
    // With video off on alice's side the call carries audio alone, so one "stats 0" per second is
    // all that is expected.
    peers.alice.core()->enableVideoCapture(false);
    peers.alice.core()->enableVideoDisplay(false);
    auto [outgoing, incoming] = peers.connect(peers.alice, "bob", peers.bob, *peers.b);
    QVERIFY(outgoing);
    // 'x' is not a telephone key and is refused. '#' is accepted and arrives as its character
    // code, 35.
    QCOMPARE(outgoing->sendDtmf('x'), -1);
    QCOMPARE(outgoing->sendDtmf('#'), 0);
    QVERIFY(peers.all([&] { return peers.b->of(incoming).contains("dtmf 35"); }));
    QCOMPARE(peers.b->coreEvents.filter("dtmf"), QStringList({"dtmf 35"}));
    peers.bob.core()->playDtmf('#', 200);
    // Playing key 0 (the null character, not '0') adds nothing, so the list of played tones has a
    // single entry.
    peers.bob.core()->playDtmf(0, 200);
    QCOMPARE(vorlane::playedDtmfs(*peers.bob.core()), (std::list<std::pair<char, int>>{{'#', 200}}));

    // Statistics each second of the core's clock, audio only without video.
    QVERIFY(!outgoing->getAudioStats());
    // However long connecting took in real time, the duration is still 0, because the manual clock
    // has not moved.
    QCOMPARE(outgoing->getDuration(), 0);
    peers.advance(1000);
    QVERIFY(peers.all([&] { return peers.a->of(outgoing).contains("stats 0"); }));
    QCOMPARE(peers.a->coreEvents.filter("stats"), QStringList({"stats 0"}));
    QVERIFY(outgoing->getAudioStats());
    QVERIFY(!outgoing->getVideoStats());
    QCOMPARE(outgoing->getDuration(), 1);
    QCOMPARE(outgoing->getCurrentQuality(), 4.5f);
    QCOMPARE(outgoing->getRecordVolume(), -10.f);
    outgoing->setMicrophoneMuted(true);
    QVERIFY(outgoing->getMicrophoneMuted());
    // Muting shows in the record volume, which falls from -10 to -120.
    QCOMPARE(outgoing->getRecordVolume(), -120.f);
    // A gain above the range is not refused but limited: 2 is read back as 1.
    outgoing->setSpeakerVolumeGain(2.f);
    QCOMPARE(outgoing->getSpeakerVolumeGain(), 1.f);
    QCOMPARE(outgoing->terminate(), 0);
    QVERIFY(peers.all([&] { return outgoing->getState() == CallState::Released; }));
    // Five more seconds on the clock must not count. The call and its log both keep the 1 second
    // reached before the end, and the quality falls to 0.
    peers.advance(5000);
    QCOMPARE(outgoing->getDuration(), 1);
    QCOMPARE(outgoing->getCallLog()->getDuration(), 1);
    QCOMPARE(outgoing->getCurrentQuality(), 0.f);
}

// Scripts alice's quality and statistics through the switchboard and checks that bob's end of the
// same call keeps its defaults.
void TestVorlaneCallFeatures::scriptedQualityAndMissingStatistics() {
    Peers peers;
    QVERIFY(peers.start());
    auto &board = vorlane::Switchboard::instance();
    board.setCallQuality("sip:alice@features.test", 1.f);
    board.setStatisticsAvailable("sip:alice@features.test", false);
    auto [outgoing, incoming] = peers.connect(peers.alice, "bob", peers.bob, *peers.b);
    QVERIFY(outgoing);
    peers.advance(1000);
    // Alice's reports still name their streams, but her call holds no statistics; bob's call is untouched.
    QVERIFY(peers.all([&] { return peers.a->of(outgoing).contains("stats 0") && incoming->getAudioStats(); }));
    QVERIFY(!outgoing->getAudioStats());
    QCOMPARE(outgoing->getCurrentQuality(), 1.f);
    QCOMPARE(incoming->getCurrentQuality(), 4.5f);

    // Quality is limited to 5, so 9 reads as 5. It is read back without moving the clock, so a new
    // setting applies to a running call at once.
    board.setCallQuality("sip:alice@features.test", 9.f);
    board.setStatisticsAvailable("sip:alice@features.test", true);
    QCOMPARE(outgoing->getCurrentQuality(), 5.f);
    // Drops the earlier "stats 0", which would otherwise satisfy the next wait before a new report
    // has come.
    peers.a->take(outgoing);
    peers.advance(1000);
    QVERIFY(peers.all([&] { return peers.a->of(outgoing).contains("stats 0"); }));
    QVERIFY(outgoing->getAudioStats());
    // A negative value takes the script away, and the default of 4.5 is back.
    board.setCallQuality("sip:alice@features.test", -1.f);
    QCOMPARE(outgoing->getCurrentQuality(), 4.5f);

    // A call placed with the microphone off starts muted.
    auto params = peers.alice.core()->createCallParams(nullptr);
    params->enableMic(false);
    auto muted = peers.alice.core()->inviteAddressWithParams(address("carol"), params);
    QVERIFY(muted);
    // Read right after the invitation, before carol answers: the mute is there from the start and
    // not applied once media runs.
    QVERIFY(muted->getMicrophoneMuted());
}

// Bob records to a file named in his call parameters. Alice has to learn of start and stop, and
// the file has to grow with the clock.
void TestVorlaneCallFeatures::recordingWritesAFile() {
    Peers peers;
    QVERIFY(peers.start());
    QTemporaryDir dir;
    const QString file = dir.filePath("call.mkv");
    auto params = peers.bob.core()->createCallParams(nullptr);
    // The path is given before the call is accepted; startRecording() takes none and uses this
    // one.
    params->setRecordFile(file.toStdString());
    auto [outgoing, incoming] = peers.connect(peers.alice, "bob", peers.bob, *peers.b, params);
    QVERIFY(incoming);
    peers.a->take(outgoing);
    incoming->startRecording();
    QVERIFY(incoming->getParams()->isRecording());
    QVERIFY(peers.all([&] { return peers.a->of(outgoing).contains("remote recording 1"); }));
    QVERIFY(outgoing->getRemoteParams()->isRecording());
    // Taken before the clock moves, so it counts what starting alone has written. The later check
    // asks for growth beyond it: a header of 500 bytes would need a file of more than 16500 after
    // one second.
    const qint64 headerSize = QFileInfo(file).size();
    QVERIFY(headerSize > 0);
    peers.advance(1000);
    QVERIFY(peers.all([&] { return QFileInfo(file).size() > headerSize + 16000; }));
    incoming->stopRecording();
    QVERIFY(!incoming->getParams()->isRecording());
    QVERIFY(peers.all([&] { return peers.a->of(outgoing).contains("remote recording 0"); }));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The first four bytes are the marker that opens a Matroska file. The codec name in the rest
    // says that the sound is stored as PCM.
    QCOMPARE(written.read(4).toHex(), QByteArray("1a45dfa3"));
    QVERIFY(written.readAll().contains("A_PCM/INT/LIT"));

    // Ending the call finishes a running recording.
    incoming->startRecording();
    QCOMPARE(incoming->terminate(), 0);
    QVERIFY(peers.all([&] { return incoming->getState() == CallState::Released; }));
    // Nobody calls stopRecording() the second time, so the flag can only have been cleared by the
    // end of the call.
    QVERIFY(!incoming->getParams()->isRecording());
}

// Checks the short tokens that two people compare by voice. Bob picks alice's token out of several
// candidates, and each attempt reports its result.
void TestVorlaneCallFeatures::zrtpTokens() {
    Peers peers;
    QVERIFY(peers.start());
    // Marks the pair as having mismatching cached keys before the call, so that the flag is set
    // when encryption starts and a successful check can be seen to clear it.
    vorlane::Switchboard::instance().setZrtpCacheMismatch("sip:alice@features.test", "sip:bob@features.test", true);
    // Only alice asks for ZRTP. Bob has no setting of his own here and still ends up with the
    // encryption she offered.
    peers.alice.core()->setMediaEncryption(vorlane::MediaEncryption::ZRTP);
    auto [outgoing, incoming] = peers.connect(peers.alice, "bob", peers.bob, *peers.b);
    QVERIFY(outgoing);
    QVERIFY(peers.all([&] { return !peers.b->of(incoming).filter("encryption").isEmpty(); }));
    QCOMPARE(incoming->getCurrentParams()->getMediaEncryption(), vorlane::MediaEncryption::ZRTP);
    const auto aliceToken = outgoing->getLocalAuthenticationToken();
    const auto bobToken = incoming->getLocalAuthenticationToken();
    QCOMPARE(aliceToken.size(), 2u);
    QCOMPARE(peers.a->of(outgoing).filter("encryption"),
             QStringList({"encryption 1 " + QString::fromStdString(aliceToken)}));
    const auto candidates = incoming->getRemoteAuthenticationTokens();
    // Exactly one of the four candidates is alice's real token; a second copy would make the
    // choice ambiguous.
    QCOMPARE(candidates.size(), 4u);
    QCOMPARE(std::count(candidates.begin(), candidates.end(), aliceToken), 1);
    // Asking again must give the same candidates in the same order, so a list already on display
    // stays valid.
    QCOMPARE(incoming->getRemoteAuthenticationTokens(), candidates);
    QVERIFY(incoming->getZrtpCacheMismatchFlag());

    // A wrong token and a blank fail; the peer's own token verifies.
    const auto wrong =
        std::find_if(candidates.begin(), candidates.end(), [&](const auto &t) { return t != aliceToken; });
    incoming->checkAuthenticationTokenSelected(*wrong);
    incoming->checkAuthenticationTokenSelected(" ");
    incoming->checkAuthenticationTokenSelected(aliceToken);
    // Results come as events, so all three are awaited and then compared in the order of the
    // attempts.
    QVERIFY(peers.all([&] { return peers.b->of(incoming).filter("verified").size() == 3; }));
    QCOMPARE(peers.b->of(incoming).filter("verified"), QStringList({"verified 0", "verified 0", "verified 1"}));
    QVERIFY(incoming->getAuthenticationTokenVerified());
    QVERIFY(!incoming->getZrtpCacheMismatchFlag());
    // Bob's call has reported encryption a second time by now. His check counts for his end alone:
    // alice has verified nothing, and her call says so.
    QCOMPARE(peers.b->of(incoming).filter("encryption").size(), 2);
    QVERIFY(!outgoing->getAuthenticationTokenVerified());
    QVERIFY(bobToken != std::string());

    // Without encryption there is no token.
    peers.alice.core()->setMediaEncryption(vorlane::MediaEncryption::None);
    auto [plain, plainIncoming] = peers.connect(peers.alice, "carol", peers.carol, *peers.c);
    QVERIFY(plain);
    QVERIFY(plain->getLocalAuthenticationToken().empty());
    QVERIFY(plainIncoming->getRemoteAuthenticationTokens().empty());
    QVERIFY(peers.c->of(plainIncoming).filter("encryption").isEmpty());
}

void TestVorlaneCallFeatures::zrtpKeyAgreementStaysTheCallsOwn() {
    Peers peers;
    QVERIFY(peers.start());
    const auto config = peers.alice.core()->getConfig();
    config->setString("sip", "zrtp_key_agreements_suites", "MLK1");
    peers.alice.core()->setMediaEncryption(vorlane::MediaEncryption::ZRTP);
    auto [outgoing, incoming] = peers.connect(peers.alice, "bob", peers.bob, *peers.b);
    QVERIFY(outgoing);
    // The key agreement each report of a call names, after the next second of the core's clock.
    const auto reported = [&](const std::shared_ptr<vorlane::Call> &call) -> std::pair<std::string, bool> {
        // Forgets older reports, so the "stats 0" awaited below belongs to the second that is
        // added next.
        peers.a->take(call);
        peers.advance(1000);
        // On failure the pair is an empty name with false. It equals neither expected value, so
        // the comparison at the call site fails.
        if (!peers.all([&] { return peers.a->of(call).contains("stats 0"); }) || !call->getAudioStats())
            return {};
        return {call->getAudioStats()->getZrtpKeyAgreementAlgo(),
                call->getAudioStats()->isZrtpKeyAgreementAlgoPostQuantum()};
    };
    const std::pair<std::string, bool> postQuantum{"MLK1", true}, classic{"X255", false};
    QCOMPARE(reported(outgoing), postQuantum);
    // Settings changed during the call are for the calls to come: the running call keeps its session's agreement.
    config->setString("sip", "zrtp_key_agreements_suites", "X255");
    QCOMPARE(reported(outgoing), postQuantum);
    // The second call is made after the setting changed and so gets the new suite. It also puts
    // the first on hold, which must still name its old one.
    auto [next, nextIncoming] = peers.connect(peers.alice, "carol", peers.carol, *peers.c);
    QVERIFY(next);
    QCOMPARE(reported(next), classic);
    QCOMPARE(reported(outgoing), postQuantum);
}

// Bob insists on ZRTP while alice offers her default. Her call is refused before it reaches bob's
// listener, so he has no call to show for it.
void TestVorlaneCallFeatures::mandatoryEncryptionRefusesOtherOffers() {
    Peers peers;
    QVERIFY(peers.start());
    peers.bob.core()->setMediaEncryption(vorlane::MediaEncryption::ZRTP);
    peers.bob.core()->setMediaEncryptionMandatory(true);
    auto call = peers.alice.core()->inviteAddressWithParams(address("bob"), nullptr);
    QVERIFY(peers.all([&] { return call->getState() == CallState::Released; }));
    QCOMPARE(call->getReason(), vorlane::Reason::NotAcceptable);
    QVERIFY(peers.b->calls.empty());

    // An offer of the required encryption is taken.
    peers.alice.core()->setMediaEncryption(vorlane::MediaEncryption::ZRTP);
    auto [outgoing, incoming] = peers.connect(peers.alice, "bob", peers.bob, *peers.b);
    QVERIFY(incoming);
    QCOMPARE(incoming->getCurrentParams()->getMediaEncryption(), vorlane::MediaEncryption::ZRTP);
}

// Removes the log of a finished call and checks that it is gone from the history, from the
// account, and from a core started later on the same folder.
void TestVorlaneCallFeatures::historyAndRemoval() {
    Peers peers;
    QVERIFY(peers.start());
    auto [outgoing, incoming] = peers.connect(peers.alice, "bob", peers.bob, *peers.b);
    QVERIFY(outgoing);
    QCOMPARE(outgoing->terminate(), 0);
    QVERIFY(peers.all([&] { return outgoing->getState() == CallState::Released; }));
    auto core = peers.alice.core();
    // Read before the removal, since the account's list is empty afterwards and front() needs an
    // entry.
    const auto local = core->getDefaultAccount()->getCallLogs().front()->getLocalAddress();
    // The entry is found under bob and not under carol, so the history is searched by the peer's
    // address.
    QCOMPARE(core->getCallHistory(address("bob"), local).size(), 1u);
    QVERIFY(core->getCallHistory(address("carol"), local).empty());
    core->removeCallLog(outgoing->getCallLog());
    QVERIFY(core->getCallHistory(address("bob"), local).empty());
    QVERIFY(core->getDefaultAccount()->getCallLogs().empty());
    // The first core is stopped before a second one opens its folder, so the two don't use it at
    // the same time.
    core->stop();
    // No account is added to this core: its default account comes from the folder, and an entry
    // that had merely been dropped from memory would show up again here.
    VorlanePeer restarted(peers.alice.folder());
    QVERIFY(restarted.start());
    QVERIFY(restarted.core()->getDefaultAccount()->getCallLogs().empty());
}

// The class with Q_OBJECT is declared in a source file, so its generated code has to be included
// at the end, where the class is already known.
TOLVAR_TEST_GUILESS_MAIN(TestVorlaneCallFeatures)
#include "tst_VorlaneCallFeatures.moc"
