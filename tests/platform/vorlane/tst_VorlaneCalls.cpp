/*
 * Runs two cores against each other through a shared in-process switchboard and checks what an
 * application sees of their calls: states, reasons, logs and the order of events. Alice's side
 * places the call to bob, and each side writes what it hears to its own recorder. The tests wait
 * for a condition on both sides before they assert, because a state reached on one side shows on
 * the other only later. The switchboard needs its users before a pair starts, so they are added
 * ahead of each test. Log tests also stop a core and open a new one on the same folder.
 */
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/VorlaneCallEvents.hpp"
#include "support/VorlanePeerPair.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/Switchboard.hpp>

using vorlane::CallState;

namespace {

// Used for the accounts on the switchboard, for the pair and for the dialled addresses. They have
// to agree, or bob is not found under the address alice calls.
constexpr const char *kDomain = "calls.test";

// The recorders are members, so a test can read them at any time while the pair lives. They are
// shared with the cores and calls they listen to.
struct Pair : VorlanePeerPair {
    std::shared_ptr<VorlaneCallEvents> aliceEvents = std::make_shared<VorlaneCallEvents>();
    std::shared_ptr<VorlaneCallEvents> bobEvents = std::make_shared<VorlaneCallEvents>();

    Pair()
        : VorlanePeerPair(kDomain) {}
    // Hides the base class's start() so that a test cannot start the pair without its recorders.
    bool start() { return VorlanePeerPair::start(aliceEvents, bobEvents); }
    // Returns null when the core refuses the address. The recorder joins the call only after the
    // invitation has returned, so call events delivered during the invitation itself are not in
    // aliceEvents.
    std::shared_ptr<vorlane::Call> call() {
        auto call =
            alice.core()->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:bob@") + kDomain), nullptr);
        if (call)
            call->addListener(aliceEvents);
        return call;
    }
};

} // namespace

class TestVorlaneCalls : public QObject {
    Q_OBJECT
private slots:
    void init();
    void incomingCallAnsweredAndEnded();
    void runningCallLeavesTheCoreIdle();
    void cancelledCallIsMissed();
    void declinedCall();
    void refusals();
    void callLogsSurviveRestart();
    void friendListsAreAnnounced();
};

// Qt Test runs this before each test function. The switchboard is one instance for the whole
// process, so without the reset users and registrations of one test would reach the next.
void TestVorlaneCalls::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addUser(kDomain, "alice", "secret");
    board.addUser(kDomain, "bob", "secret");
}

void TestVorlaneCalls::incomingCallAnsweredAndEnded() {
    Pair pair;
    QVERIFY(pair.start());
    auto outgoing = pair.call();
    QVERIFY(outgoing);
    // Checked before anything is iterated: the call exists, counts in the core and has its first
    // state as soon as the invitation returns.
    QCOMPARE(outgoing->getState(), CallState::OutgoingInit);
    QCOMPARE(pair.alice.core()->getCallsNb(), 1);
    QVERIFY(pair.both([&] { return pair.bobEvents->last != nullptr; }));
    auto incoming = pair.bobEvents->last;
    // From here on bob's recorder also hears the call itself. That is why "call" entries appear
    // only in the hang-up sequence below, while the list compared next has just "created" and
    // "core" ones.
    incoming->addListener(pair.bobEvents);
    QCOMPARE(incoming->getDir(), vorlane::CallDir::Incoming);
    QCOMPARE(incoming->getRemoteAddress()->getUsername(), std::string("alice"));
    QCOMPARE(incoming->getToAddress()->getUsername(), std::string("bob"));
    QCOMPARE(pair.bobEvents->events, QStringList({"first", "created 1 calls 1", "core 1 calls 1"}));
    QVERIFY(pair.both([&] { return outgoing->getState() == CallState::OutgoingRinging; }));

    QCOMPARE(incoming->accept(), 0);
    QVERIFY(pair.both([&] {
        return incoming->getState() == CallState::StreamsRunning && outgoing->getState() == CallState::StreamsRunning;
    }));
    // Drops what answering recorded, so the comparison after the hang-up covers the ending alone,
    // entry by entry.
    pair.bobEvents->events.clear();
    QCOMPARE(outgoing->terminate(), 0);
    QVERIFY(pair.both([&] { return incoming->getState() == CallState::Released; }));
    // The ended call has left the list when End is delivered; the log is final before the last-call event.
    QCOMPARE(pair.bobEvents->events,
             QStringList({"call 14", "core 14 calls 0", "log 0", "last", "call 19", "core 19 calls 0"}));
    QCOMPARE(outgoing->getState(), CallState::Released);
}

// A call's media runs on threads of its own: once its set-up has been handled, a running call leaves the core
// nothing to iterate for until its next timer, so the application's iterations rest during a call.
void TestVorlaneCalls::runningCallLeavesTheCoreIdle() {
    Pair pair;
    QVERIFY(pair.start());
    auto outgoing = pair.call();
    QVERIFY(outgoing);
    QVERIFY(pair.both([&] { return pair.bobEvents->last != nullptr; }));
    auto incoming = pair.bobEvents->last;
    QCOMPARE(incoming->accept(), 0);
    QVERIFY(pair.both([&] {
        return incoming->getState() == CallState::StreamsRunning && outgoing->getState() == CallState::StreamsRunning;
    }));
    // Waited for and not asserted at once, since handling the set-up can still leave work due
    // right after StreamsRunning. Both delays must be positive in the same check.
    QVERIFY(pair.both(
        [&] { return pair.alice.core()->getIterationDelay() > 0 && pair.bob.core()->getIterationDelay() > 0; }));
    // The call still ends as usual: what it waits for wakes the core.
    QCOMPARE(outgoing->terminate(), 0);
    QVERIFY(pair.both([&] { return incoming->getState() == CallState::Released; }));
}

void TestVorlaneCalls::cancelledCallIsMissed() {
    Pair pair;
    QVERIFY(pair.start());
    auto outgoing = pair.call();
    QVERIFY(pair.both([&] { return pair.bobEvents->last != nullptr; }));
    // Ended by the caller before bob accepts. The two logs then differ for the same call: Missed
    // on the called side, Aborted on the calling side.
    outgoing->terminate();
    QVERIFY(pair.both([&] { return pair.bobEvents->last->getState() == CallState::Released; }));
    QCOMPARE(pair.bobEvents->last->getCallLog()->getStatus(), vorlane::CallStatus::Missed);
    QCOMPARE(outgoing->getCallLog()->getStatus(), vorlane::CallStatus::Aborted);
}

void TestVorlaneCalls::declinedCall() {
    Pair pair;
    QVERIFY(pair.start());
    auto outgoing = pair.call();
    QVERIFY(pair.both([&] { return pair.bobEvents->last != nullptr; }));
    QCOMPARE(pair.bobEvents->last->decline(vorlane::Reason::Declined), 0);
    QVERIFY(pair.both([&] { return outgoing->getState() == CallState::Released; }));
    // Looked up anywhere in the list, because by the time the call is Released later entries have
    // followed it.
    QVERIFY(pair.aliceEvents->events.contains("call 13"));
    // The reason bob gave is still readable on alice's call after its release.
    QCOMPARE(outgoing->getReason(), vorlane::Reason::Declined);
    QCOMPARE(pair.bobEvents->last->getCallLog()->getStatus(), vorlane::CallStatus::Declined);
}

void TestVorlaneCalls::refusals() {
    Pair pair;
    QVERIFY(pair.start());
    // A null address yields no call at all, unlike the next case, where a call object is returned
    // and fails afterwards.
    QVERIFY(!pair.alice.core()->inviteAddressWithParams(nullptr, nullptr));
    // Nobody registered for the callee: the call fails after it was announced.
    vorlane::Switchboard::instance().addUser(kDomain, "nobody", "secret");
    // Invited directly because Pair::call() dials bob. The account exists on the switchboard but
    // no core has registered with it.
    auto call = pair.alice.core()->inviteAddressWithParams(
        vorlane::Address::parse(std::string("sip:nobody@") + kDomain), nullptr);
    QVERIFY(call);
    QVERIFY(pair.both([&] { return call->getState() == CallState::Released; }));
    QCOMPARE(call->getReason(), vorlane::Reason::TemporarilyUnavailable);
    QCOMPARE(pair.alice.core()->getCallsNb(), 0);
}

void TestVorlaneCalls::callLogsSurviveRestart() {
    Pair pair;
    QVERIFY(pair.start());
    auto answered = pair.call();
    QVERIFY(pair.both([&] { return pair.bobEvents->last != nullptr; }));
    // Kept to recognise the second call: bobEvents->last is no longer null by then, so only a
    // change of the pointer shows that a new call came in.
    const auto firstIncoming = pair.bobEvents->last;
    QCOMPARE(firstIncoming->accept(), 0);
    QVERIFY(pair.both([&] { return answered->getState() == CallState::StreamsRunning; }));
    QCOMPARE(answered->terminate(), 0);
    QVERIFY(pair.both([&] { return answered->getState() == CallState::Released; }));
    auto cancelled = pair.call();
    QVERIFY(pair.both([&] { return pair.bobEvents->last != firstIncoming; }));
    QCOMPARE(cancelled->terminate(), 0);
    QVERIFY(pair.both([&] { return cancelled->getState() == CallState::Released; }));

    // Oldest first, the call's own log objects.
    const auto logs = pair.alice.core()->getDefaultAccount()->getCallLogs();
    // Compares shared pointers, so the account must hold the very log objects of the two calls and
    // not equal copies.
    QCOMPARE(logs, (std::list<std::shared_ptr<vorlane::CallLog>>{answered->getCallLog(), cancelled->getCallLog()}));
    QCOMPARE(pair.bob.core()->getDefaultAccount()->getCallLogs().back()->getStatus(), vorlane::CallStatus::Missed);
    // Stopped before another core opens the same folder. The logs list keeps the old log objects
    // alive for the comparison below.
    pair.alice.core()->stop();

    VorlanePeer restarted(pair.alice.folder());
    QVERIFY(restarted.start());
    auto account = restarted.core()->getDefaultAccount();
    const auto restored = account->getCallLogs();
    // Must hold before the loop, which advances a second iterator through the two original logs in
    // step with the restored ones.
    QCOMPARE(restored.size(), 2u);
    auto original = logs.begin();
    for (const auto &log : restored) {
        const auto &before = *original++;
        QCOMPARE(log->getCallId(), before->getCallId());
        QCOMPARE(log->getStatus(), before->getStatus());
        QCOMPARE(log->getDir(), vorlane::CallDir::Outgoing);
        QCOMPARE(log->getStartDate(), before->getStartDate());
        QCOMPARE(log->getDuration(), before->getDuration());
        QVERIFY(log->getRemoteAddress()->weakEqual(before->getRemoteAddress()));
        // The local side is compared with the restarted core's own identity, so the log still
        // belongs to the account it is listed under.
        QVERIFY(log->getLocalAddress()->weakEqual(account->getParams()->getIdentityAddress()));
    }
    QCOMPARE(restored.front()->getStatus(), vorlane::CallStatus::Success);
    QCOMPARE(restored.back()->getStatus(), vorlane::CallStatus::Aborted);

    // Clearing lasts too.
    account->clearCallLogs();
    QVERIFY(account->getCallLogs().empty());
    restarted.core()->stop();
    // A third core on the folder, since an empty list in the running core would not show that the
    // clearing was stored.
    VorlanePeer again(pair.alice.folder());
    QVERIFY(again.start());
    QVERIFY(again.core()->getDefaultAccount()->getCallLogs().empty());
}

void TestVorlaneCalls::friendListsAreAnnounced() {
    Pair pair;
    QVERIFY(pair.start());
    auto core = pair.alice.core();
    auto list = core->createFriendList();
    QVERIFY(list->subscriptionsEnabled());
    core->addFriendList(list);
    QCOMPARE(core->getFriendsLists().size(), 1u);
    core->removeFriendList(list);
    QVERIFY(core->getFriendsLists().empty());
    // The removal is announced later than removeFriendList() returns, so it is waited for although
    // the list is already gone from the core.
    QVERIFY(pair.both([&] { return pair.aliceEvents->events.contains("list removed"); }));
    // The filter leaves out unrelated entries such as those of the account, and the exact
    // comparison also rules out a second announcement of either kind.
    QCOMPARE(pair.aliceEvents->events.filter("list"), QStringList({"list created", "list removed"}));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneCalls)
#include "tst_VorlaneCalls.moc"
