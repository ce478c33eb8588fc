#include <QSignalSpy>
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneCallEvents.hpp"
#include "support/VorlanePeer.hpp"
#include "support/VorlaneRecordingNetwork.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/BearerToken.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ChatRoomListener.hpp>
#include <vorlane/Clock.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/PresenceModel.hpp>
#include <vorlane/PresenceNote.hpp>
#include <vorlane/SipMessage.hpp>
#include <vorlane/Switchboard.hpp>

#include <mutex>

using vorlane::CallState;

namespace {

constexpr const char *kDomain = "signal.test";

std::string uri(const std::string &user, const std::string &domain = kDomain) {
    return "sip:" + user + "@" + domain;
}

// Registered cores whose every message goes through a recording network onto the switchboard.
class Cores {
public:
    // One list for all the cores, so that the lines of both sides of a call stand in one order. A
    // line such as "alice > INVITE" was sent by the core named alice, and "bob < INVITE" was
    // received by the one named bob.
    std::shared_ptr<VorlaneTraffic> traffic = std::make_shared<VorlaneTraffic>();

    // A started core registered as `user`, named `name` in the traffic; on the clock when given.
    bool add(const QString &name, const std::string &user, const std::shared_ptr<vorlane::Clock> &clock = nullptr) {
        // The environment is handed over in the peer's constructor, so network and clock have to
        // be filled in before the peer is made.
        vorlane::CoreEnvironment environment;
        environment.network =
            std::make_shared<VorlaneRecordingNetwork>(vorlane::Switchboard::instance().network(), name, traffic);
        environment.clock = clock;
        auto peer = std::make_unique<VorlanePeer>(QString(), environment);
        auto events = std::make_shared<VorlaneCallEvents>();
        if (!peer->start())
            return false;
        peer->core()->addListener(events);
        auto account = peer->addAccount(user, kDomain, "secret");
        // The core joins the lists before the wait below, because iterateUntil() iterates only the
        // cores found there; left out, the new core would never get its registration answered.
        // Name, peer and events are appended together so that they share an index.
        m_names << name;
        m_peers.push_back(std::move(peer));
        m_events.push_back(events);
        return account && iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Ok; });
    }

    // Alice and bob, with nothing recorded yet.
    bool addAliceAndBob() {
        // The second core is not started when the first fails. The registrations have finished by
        // the time the traffic is cleared, so the lines of a test begin with its own actions.
        const bool added = add("alice", "alice") && add("bob", "bob");
        traffic->clear();
        return added;
    }

    // A call from alice to bob, ringing on both sides.
    std::shared_ptr<vorlane::Call> ringBob() {
        // Null when the call could not be made or did not ring before the timeout, so callers
        // check the result before they use it. On success the INVITE and the 180 are still in the
        // traffic.
        auto outgoing = call("alice", uri("bob"));
        if (!outgoing || !iterateUntil([&] { return outgoing->getState() == CallState::OutgoingRinging; }))
            return nullptr;
        return outgoing;
    }

    // The name must be one that was given to add(): indexOf() answers -1 for any other, which is
    // no index of the list. Two cores may share a user, as desk and phone do for bob, but they
    // need different names.
    VorlanePeer &peer(const QString &name) { return *m_peers[size_t(m_names.indexOf(name))]; }
    std::shared_ptr<VorlaneCallEvents> events(const QString &name) { return m_events[size_t(m_names.indexOf(name))]; }
    // The call that reached that core last.
    std::shared_ptr<vorlane::Call> lastCall(const QString &name) { return events(name)->last; }

    // Iterates every core until the predicate holds.
    bool iterateUntil(const std::function<bool()> &done, int timeoutMs = 3000) {
        // All cores run on the calling thread, one after another in the order they were added, and
        // the condition is looked at after each full round. The timeout is counted in real time,
        // even for cores on a manual clock.
        return TestWait::until(
            [&] {
                for (const auto &peer : m_peers)
                    peer->iterate();
                return done();
            },
            timeoutMs);
    }

    std::shared_ptr<vorlane::Call> call(const QString &from, const std::string &to) {
        // No call parameters are given, so the core's defaults apply. The listener can be added
        // only once the call exists, and nothing is added when the core refuses to make one.
        auto call = peer(from).core()->inviteAddressWithParams(vorlane::Address::parse(to), nullptr);
        if (call)
            call->addListener(events(from));
        return call;
    }

    // The traffic so far, forgotten.
    QStringList takeTraffic() {
        // Copied before the clearing. Tests that want the messages themselves, for their bodies or
        // headers, read them before they call this.
        const QStringList lines = traffic->lines();
        traffic->clear();
        return lines;
    }

private:
    // Three parallel lists: the same index leads to a core's name, its peer and its events.
    QStringList m_names;
    std::vector<std::unique_ptr<VorlanePeer>> m_peers;
    std::vector<std::shared_ptr<VorlaneCallEvents>> m_events;
};

// A bare endpoint on the switchboard that sends hand-made requests and keeps what reaches it.
class Tester final : public vorlane::SipEndpoint {
public:
    // The id serves both for attaching to the network and as the sender in the Via, which is how
    // the answers to a request find their way back here.
    static constexpr const char *kId = "tester";

    void receive(const vorlane::SipMessage &message) override {
        // Guards the list against a message arriving while another thread reads it; received()
        // hands out a copy, so callers look through it without holding the lock.
        std::lock_guard lock(m_mutex);
        m_received.push_back(message);
    }
    std::vector<vorlane::SipMessage> received() {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    QStringList summaries() {
        QStringList out;
        for (const auto &message : received())
            out << QString::fromStdString(message.summary());
        return out;
    }
    vorlane::SipMessage request(const std::string &method, const std::string &target) {
        auto message = vorlane::SipMessage::request(method, target);
        // The counter is raised here, and the lines below use its new value. The first request
        // gets branch z9hG4bKtester1, tag t1 and call id tester-1, so no two requests share a
        // transaction or a dialog. The prefix z9hG4bK is the one SIP requires of a branch.
        message.vias = {{kId, "z9hG4bKtester" + std::to_string(++m_branch)}};
        message.from = "<sip:tester@" + std::string(kDomain) + ">";
        message.fromTag = "t" + std::to_string(m_branch);
        message.to = "<" + target + ">";
        message.callId = "tester-" + std::to_string(m_branch);
        // Each request opens a call id of its own, so its sequence may start at 1 again.
        message.cseq = 1;
        // In-dialog requests from the other side are addressed to this contact; the subscription
        // test checks that the NOTIFY names it.
        message.contact = "sip:tester@127.0.0.1;gr=tester";
        return message;
    }

private:
    std::mutex m_mutex;
    std::vector<vorlane::SipMessage> m_received;
    int m_branch = 0;
};

// The line break belongs to the search, so a line that merely begins with the text does not match.
bool bodyHas(const vorlane::SipMessage &message, const char *line) {
    return message.body.find(std::string(line) + "\r\n") != std::string::npos;
}

} // namespace

class TestVorlaneSignalling : public QObject {
    Q_OBJECT
private slots:
    void init();
    void callRingAnswerHoldResumeHangUp();
    void holdOnBothSides();
    void refusals_data();
    void refusals();
    void cancelBeforeAnswer();
    void stoppedCoreTellsThePeer_data();
    void stoppedCoreTellsThePeer();
    void forkedCall_data();
    void forkedCall();
    void unansweredRequestsTimeOutOnTheCoreClock_data();
    void unansweredRequestsTimeOutOnTheCoreClock();
    void registrationUsesDigestChallenge();
    void bearerTokenTravelsWhole();
    void presenceTravelsAsPidf();
    void messagesAndSubscriptionsAreRouted();
    void composingIsToldAtItsPace();
};

// QTest runs this before each test function, and before each row of a table, so busy rules,
// unreachable domains and bearer settings of one run do not reach the next. The users are added
// after the reset, which would otherwise take them away.
void TestVorlaneSignalling::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    for (const char *user : {"alice", "bob", "carol"})
        board.addUser(kDomain, user, "secret");
}

// One call through its whole life, with the traffic taken after each step so that a message too
// many shows up in the step that caused it.
void TestVorlaneSignalling::callRingAnswerHoldResumeHangUp() {
    Cores cores;
    QVERIFY(cores.addAliceAndBob());

    // Ring.
    auto outgoing = cores.ringBob();
    QVERIFY(outgoing);
    auto incoming = cores.lastCall("bob");
    QVERIFY(incoming);
    // Added when the call is already ringing, so the call states noted for bob begin at 7, whereas
    // the states his core reports in holdOnBothSides() begin at 1.
    incoming->addListener(cores.events("bob"));
    QCOMPARE(cores.takeTraffic(),
             QStringList({"alice > INVITE", "bob < INVITE", "bob > 180 INVITE", "alice < 180 INVITE"}));

    // Answer.
    QCOMPARE(incoming->accept(), 0);
    QVERIFY(cores.iterateUntil([&] {
        return outgoing->getState() == CallState::StreamsRunning && incoming->getState() == CallState::StreamsRunning;
    }));
    QCOMPARE(cores.takeTraffic(), QStringList({"bob > 200 INVITE", "alice < 200 INVITE", "alice > ACK", "bob < ACK"}));

    // Hold: the holder only sends.
    QCOMPARE(incoming->resume(), -1);
    QCOMPARE(outgoing->pause(), 0);
    QVERIFY(cores.iterateUntil([&] {
        return outgoing->getState() == CallState::Paused && incoming->getState() == CallState::PausedByRemote;
    }));
    // Hold and resume send the same six messages; they differ in the media direction in the body,
    // which is why the bodies are checked as well.
    const QStringList reinvite(
        {"alice > INVITE", "bob < INVITE", "bob > 200 INVITE", "alice < 200 INVITE", "alice > ACK", "bob < ACK"});
    // Taken before takeTraffic(), which clears the recording they are read from.
    auto hold = cores.traffic->messages("alice > INVITE");
    auto held = cores.traffic->messages("bob > 200 INVITE");
    QCOMPARE(cores.takeTraffic(), reinvite);
    QVERIFY(bodyHas(hold.front(), "a=sendonly"));
    // The answer mirrors the offer: what alice only sends, bob only receives.
    QVERIFY(bodyHas(held.front(), "a=recvonly"));
    QCOMPARE(outgoing->pause(), -1);

    // Resume.
    QCOMPARE(outgoing->resume(), 0);
    QVERIFY(cores.iterateUntil([&] {
        return outgoing->getState() == CallState::StreamsRunning && incoming->getState() == CallState::StreamsRunning;
    }));
    auto resumed = cores.traffic->messages("alice > INVITE");
    QCOMPARE(cores.takeTraffic(), reinvite);
    QVERIFY(bodyHas(resumed.front(), "a=sendrecv"));
    // Within a dialog each new request needs a higher CSeq than the last one, or the peer would
    // treat it as out of order.
    QVERIFY(resumed.front().cseq > hold.front().cseq);

    // Hang up.
    QCOMPARE(outgoing->terminate(), 0);
    // The release of both sides is waited for, so the answer to the BYE has been through and the
    // four lines below are complete.
    QVERIFY(cores.iterateUntil(
        [&] { return outgoing->getState() == CallState::Released && incoming->getState() == CallState::Released; }));
    QCOMPARE(cores.takeTraffic(), QStringList({"alice > BYE", "bob < BYE", "bob > 200 BYE", "alice < 200 BYE"}));

    // The 8 of the running streams comes twice, once after the answer and once after the resume,
    // with the hold in between. A state told twice or left out would change the list.
    QCOMPARE(cores.events("alice")->callStates(), QList<int>({3, 4, 5, 7, 8, 9, 10, 11, 8, 14, 19}));
    QCOMPARE(cores.events("bob")->callStates(), QList<int>({7, 8, 15, 16, 8, 14, 19}));
    QCOMPARE(outgoing->getReason(), vorlane::Reason::None);
    // The log tells success on both sides because the call was answered; which side hung up makes
    // no difference here.
    QCOMPARE(outgoing->getCallLog()->getStatus(), vorlane::CallStatus::Success);
    QCOMPARE(incoming->getCallLog()->getStatus(), vorlane::CallStatus::Success);
    QVERIFY(cores.peer("alice").allInsideIterate() && cores.peer("bob").allInsideIterate());
}

void TestVorlaneSignalling::holdOnBothSides() {
    Cores cores;
    QVERIFY(cores.addAliceAndBob());
    auto outgoing = cores.ringBob();
    QVERIFY(outgoing);
    auto incoming = cores.lastCall("bob");
    QCOMPARE(incoming->accept(), 0);
    // Both sides must be in their states at the same moment. Waiting for one alone could let the
    // next step start while the other side is still working on the last offer.
    const auto states = [&](CallState a, CallState b) {
        return cores.iterateUntil([&] { return outgoing->getState() == a && incoming->getState() == b; });
    };
    QVERIFY(states(CallState::StreamsRunning, CallState::StreamsRunning));
    cores.takeTraffic();
    // The latest INVITE that core sent, which is the offer of the step just finished; the
    // direction in it shows what the core believes about both holds.
    const auto lastOffer = [&](const QString &core) { return cores.traffic->messages(core + " > INVITE").back(); };

    QCOMPARE(outgoing->pause(), 0);
    QVERIFY(states(CallState::Paused, CallState::PausedByRemote));
    // Held by the peer, bob holds too: nothing flows either way.
    QCOMPARE(incoming->pause(), 0);
    QVERIFY(states(CallState::Paused, CallState::Paused));
    // Bob cannot offer sendonly here, because alice, who holds him, receives nothing; with both
    // holding, the only direction left is inactive.
    QVERIFY(bodyHas(lastOffer("bob"), "a=inactive"));
    // Alice resumes while bob still holds: she is held by bob now.
    QCOMPARE(outgoing->resume(), 0);
    QVERIFY(states(CallState::PausedByRemote, CallState::Paused));
    // Alice is ready for sound again but bob still holds, so her offer says that she only
    // receives, and her call goes to PausedByRemote instead of running.
    QVERIFY(bodyHas(lastOffer("alice"), "a=recvonly"));
    QCOMPARE(incoming->resume(), 0);
    QVERIFY(states(CallState::StreamsRunning, CallState::StreamsRunning));
    QVERIFY(bodyHas(lastOffer("bob"), "a=sendrecv"));
    // The first five states, 3, 4, 5, 7 and 8, belong to the setup and are skipped. Of the rest, 9
    // and 10 are her own hold, 11 and 15 her resume into bob's hold, and 16 and 8 bob's resume.
    QCOMPARE(cores.events("alice")->callStates().mid(5), QList<int>({9, 10, 11, 15, 16, 8}));
    // These are the states told by the core's listener, which was there before the call came in,
    // so the list starts with the incoming call. His own hold, 9 and 10, follows directly on the
    // 15 of being held.
    QCOMPARE(cores.events("bob")->coreStates(), QList<int>({1, 7, 8, 15, 9, 10, 11, 8}));
}

void TestVorlaneSignalling::refusals_data() {
    QTest::addColumn<int>("refusal"); // a reason bob declines with, or -1: the switchboard answers busy
    QTest::addColumn<QStringList>("traffic");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("callerLog");
    QTest::addColumn<int>("calleeLog");
    const QStringList ringing({"alice > INVITE", "bob < INVITE", "bob > 180 INVITE", "alice < 180 INVITE"});
    // The ACK of a refusal goes only as far as the next hop. The switchboard keeps it, so there is
    // no "bob < ACK" here, unlike after a 200, where the ACK travels end to end.
    QTest::newRow("declined: 603") << int(vorlane::Reason::Declined)
                                   << ringing + QStringList({"bob > 603 INVITE", "alice < 603 INVITE", "alice > ACK"})
                                   << int(vorlane::Reason::Declined) << int(vorlane::CallStatus::Declined)
                                   << int(vorlane::CallStatus::Declined);
    // Same path as a decline, but the two logs part: the caller's call counts as aborted, the
    // callee's as missed.
    QTest::newRow("busy device: 486") << int(vorlane::Reason::Busy)
                                      << ringing +
                                             QStringList({"bob > 486 INVITE", "alice < 486 INVITE", "alice > ACK"})
                                      << int(vorlane::Reason::Busy) << int(vorlane::CallStatus::Aborted)
                                      << int(vorlane::CallStatus::Missed);
    // The switchboard refuses on its own, so no message reaches bob. The last -1 says that he has
    // no call whose log could be compared.
    QTest::newRow("busy rule of the switchboard: 486, the callee hears nothing")
        << -1 << QStringList({"alice > INVITE", "alice < 486 INVITE", "alice > ACK"}) << int(vorlane::Reason::Busy)
        << int(vorlane::CallStatus::Aborted) << -1;
}

void TestVorlaneSignalling::refusals() {
    QFETCH(int, refusal);
    QFETCH(QStringList, traffic);
    QFETCH(int, reason);
    QFETCH(int, callerLog);
    QFETCH(int, calleeLog);
    Cores cores;
    QVERIFY(cores.addAliceAndBob());
    if (refusal < 0)
        vorlane::Switchboard::instance().setBusy(uri("bob"), true);

    // ringBob() waits for ringing, which never comes when the switchboard answers busy, and would
    // give null; that row therefore places the call without waiting.
    auto outgoing = refusal < 0 ? cores.call("alice", uri("bob")) : cores.ringBob();
    QVERIFY(outgoing);
    if (refusal >= 0)
        QCOMPARE(cores.lastCall("bob")->decline(vorlane::Reason(refusal)), 0);
    // The final state is waited for, because the ACK and the logs come after the refusal itself.
    QVERIFY(cores.iterateUntil([&] { return outgoing->getState() == CallState::Released; }));
    QCOMPARE(cores.takeTraffic(), traffic);
    QCOMPARE(int(outgoing->getReason()), reason);
    // A refused call passes through Error on its way to Released, while the hung-up call of the
    // first test ends without it.
    QVERIFY(cores.events("alice")->callStates().contains(int(CallState::Error)));
    QCOMPARE(int(outgoing->getCallLog()->getStatus()), callerLog);
    if (calleeLog >= 0) {
        auto incoming = cores.lastCall("bob");
        // The two sides are released in their own rounds, so bob's call needs a wait of its own
        // before its reason and log are read.
        QVERIFY(cores.iterateUntil([&] { return incoming->getState() == CallState::Released; }));
        QCOMPARE(int(incoming->getReason()), refusal);
        QCOMPARE(int(incoming->getCallLog()->getStatus()), calleeLog);
    } else {
        QVERIFY(!cores.lastCall("bob"));
    }
}

void TestVorlaneSignalling::cancelBeforeAnswer() {
    Cores cores;
    QVERIFY(cores.addAliceAndBob());
    auto outgoing = cores.ringBob();
    QVERIFY(outgoing);
    auto incoming = cores.lastCall("bob");
    QCOMPARE(outgoing->terminate(), 0);
    // The ACK is waited for as well as the states, since the whole list is compared next and its
    // last line could otherwise still be missing.
    QVERIFY(cores.iterateUntil([&] {
        return outgoing->getState() == CallState::Released && incoming->getState() == CallState::Released &&
               cores.traffic->lines().contains("alice > ACK");
    }));
    // The switchboard answers the CANCEL and passes one on; the callee ends the INVITE with 487.
    QCOMPARE(cores.takeTraffic(),
             QStringList({"alice > INVITE", "bob < INVITE", "bob > 180 INVITE", "alice < 180 INVITE", "alice > CANCEL",
                          "alice < 200 CANCEL", "bob < CANCEL", "bob > 200 CANCEL", "bob > 487 INVITE",
                          "alice < 487 INVITE", "alice > ACK"}));
    // Giving up before the answer is no failure, so the 487 leaves no reason on either side; only
    // the logs show that nobody answered.
    QCOMPARE(outgoing->getReason(), vorlane::Reason::None);
    QCOMPARE(incoming->getReason(), vorlane::Reason::None);
    // The filter keeps every entry for that state, so the comparison also fails when the end is
    // told twice or while a call is still counted.
    QCOMPARE(cores.events("bob")->events.filter("core 14"), QStringList({"core 14 calls 0"}));
    QCOMPARE(outgoing->getCallLog()->getStatus(), vorlane::CallStatus::Aborted);
    QCOMPARE(incoming->getCallLog()->getStatus(), vorlane::CallStatus::Missed);
}

void TestVorlaneSignalling::stoppedCoreTellsThePeer_data() {
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("stopping");
    QTest::addColumn<QStringList>("traffic");
    QTest::addColumn<int>("peerLog");
    QTest::newRow("established call, caller stops")
        << true << "alice"
        << QStringList({"alice > BYE", "bob < BYE", "alice > REGISTER", "alice < 200 REGISTER", "bob > 200 BYE"})
        << int(vorlane::CallStatus::Success);
    QTest::newRow("ringing call, callee stops") << false << "bob"
                                                << QStringList({"bob > 487 INVITE", "alice < 487 INVITE",
                                                                "bob > REGISTER", "bob < 200 REGISTER", "alice > ACK"})
                                                << int(vorlane::CallStatus::Aborted);
    QTest::newRow("ringing call, caller stops")
        << false << "alice"
        << QStringList({"alice > CANCEL", "alice < 200 CANCEL", "bob < CANCEL", "alice > REGISTER",
                        "alice < 200 REGISTER", "bob > 200 CANCEL", "bob > 487 INVITE"})
        << int(vorlane::CallStatus::Missed);
}

void TestVorlaneSignalling::stoppedCoreTellsThePeer() {
    QFETCH(bool, answered);
    QFETCH(QString, stopping);
    QFETCH(QStringList, traffic);
    QFETCH(int, peerLog);
    Cores cores;
    QVERIFY(cores.addAliceAndBob());
    auto outgoing = cores.ringBob();
    QVERIFY(outgoing);
    auto incoming = cores.lastCall("bob");
    if (answered) {
        QCOMPARE(incoming->accept(), 0);
        QVERIFY(cores.iterateUntil([&] { return outgoing->getState() == CallState::StreamsRunning; }));
    }
    // Everything up to here was the setup; the rows list only what stop() sets off.
    cores.takeTraffic();
    const bool callerStops = stopping == "alice";
    // The row names the side that stops. The other one is the peer, whose reason and log are
    // checked at the end.
    const auto stopped = callerStops ? outgoing : incoming;
    const auto peer = callerStops ? incoming : outgoing;
    cores.peer(stopping).core()->stop();
    // The stopped side's call ends without callbacks; the peer's as if hung up. The stopped core unregisters.
    QCOMPARE(stopped->getState(), CallState::Released);
    QVERIFY(cores.iterateUntil([&] { return peer->getState() == CallState::Released; }));
    QCOMPARE(cores.takeTraffic(), traffic);
    QCOMPARE(peer->getReason(), vorlane::Reason::None);
    QCOMPARE(int(peer->getCallLog()->getStatus()), peerLog);
    QVERIFY(!vorlane::Switchboard::instance().isRegistered(uri(stopping.toStdString())));
}

void TestVorlaneSignalling::forkedCall_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("otherLog");
    // The cause is the status the first device gave: 200 turns the other device's log into
    // accepted elsewhere, 603 into declined elsewhere. Without it, the cancelled ring would look
    // like a missed call.
    QTest::newRow("answered on one device") << true << "cause=200" << int(vorlane::CallStatus::AcceptedElsewhere);
    QTest::newRow("declined on one device") << false << "cause=603" << int(vorlane::CallStatus::DeclinedElsewhere);
}

void TestVorlaneSignalling::forkedCall() {
    QFETCH(bool, answer);
    QFETCH(QString, cause);
    QFETCH(int, otherLog);
    Cores cores;
    QVERIFY(cores.add("alice", "alice"));
    QVERIFY(cores.add("desk", "bob"));
    QVERIFY(cores.add("phone", "bob"));
    // Desk and phone register the same address, and both contacts must be kept, or the INVITE
    // would reach a single device and nothing would be forked.
    QCOMPARE(vorlane::Switchboard::instance().getRegisteredContacts(uri("bob")).size(), 2u);
    cores.takeTraffic();

    auto outgoing = cores.call("alice", uri("bob"));
    // Both devices must have the call before one of them reacts; otherwise the phone might have no
    // ringing call left to cancel, and the check of its CANCEL would mean nothing.
    QVERIFY(cores.iterateUntil([&] { return cores.lastCall("desk") && cores.lastCall("phone"); }));
    auto desk = cores.lastCall("desk");
    auto phone = cores.lastCall("phone");
    QVERIFY(cores.iterateUntil([&] { return outgoing->getState() == CallState::OutgoingRinging; }));
    if (answer)
        QCOMPARE(desk->accept(), 0);
    else
        QCOMPARE(desk->decline(vorlane::Reason::Declined), 0);
    // The phone is released in both rows. The call between alice and the desk runs on after an
    // answer and ends after a decline, since a 603 refuses for all the devices.
    QVERIFY(cores.iterateUntil([&] {
        return phone->getState() == CallState::Released &&
               (answer
                    ? outgoing->getState() == CallState::StreamsRunning && desk->getState() == CallState::StreamsRunning
                    : outgoing->getState() == CallState::Released);
    }));
    // The other device hears a CANCEL that says why.
    const auto cancels = cores.traffic->messages("phone < CANCEL");
    // Exactly one CANCEL, so the phone is not told twice.
    QCOMPARE(cancels.size(), 1u);
    QVERIFY(QString::fromStdString(cancels.front().header("Reason")).contains(cause));
    QCOMPARE(int(phone->getCallLog()->getStatus()), otherLog);
    QCOMPARE(phone->getDir(), vorlane::CallDir::Incoming);
    // Two devices ring, and the test leaves open whether alice hears of one or both; at least one
    // 180 must reach her.
    QVERIFY(cores.traffic->messages("alice < 180 INVITE").size() >= 1);
    if (answer) {
        // However many devices rang, the caller gets a single final answer.
        QCOMPARE(cores.traffic->messages("alice < 200 INVITE").size(), 1u);
        QCOMPARE(outgoing->terminate(), 0);
        QVERIFY(cores.iterateUntil([&] { return desk->getState() == CallState::Released; }));
        QCOMPARE(desk->getCallLog()->getStatus(), vorlane::CallStatus::Success);
        // The phone never became part of the answered call, so the hang-up must reach the desk
        // alone.
        QVERIFY(cores.traffic->messages("phone < BYE").empty());
    } else {
        QCOMPARE(outgoing->getReason(), vorlane::Reason::Declined);
    }
}

void TestVorlaneSignalling::unansweredRequestsTimeOutOnTheCoreClock_data() {
    QTest::addColumn<QString>("callee");
    QTest::newRow("unreachable domain") << "sip:carol@far.test";
    QTest::newRow("domain nobody serves") << "sip:carol@nowhere.test";
}

void TestVorlaneSignalling::unansweredRequestsTimeOutOnTheCoreClock() {
    QFETCH(QString, callee);
    auto &board = vorlane::Switchboard::instance();
    // Far.test has a user but is cut off, while nowhere.test was never set up at all. Both must
    // end in the same timeout, and far.test serves again for the registration at the end.
    board.addUser("far.test", "carol", "secret");
    board.setReachable("far.test", false);
    board.setRequestTimeoutMs(30000);
    // The core's time moves when the test advances it, so 30 seconds pass without waiting for
    // them, and the limit can be tested to the millisecond.
    auto clock = std::make_shared<vorlane::ManualClock>();
    Cores cores;
    QVERIFY(cores.add("alice", "alice", clock));
    cores.takeTraffic();

    auto outgoing = cores.call("alice", callee.toStdString());
    QVERIFY(cores.iterateUntil([&] { return outgoing->getState() == CallState::OutgoingProgress; }));
    // Rounds without any time passing must not end the call, however many there are.
    for (int i = 0; i < 5; ++i)
        cores.peer("alice").iterate();
    // One millisecond short of the 30000 set above: the call must still be in progress. The single
    // millisecond added afterwards makes up the limit, and then the call has to fail.
    clock->advance(std::chrono::milliseconds(29999));
    cores.peer("alice").iterate();
    QCOMPARE(outgoing->getState(), CallState::OutgoingProgress);
    clock->advance(std::chrono::milliseconds(1));
    QVERIFY(cores.iterateUntil([&] { return outgoing->getState() == CallState::Released; }));
    QCOMPARE(outgoing->getReason(), vorlane::Reason::NoResponse);
    QCOMPARE(outgoing->getCallLog()->getStatus(), vorlane::CallStatus::Aborted);
    // Giving up is silent: nothing came back for the INVITE, so there is neither an ACK nor a
    // CANCEL.
    QCOMPARE(cores.takeTraffic(), QStringList({"alice > INVITE"}));

    // A registration nobody answers fails the same way.
    auto account = cores.peer("alice").addAccount("carol", "far.test", "secret");
    // The request must be on its way before the clock jumps. If it were sent after the jump, its
    // 30 seconds would begin only then and the account would stay in progress.
    QVERIFY(cores.iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Progress; }));
    clock->advance(std::chrono::milliseconds(30000));
    QVERIFY(cores.iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Failed; }));
    QCOMPARE(account->getError(), vorlane::Reason::NoResponse);
}

void TestVorlaneSignalling::registrationUsesDigestChallenge() {
    Cores cores;
    QVERIFY(cores.add("alice", "alice"));
    // The first REGISTER carries no proof and is answered with 401 and a nonce; the second repeats
    // it with the answer worked out from that nonce.
    QCOMPARE(cores.traffic->lines(),
             QStringList({"alice > REGISTER", "alice < 401 REGISTER", "alice > REGISTER", "alice < 200 REGISTER"}));
    const auto challenge = cores.traffic->messages("alice < 401 REGISTER").front().header("WWW-Authenticate");
    const auto answer = cores.traffic->messages("alice > REGISTER").back().header("Authorization");
    QVERIFY(QString::fromStdString(challenge).startsWith("Digest "));
    QVERIFY(QString::fromStdString(challenge).contains("nonce=\""));
    // The answer proves the password without carrying it or its HA1.
    QVERIFY(QString::fromStdString(answer).contains("response=\""));
    QVERIFY(answer.find("secret") == std::string::npos);
    // HA1 is the MD5 of user, realm and password joined by colons. Whoever knows it can answer
    // challenges as if they had the password, so it must not appear in the header either.
    const auto ha1 = QCryptographicHash::hash("alice:signal.test:secret", QCryptographicHash::Md5).toHex();
    QVERIFY(answer.find(ha1.toStdString()) == std::string::npos);

    // A wrong answer to the challenge is refused.
    auto tester = std::make_shared<Tester>();
    auto network = vorlane::Switchboard::instance().network();
    network->attach(Tester::kId, tester);
    // A copy of alice's accepted REGISTER with three things changed: the Via, so that the answer
    // comes to the tester, the contact, so that a wrongly accepted one could be counted, and the
    // digest response.
    auto forged = cores.traffic->messages("alice > REGISTER").back();
    forged.vias = {{Tester::kId, "z9hG4bKforged"}};
    forged.contact = "sip:alice@127.0.0.1;gr=forged";
    std::string authorization = answer;
    // The text response=" is 10 characters long, so the replacement starts at the first digit of
    // the response and overwrites four of them, leaving the length and the rest of the header as
    // they were.
    authorization.replace(authorization.find("response=\"") + 10, 4, "0000");
    forged.setHeader("Authorization", authorization);
    network->send(forged);
    // No core is iterated in between: the switchboard answers while send() is still running.
    QCOMPARE(tester->summaries(), QStringList({"403 REGISTER"}));
    network->detach(Tester::kId);
    // The refused request added no contact: alice's own registration is still the only one.
    QCOMPARE(vorlane::Switchboard::instance().getRegisteredContacts(uri("alice")).size(), 1u);
}

void TestVorlaneSignalling::bearerTokenTravelsWhole() {
    // Base64 padding and dots belong to the token.
    const std::string token = "eyJhbGciOi.eyJzdWIiOiJhbGljZSJ9.c2lnbmF0dXJl==";
    auto &board = vorlane::Switchboard::instance();
    board.setBearerDomain(kDomain, "https://sso.signal.test/auth");
    board.addBearerToken(kDomain, "alice", token);
    VorlanePeer peer;
    QVERIFY(peer.start());
    // With an empty password there is nothing to answer a digest with; the domain asks for a
    // bearer token, and the core passes that request on to the application.
    auto account = peer.addAccount("alice", kDomain, "");
    QVERIFY(peer.iterateUntil([&] { return peer.lastAuthRequest() != nullptr; }));
    auto request = peer.lastAuthRequest();
    QCOMPARE(request->getAuthorizationServer(), std::string("https://sso.signal.test/auth"));
    // The core's own request object is filled in and handed back, so the account and domain it was
    // made for stay with it.
    request->setAccessToken(vorlane::Factory::get()->createBearerToken(token, 0));
    peer.core()->addAuthInfo(request);
    // The switchboard knows the token as one whole string. A header that was cut at a dot or lost
    // its padding would not match, and the account would never reach Ok.
    QVERIFY(peer.iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Ok; }));
}

void TestVorlaneSignalling::presenceTravelsAsPidf() {
    Cores cores;
    QVERIFY(cores.add("alice", "alice"));
    auto core = cores.peer("alice").core();
    auto account = core->getDefaultAccount();
    // Publishing is switched on in a copy of the parameters, which takes effect when the copy is
    // set on the account.
    auto params = account->getParams()->clone();
    params->enablePublish(true);
    QCOMPARE(account->setParams(params), 0);
    cores.takeTraffic();

    auto model = core->createPresenceModel();
    model->setBasicStatus(vorlane::PresenceBasicStatus::Closed);
    // The angle brackets and the ampersand have a meaning in XML, so they have to be escaped in
    // the body and come back unchanged in the published model.
    model->setActivity(vorlane::PresenceActivity::Type::Meeting, "budget <review> & more");
    model->addNote("back at 3", "en");
    account->setPresenceModel(model);
    // Read without iterating: the PUBLISH leaves while setPresenceModel() runs, and exactly one is
    // sent for the one change.
    const auto publishes = cores.traffic->messages("alice > PUBLISH");
    QCOMPARE(publishes.size(), 1u);
    QCOMPARE(publishes.front().contentType, std::string("application/pidf+xml"));
    QCOMPARE(publishes.front().header("Event"), std::string("presence"));

    // The switchboard's view comes from the PUBLISH body, so the checks below compare the model
    // after a trip through the document instead of the object set above.
    const auto published = vorlane::Switchboard::instance().getPublishedPresence(uri("alice"));
    QVERIFY(published);
    QCOMPARE(published->getBasicStatus(), vorlane::PresenceBasicStatus::Closed);
    QCOMPARE(published->getNbActivities(), 1u);
    QCOMPARE(published->getActivity()->getType(), vorlane::PresenceActivity::Type::Meeting);
    QCOMPARE(published->getActivity()->getDescription(), std::string("budget <review> & more"));
    QVERIFY(published->getNote("en"));
    QCOMPARE(published->getNote("en")->getContent(), std::string("back at 3"));
    QCOMPARE(published->getNbServices(), model->getNbServices());
    // The answer comes back to alice's core when it is iterated, hence the wait, although the
    // switchboard has stored the presence already.
    QVERIFY(cores.iterateUntil([&] { return cores.traffic->lines().contains("alice < 200 PUBLISH"); }));
}

void TestVorlaneSignalling::messagesAndSubscriptionsAreRouted() {
    Cores cores;
    QVERIFY(cores.addAliceAndBob());
    auto tester = std::make_shared<Tester>();
    auto network = vorlane::Switchboard::instance().network();
    network->attach(Tester::kId, tester);

    // A MESSAGE reaches the devices of the address; a core refuses a body that is no chat message (plain text is one).
    auto message = tester->request("MESSAGE", uri("bob"));
    message.contentType = "text/html";
    message.body = "<p>hello</p>";
    network->send(message);
    network->send(tester->request("MESSAGE", uri("nobody")));
    QVERIFY(cores.iterateUntil([&] { return tester->received().size() == 2; }));
    // The 480 for the unknown user stands first although it was asked for second: the switchboard
    // gives it during send(), while the 415 has to wait until bob's core is iterated.
    QCOMPARE(tester->summaries(), QStringList({"480 MESSAGE", "415 MESSAGE"}));
    QCOMPARE(cores.takeTraffic(), QStringList({"bob < MESSAGE", "bob > 415 MESSAGE"}));

    // A presence subscription: answered and notified by the switchboard, again at each publication.
    auto subscribe = tester->request("SUBSCRIBE", uri("alice"));
    subscribe.setHeader("Event", "presence");
    network->send(subscribe);
    // The first two entries are the answers to the messages above. The acceptance and a first
    // NOTIFY arrive during send(), before alice has published anything.
    QCOMPARE(tester->summaries().mid(2), QStringList({"200 SUBSCRIBE", "NOTIFY"}));
    auto account = cores.peer("alice").core()->getDefaultAccount();
    auto params = account->getParams()->clone();
    params->enablePublish(true);
    account->setParams(params);
    auto model = cores.peer("alice").core()->createPresenceModel();
    model->setActivity(vorlane::PresenceActivity::Type::Busy, "");
    account->setPresenceModel(model);
    const auto received = tester->received();
    // 480, 415, 200 and the first NOTIFY, then one more NOTIFY for the publication.
    QCOMPARE(received.size(), 5u);
    const auto &notify = received.back();
    QCOMPARE(notify.method, std::string("NOTIFY"));
    // The NOTIFY runs inside the subscription's dialog, but in the other direction: it goes to the
    // subscriber's contact under the same call id, and the tag the subscriber sent as its From tag
    // now stands in To.
    QCOMPARE(notify.requestUri, subscribe.contact);
    QCOMPARE(notify.callId, subscribe.callId);
    QCOMPARE(notify.toTag, subscribe.fromTag);
    QCOMPARE(notify.contentType, std::string("application/pidf+xml"));
    QVERIFY(notify.body.find("busy") != std::string::npos);
    network->detach(Tester::kId);
}

void TestVorlaneSignalling::composingIsToldAtItsPace() {
    auto clock = std::make_shared<vorlane::ManualClock>();
    Cores cores;
    // Both cores run on the same clock, so sender and receiver agree on how much time has passed.
    QVERIFY(cores.add("alice", "alice", clock));
    QVERIFY(cores.add("bob", "bob", clock));
    auto &alice = cores.peer("alice");
    auto params = alice.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(alice.core()->getDefaultAccount());
    auto room = alice.core()->createChatRoom(params, {vorlane::Address::parse(uri("bob"))});
    QVERIFY(room);
    // Bob has no room until a message arrives, so this one creates it; the listener for the
    // composing notices can be added only afterwards.
    auto first = room->createMessageFromUtf8("hello");
    first->send();
    std::shared_ptr<vorlane::ChatRoom> bobRoom;
    QVERIFY(cores.iterateUntil([&] {
        const auto rooms = cores.peer("bob").core()->getChatRooms();
        bobRoom = rooms.empty() ? nullptr : rooms.front();
        return bobRoom && first->getState() == vorlane::ChatMessage::State::DeliveredToUser;
    }));
    // Keeps the notices in the order they came, so the test can tell whether an idle notice
    // slipped in between.
    struct Composing : vorlane::ChatRoomListener {
        QList<bool> seen;
        void onIsComposingReceived(const std::shared_ptr<vorlane::ChatRoom> &,
                                   const std::shared_ptr<const vorlane::Address> &, bool composing) override {
            seen << composing;
        }
    };
    auto composing = std::make_shared<Composing>();
    bobRoom->addListener(composing);
    // The greeting went out as a MESSAGE too and would be counted among the notices below.
    cores.takeTraffic();

    // 1,426 keystrokes a tenth of a second apart, 142.6 s of typing: told at its start and every 3 s after.
    constexpr int kKeys = 1426;
    // A notice is due every 30 keys, as 30 times 100 ms make the 3 seconds. Both cores are
    // iterated at each key, so a bob who took the typing for finished between two notices would
    // show up as false.
    for (int key = 0; key < kKeys; ++key) {
        room->composeTextMessage();
        clock->advance(std::chrono::milliseconds(100));
        alice.iterate();
        cores.peer("bob").iterate();
    }
    QVERIFY(cores.iterateUntil([&] { return !composing->seen.isEmpty(); }));
    QVERIFY(!composing->seen.contains(false));
    // Idle once typing stopped for the refresh time: one notice more.
    clock->advance(std::chrono::milliseconds(3000));
    QVERIFY(cores.iterateUntil([&] { return composing->seen.endsWith(false); }));
    const int notices = int(cores.takeTraffic().filter(QStringLiteral("alice > MESSAGE")).size());
    // Integer division gives 1426 / 30 = 47, so 47 to 49 notices pass. Told at 0, 3 and so on up
    // to 141 seconds makes 48, and the idle notice makes 49; one notice per key would be far
    // above.
    QVERIFY2(notices >= kKeys / 30 && notices <= kKeys / 30 + 2, qPrintable(QString::number(notices)));
    // Typing stopped once, so its end is told once.
    QCOMPARE(composing->seen.count(false), 1);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneSignalling)
#include "tst_VorlaneSignalling.moc"
