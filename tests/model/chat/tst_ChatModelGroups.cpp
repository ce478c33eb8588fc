/*
 * Tests group and one-to-one server rooms end to end: the application's core acts through
 * ChatModel, library cores answer, and one in-process switchboard stands between them as the
 * server. Before each test the board is reset and filled and the accounts of A to D are
 * registered; afterwards everything is torn down again. Most tests let A create a room, wait until
 * the invited cores have it, attach signal spies and then compare signals, events and room state
 * on several sides. Rooms change asynchronously, so results from the other side are polled with a
 * time limit, while plain comparisons check what must hold at once. Tests of refused requests
 * replay a recorded request with another body straight into the board's network.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "framework/utils/Utils.hpp"
#include "model/chat/ChatModel.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/VorlaneRecordingNetwork.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatMessageReaction.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/MagicSearch.hpp>
#include <vorlane/SearchResult.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/ParticipantImdnState.hpp>
#include <vorlane/SipNetwork.hpp>
#include <vorlane/Switchboard.hpp>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace {

// The domain whose users init() adds to the board, so their accounts can register and be invited.
constexpr const char *kDomain = "groups.test";
// A domain for which no user is added; inviting an address here makes the creation of the room
// fail.
constexpr const char *kUnserved = "nobody.test";

std::string uri(const char *user, const char *domain = kDomain) {
    return std::string("sip:") + user + "@" + domain;
}

// Wraps the room in a new model on every call, so one room can have several models, each with
// signals of its own. Spies have to be attached to the model returned here, and the caller has to
// keep it alive while it listens.
std::shared_ptr<ChatModel> modelOf(const std::shared_ptr<vorlane::ChatRoom> &room) {
    auto model = Utils::makeQObject_ptr<ChatModel>(room);
    model->setSelf(model);
    return model;
}

// User names in the room's own participant order, which the tests compare exactly. The local user
// is not among the participants but is reached through getMe(): in a group of a, b and c, A's list
// is b, c and B's is a, c.
QStringList membersOf(const std::shared_ptr<vorlane::ChatRoom> &room) {
    QStringList members;
    for (const auto &participant : room->getParticipants())
        members << QString::fromStdString(participant->getAddress()->getUsername());
    return members;
}

// The parameters in use are not edited in place: a clone is changed and handed back with
// setParams. The address has to be the one init() registers on the board as factory, or A cannot
// create server rooms.
void enableConferenceFactory(const std::shared_ptr<vorlane::Account> &account) {
    auto params = account->getParams()->clone();
    params->setConferenceFactoryAddress(vorlane::Address::parse(uri("conference-factory")));
    account->setParams(params);
}

// A member's side: a chat model over every room its core gets, made when the room appears.
class Member : public vorlane::CoreListener {
public:
    // The state is noted before the early return, so the list is complete even for rooms already
    // known. The model and its spy are made on the first callback, ahead of the join, so
    // conferenceJoined is counted from the start. A room that is left and joined again keeps its
    // model, and with it the counts collected so far.
    void onChatRoomStateChanged(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &room,
                                vorlane::ChatRoom::State state) override {
        states.push_back(state);
        if (models.count(room))
            return;
        auto model = modelOf(room);
        joined[room] = std::make_unique<QSignalSpy>(model.get(), &ChatModel::conferenceJoined);
        models[room] = model;
    }
    // Null until the first callback. The map is ordered by pointer, so with several rooms the
    // first is not necessarily the oldest; rely on room() and model() while the member has one
    // room.
    std::shared_ptr<vorlane::ChatRoom> room() const { return models.empty() ? nullptr : models.begin()->first; }
    std::shared_ptr<ChatModel> model() const { return models.empty() ? nullptr : models.begin()->second; }

    // Owns the models, so their signals keep arriving between the steps of a test without the test
    // holding them.
    std::map<std::shared_ptr<vorlane::ChatRoom>, std::shared_ptr<ChatModel>> models;
    // Holds the same keys as models, filled in the same callback. Declared after it, the spies are
    // destroyed before the models they listen to.
    std::map<std::shared_ptr<vorlane::ChatRoom>, std::unique_ptr<QSignalSpy>> joined;
    // States of all rooms together, in order of arrival; they tell one room's history only while
    // there is a single room.
    std::vector<vorlane::ChatRoom::State> states;
};

} // namespace

// Group rooms between the application's core (A) and three library cores (B, C, D).
class TestChatModelGroups : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once and init() and cleanup() around each test slot, so no test
    // builds on the rooms of another.
    void initTestCase();
    void init();
    void cleanup();
    void groupCreatedAtEveryMember();
    void creationFailsForADomainNotServed();
    void noConferenceFactoryGivesNoRoom();
    void participantChangesReachEveryMember();
    void participantAddresses();
    void leavingTerminatesTheRoom();
    void membersSurviveRestart();
    void messagesReachEveryMember();
    void serverRefusesWhatAMemberMayNotDo();
    void removedMemberRejoins();
    void deletingAGroupLeavesItFirst();
    void ephemeralModeReachesEveryMember();
    void secureOneToOne();
    void filesAndRetractionsInAGroup();

private:
    // Null if the core makes no room. Otherwise it returns without waiting, with the room not yet
    // created on the server, so the caller can still attach spies before the first state change.
    std::shared_ptr<vorlane::ChatRoom> createGroup(const std::list<std::string> &members);
    // A's group with B and C, created and joined everywhere.
    std::shared_ptr<vorlane::ChatRoom> joinedGroup();

    // A is the application's own core from the fixture; its requests do not go into m_traffic.
    std::unique_ptr<CoreModelFixture> m_a;
    std::shared_ptr<vorlane::Account> m_aAccount;
    // Filled in step with m_members: index 0 is B, 1 is C and 2 is D in both.
    std::vector<std::unique_ptr<VorlanePeer>> m_peers;
    // One for each peer core, made from that core, and therefore cleared before m_peers.
    std::vector<std::unique_ptr<PeerIterator>> m_iterators;
    std::vector<std::shared_ptr<Member>> m_members; // B, C, D
    std::shared_ptr<VorlaneTraffic> m_traffic;      // of B, C and D
};

void TestChatModelGroups::initTestCase() {
    // The spies store signal arguments as QVariant, and the tests read them back with value<T>().
    // The argument types have to be known to the meta-object system before the first spy is made.
    qRegisterMetaType<std::shared_ptr<vorlane::ChatRoom>>();
    qRegisterMetaType<std::shared_ptr<const vorlane::EventLog>>();
    qRegisterMetaType<vorlane::ChatRoom::State>();
    qRegisterMetaType<std::shared_ptr<const vorlane::Address>>();
}

// The order matters: the board gets its users and its factory first, then the cores start, and
// their accounts register against it. Listeners are added before any room exists, so a Member sees
// a room from its first state on.
void TestChatModelGroups::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    // Far below the 5000 ms the tests wait, so a request that runs into this timeout is over well
    // within one wait.
    board.setRequestTimeoutMs(300);
    for (const char *user : {"a", "b", "c", "d"})
        board.addUser(kDomain, user, "secret");
    board.addChatConferenceFactory(uri("conference-factory"));
    m_traffic = std::make_shared<VorlaneTraffic>();
    m_a = std::make_unique<CoreModelFixture>();
    QVERIFY(m_a->isReady());
    m_aAccount = m_a->addAccount("a", kDomain, "secret");
    enableConferenceFactory(m_aAccount);
    // Collects all four accounts so that the registrations run side by side and are waited for
    // together at the end.
    std::vector<std::shared_ptr<vorlane::Account>> accounts{m_aAccount};
    for (const char *user : {"b", "c", "d"}) {
        vorlane::CoreEnvironment environment;
        // Wraps the board's network so that the peer's requests pass through and are recorded too.
        // The user name given here is the label under which tests look them up, as in "b >
        // MESSAGE".
        environment.network =
            std::make_shared<VorlaneRecordingNetwork>(board.network(), QString::fromLatin1(user), m_traffic);
        auto peer = std::make_unique<VorlanePeer>(QString(), environment);
        QVERIFY(peer->start());
        m_iterators.push_back(std::make_unique<PeerIterator>(peer->core()));
        // B, C and D get no conference factory address. They are invited to server rooms in these
        // tests; A is the one who creates them.
        accounts.push_back(peer->addAccount(user, kDomain, "secret"));
        auto member = std::make_shared<Member>();
        peer->core()->addListener(member);
        m_members.push_back(member);
        m_peers.push_back(std::move(peer));
    }
    // No test may start before all four are registered: an invitation or a forged request has to
    // meet a known device, except where a test wants the opposite.
    for (const auto &account : accounts)
        QTRY_COMPARE_WITH_TIMEOUT(account->getState(), vorlane::RegistrationState::Ok, 5000);
}

// Releases users before what they use: the members hold models and rooms of the peer cores, the
// iterators were made from those cores, and A's account belongs to the fixture's core.
void TestChatModelGroups::cleanup() {
    m_members.clear();
    m_iterators.clear();
    m_peers.clear();
    m_aAccount.reset();
    m_a.reset();
    m_traffic.reset();
}

// Invites the given addresses to a group called "Planning". The addresses are not checked here, so
// a test can pass one that the server will turn down.
std::shared_ptr<vorlane::ChatRoom> TestChatModelGroups::createGroup(const std::list<std::string> &members) {
    auto params = m_a->core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->enableGroup(true);
    params->setSubject("Planning");
    // Ties the room to the account that carries the factory address; once that address is taken
    // away, createChatRoom gives no room.
    params->setAccount(m_aAccount);
    params->getChatParams()->setBackend(vorlane::ChatRoom::Backend::ConferenceServer);
    std::list<std::shared_ptr<vorlane::Address>> addresses;
    for (const auto &member : members)
        addresses.push_back(vorlane::Address::parse(member));
    return m_a->core()->createChatRoom(params, addresses);
}

// Null either when no room was made or when it was not Created at A, B and C within 5 seconds, so
// callers check the result first. Models made afterwards start with empty spies: the signals of
// the creation itself are already past.
std::shared_ptr<vorlane::ChatRoom> TestChatModelGroups::joinedGroup() {
    auto room = createGroup({uri("b"), uri("c")});
    if (!room)
        return nullptr;
    const bool joined = TestWait::until(
        [&] {
            // A member's room() is null until its core hears of the group. The && order tests that
            // before the state is read, so the condition can be polled from the first moment.
            return room->getState() == vorlane::ChatRoom::State::Created && m_members[0]->room() &&
                   m_members[1]->room() && m_members[0]->room()->getState() == vorlane::ChatRoom::State::Created &&
                   m_members[1]->room()->getState() == vorlane::ChatRoom::State::Created;
        },
        5000);
    return joined ? room : nullptr;
}

void TestChatModelGroups::groupCreatedAtEveryMember() {
    auto room = createGroup({uri("b"), uri("c")});
    QVERIFY(room);
    // Readable at once, before any callback.
    QCOMPARE(room->getState(), vorlane::ChatRoom::State::Instantiated);
    QCOMPARE(room->getCapabilities(), 68u);
    QCOMPARE(room->getSubject(), std::string("Planning"));
    QCOMPARE(membersOf(room), (QStringList{"b", "c"}));
    QVERIFY(room->getMe() && room->getMe()->isAdmin());
    // Made while the room is still Instantiated and before events are processed, so the spies
    // below miss nothing that follows.
    auto model = modelOf(room);
    QCOMPARE(model->getTitle(), QStringLiteral("Planning"));
    QSignalSpy states(model.get(), &ChatModel::stateChanged);
    QSignalSpy joined(model.get(), &ChatModel::conferenceJoined);

    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 5000);
    // Exactly two changes: Instantiated was reached before the model existed and is not signalled
    // again.
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(0).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::CreationPending);
    QCOMPARE(states.at(1).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::Created);
    // Argument 0 of these signals is the room; what the signal reports, here the event, is
    // argument 1.
    QCOMPARE(joined.at(0).at(1).value<std::shared_ptr<const vorlane::EventLog>>()->getType(),
             vorlane::EventLog::Type::ConferenceCreated);

    // Member index and the participants it should see: B (0) sees a and c, C (1) sees a and b.
    // Nobody finds their own name in the list.
    const QList<QPair<int, QStringList>> expected{{0, {"a", "c"}}, {1, {"a", "b"}}};
    for (const auto &[index, others] : expected) {
        const auto &member = m_members[size_t(index)];
        // room() comes first because joined is filled together with it; before that, begin() would
        // have nothing to point at.
        QTRY_VERIFY_WITH_TIMEOUT(member->room() && member->joined.begin()->second->count() == 1, 5000);
        auto memberRoom = member->room();
        // An invited member goes from Instantiated straight to Created. CreationPending is seen at
        // A, which asked for the room.
        QCOMPARE(member->states,
                 (std::vector{vorlane::ChatRoom::State::Instantiated, vorlane::ChatRoom::State::Created}));
        QCOMPARE(memberRoom->getPeerAddress()->asStringUriOnly(), room->getPeerAddress()->asStringUriOnly());
        QCOMPARE(memberRoom->getSubject(), std::string("Planning"));
        QCOMPARE(memberRoom->getCapabilities(), 68u);
        QCOMPARE(membersOf(memberRoom), others);
        QVERIFY(memberRoom->getMe() && !memberRoom->getMe()->isAdmin());
        // One event so far, that of joining the group.
        QCOMPARE(memberRoom->getHistoryEventsSize(), 1);
    }
    // D was not invited. This is checked after B and C have joined, when a stray invitation would
    // have had time to show.
    QVERIFY(m_members[2]->models.empty());
}

// One address that is not served is enough to fail the whole group, although B is valid.
// createGroup() still returns a room; the failure arrives later as a state change, and
// conferenceJoined is not emitted.
void TestChatModelGroups::creationFailsForADomainNotServed() {
    auto room = createGroup({uri("b"), uri("someone", kUnserved)});
    QVERIFY(room);
    auto model = modelOf(room);
    QSignalSpy states(model.get(), &ChatModel::stateChanged);
    QSignalSpy joined(model.get(), &ChatModel::conferenceJoined);
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, 5000);
    QCOMPARE(states.at(0).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::CreationPending);
    QCOMPARE(states.at(1).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::CreationFailed);
    QCOMPARE(joined.count(), 0);
}

// Takes back what init() set up. Unlike an address that cannot be served, a missing factory shows
// at once: createChatRoom itself gives null and there is no room whose state could be watched. The
// next test gets a new account from init().
void TestChatModelGroups::noConferenceFactoryGivesNoRoom() {
    auto params = m_aAccount->getParams()->clone();
    params->setConferenceFactoryAddress(nullptr);
    m_aAccount->setParams(params);
    QVERIFY(!createGroup({uri("b"), uri("c")}));
}

// Walks one group through adding, removing, promoting and renaming, and checks each step from
// every side. The steps build on each other: spies are not cleared, so a count of 1 also shows
// that earlier steps did not raise that signal.
void TestChatModelGroups::participantChangesReachEveryMember() {
    auto room = joinedGroup();
    QVERIFY(room);
    auto model = modelOf(room);
    auto &b = *m_members[0];
    auto &c = *m_members[1];
    auto &d = *m_members[2];
    struct Spies {
        std::shared_ptr<vorlane::ChatRoom> room;
        std::unique_ptr<QSignalSpy> added, removed, admin, subject;
        // The lists as they were inside the signal handler. Reading the room after the wait could
        // not tell whether it was updated before or after the signal.
        QStringList membersAtAdded, membersAtRemoved;
    };
    // Held by pointer because the connected lambdas keep the address of their Spies, while the
    // vector grows again once D has joined.
    std::vector<std::unique_ptr<Spies>> spies;
    const auto watch = [&](const std::shared_ptr<ChatModel> &m, const std::shared_ptr<vorlane::ChatRoom> &r) {
        auto s = std::make_unique<Spies>();
        auto *raw = s.get();
        s->room = r;
        s->added = std::make_unique<QSignalSpy>(m.get(), &ChatModel::participantAdded);
        s->removed = std::make_unique<QSignalSpy>(m.get(), &ChatModel::participantRemoved);
        s->admin = std::make_unique<QSignalSpy>(m.get(), &ChatModel::participantAdminStatusChanged);
        s->subject = std::make_unique<QSignalSpy>(m.get(), &ChatModel::subjectChanged);
        // The participants are already updated when the signals fire.
        QObject::connect(m.get(), &ChatModel::participantAdded, m.get(),
                         [raw] { raw->membersAtAdded = membersOf(raw->room); });
        QObject::connect(m.get(), &ChatModel::participantRemoved, m.get(),
                         [raw] { raw->membersAtRemoved = membersOf(raw->room); });
        spies.push_back(std::move(s));
    };
    // The order of the watch calls fixes the indices used below: 0 is A, 1 is B, 2 is C, and D
    // becomes 3 after joining.
    watch(model, room);
    watch(b.model(), b.room());
    watch(c.model(), c.room());

    // D joins.
    QVERIFY(room->addParticipants({vorlane::Address::parse(uri("d"))}));
    // All three present members, A included, get one event that names d and already find d in
    // their list.
    for (const auto &s : spies) {
        QTRY_COMPARE_WITH_TIMEOUT(s->added->count(), 1, 5000);
        const auto event = s->added->at(0).at(1).value<std::shared_ptr<const vorlane::EventLog>>();
        QCOMPARE(event->getType(), vorlane::EventLog::Type::ConferenceParticipantAdded);
        QCOMPARE(event->getParticipantAddress()->getUsername(), std::string("d"));
        QVERIFY(s->membersAtAdded.contains("d"));
    }
    // D is watched only after its room is Created, so its spies start at zero and count just the
    // later steps.
    QTRY_VERIFY_WITH_TIMEOUT(d.room() && d.room()->getState() == vorlane::ChatRoom::State::Created, 5000);
    QCOMPARE(membersOf(d.room()), (QStringList{"a", "b", "c"}));
    watch(d.model(), d.room());

    // C is removed: every remaining member hears it, C's room turns read-only.
    QSignalSpy cLeft(c.model().get(), &ChatModel::conferenceLeft);
    model->removeParticipant(QString::fromStdString(uri("c")));
    // Index 2 is skipped here and in the loops below: C is the one removed, and its side shows as
    // conferenceLeft and a terminated, read-only room.
    for (size_t i : {size_t(0), size_t(1), size_t(3)}) {
        QTRY_COMPARE_WITH_TIMEOUT(spies[i]->removed->count(), 1, 5000);
        QCOMPARE(spies[i]->removed->at(0).at(1).value<std::shared_ptr<const vorlane::EventLog>>()->getType(),
                 vorlane::EventLog::Type::ConferenceParticipantRemoved);
        QVERIFY(!spies[i]->membersAtRemoved.contains("c"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(cLeft.count(), 1, 5000);
    QVERIFY(c.room()->isReadOnly());
    QCOMPARE(c.room()->getState(), vorlane::ChatRoom::State::Terminated);

    // B becomes admin.
    model->toggleParticipantAdminStatus(QString::fromStdString(uri("b")));
    // B was no admin, so the toggle makes it one and the event is the "set" kind.
    for (size_t i : {size_t(0), size_t(1), size_t(3)}) {
        QTRY_COMPARE_WITH_TIMEOUT(spies[i]->admin->count(), 1, 5000);
        QCOMPARE(spies[i]->admin->at(0).at(1).value<std::shared_ptr<const vorlane::EventLog>>()->getType(),
                 vorlane::EventLog::Type::ConferenceParticipantSetAdmin);
    }
    // The new status shows both at B itself and in A's list, where b comes first: after C's
    // removal A sees b, d.
    QVERIFY(b.room()->getMe()->isAdmin());
    QVERIFY(room->getParticipants().front()->isAdmin());

    // A subject change shows on every member still in the room; C no longer hears of the room.
    model->setSubject(QStringLiteral("Launch"));
    for (size_t i : {size_t(0), size_t(1), size_t(3)}) {
        QTRY_COMPARE_WITH_TIMEOUT(spies[i]->subject->count(), 1, 5000);
        const auto event = spies[i]->subject->at(0).at(1).value<std::shared_ptr<const vorlane::EventLog>>();
        QCOMPARE(event->getSubject(), std::string("Launch"));
        QCOMPARE(spies[i]->room->getSubject(), std::string("Launch"));
    }
    // C's room keeps the subject it had at the time of the removal.
    QCOMPARE(c.room()->getSubject(), std::string("Planning"));

    // The new admin B may change the subject too; C, removed, may no longer.
    b.model()->setSubject(QStringLiteral("Launch day"));
    QTRY_COMPARE_WITH_TIMEOUT(room->getSubject(), std::string("Launch day"), 5000);
    // Called on the room itself rather than through the model. The unchanged subject is checked
    // without a wait because the call must not even alter C's local copy.
    c.room()->setSubject("Hijack");
    QCOMPARE(c.room()->getSubject(), std::string("Planning"));
}

// setParticipantAddresses takes the whole wanted list; the difference to the present members
// decides who is added and who is removed. Argument 1 of participantAddressesChanged tells whether
// all of it succeeded.
void TestChatModelGroups::participantAddresses() {
    auto room = joinedGroup();
    QVERIFY(room);
    auto model = modelOf(room);
    QSignalSpy changed(model.get(), &ChatModel::participantAddressesChanged);
    QSignalSpy added(model.get(), &ChatModel::participantAdded);

    // The same set, in another order and with duplicates and the user's own address: nothing happens.
    model->setParticipantAddresses({QString::fromStdString(uri("c")), QString::fromStdString(uri("b")),
                                    QString::fromStdString(uri("c")), QString::fromStdString(uri("a"))});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(membersOf(room), (QStringList{"b", "c"}));

    // One new valid and one unparsable address: the valid one joins.
    model->setParticipantAddresses({QString::fromStdString(uri("b")), QString::fromStdString(uri("c")),
                                    QString::fromStdString(uri("d")), QStringLiteral("sip:@@not an address")});
    // Signal and member list are there when the call returns; the added event and D's own room are
    // waited for.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toBool(), true);
    QCOMPARE(membersOf(room), (QStringList{"b", "c", "d"}));
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(m_members[2]->room(), 5000);

    // The server refuses one addition: the change is reported as failed and the others stand.
    vorlane::Switchboard::instance().setGroupAdditionRefused(uri("e"), true);
    // Against the present b, c, d this list means removing c and adding e. The removal stands, e
    // is refused, and so b, d remain and the result is false.
    model->setParticipantAddresses({QString::fromStdString(uri("b")), QString::fromStdString(uri("d")),
                                    QString::fromStdString(uri("e"))});
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(1).toBool(), false);
    QCOMPARE(membersOf(room), (QStringList{"b", "d"}));
    // The board is one instance shared by all tests of the process, so the refusal is lifted again
    // here.
    vorlane::Switchboard::instance().setGroupAdditionRefused(uri("e"), false);
}

void TestChatModelGroups::leavingTerminatesTheRoom() {
    auto room = joinedGroup();
    QVERIFY(room);
    auto model = modelOf(room);
    // Attached after the group is complete, so the two states counted below both come from
    // leaving.
    QSignalSpy states(model.get(), &ChatModel::stateChanged);
    QSignalSpy events(model.get(), &ChatModel::newEvent);
    QSignalSpy bRemoved(m_members[0]->model().get(), &ChatModel::participantRemoved);
    model->leave();
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, 5000);
    QCOMPARE(states.at(0).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::TerminationPending);
    QCOMPARE(states.at(1).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::Terminated);
    QVERIFY(room->isReadOnly());
    // Needs no wait of its own: the termination event has been reported by the time the Terminated
    // state is seen.
    QCOMPARE(events.count(), 1);
    QCOMPARE(events.at(0).at(1).value<std::shared_ptr<const vorlane::EventLog>>()->getType(),
             vorlane::EventLog::Type::ConferenceTerminated);
    // The range counts from the newest event, so 0 to 1 yields the latest one alone.
    const auto newest = room->getHistoryRangeEvents(0, 1);
    QCOMPARE(newest.size(), size_t(1));
    QCOMPARE(newest.front()->getType(), vorlane::EventLog::Type::ConferenceTerminated);
    QTRY_COMPARE_WITH_TIMEOUT(bRemoved.count(), 1, 5000);
    QCOMPARE(membersOf(m_members[0]->room()), (QStringList{"c"}));
    // The group keeps an admin: B, its longest member, takes over, and C hears it.
    QTRY_VERIFY_WITH_TIMEOUT(m_members[0]->room()->getMe()->isAdmin(), 5000);
    // With A gone, b is the one participant left in C's list, so front() is B.
    QTRY_VERIFY_WITH_TIMEOUT(m_members[1]->room()->getParticipants().front()->isAdmin(), 5000);
    QCOMPARE(m_members[1]->room()->getParticipants().front()->getAddress()->getUsername(), std::string("b"));
}

// Uses a fifth core, e, that keeps its data in a folder, and starts it twice on that folder. The
// second start shows what of a group is stored: state, members, admin flags, subject and events.
void TestChatModelGroups::membersSurviveRestart() {
    // Declared first so that the folder outlives both cores; QTemporaryDir deletes it when it goes
    // out of scope.
    QTemporaryDir keep;
    // init() adds a to d only, so e must be made known to the board before its account can
    // register.
    vorlane::Switchboard::instance().addUser(kDomain, "e", "secret");
    std::string roomAddress;
    {
        VorlanePeer e(keep.path());
        QVERIFY(e.start());
        PeerIterator iterator(e.core());
        auto account = e.addAccount("e", kDomain, "secret");
        auto member = std::make_shared<Member>();
        e.core()->addListener(member);
        QTRY_COMPARE_WITH_TIMEOUT(account->getState(), vorlane::RegistrationState::Ok, 5000);
        // joinedGroup() does not fit, as it waits for B and C. The two waits below do its work for
        // A and e.
        auto room = createGroup({uri("b"), uri("e")});
        QVERIFY(room);
        QTRY_VERIFY_WITH_TIMEOUT(member->room() && member->room()->getState() == vorlane::ChatRoom::State::Created,
                                 5000);
        QTRY_COMPARE_WITH_TIMEOUT(room->getState(), vorlane::ChatRoom::State::Created, 5000);
        // Participants stand in the order they were invited, b then e, so back() is e. The room
        // has to be Created before its members can be changed.
        room->setParticipantAdminStatus(room->getParticipants().back(), true);
        QTRY_VERIFY_WITH_TIMEOUT(member->room()->getMe()->isAdmin(), 5000);
        // Copied as text because e's room objects go away with the block.
        roomAddress = room->getPeerAddress()->asStringUriOnly();
        e.iterate();
    }
    // No account is added and no iterator runs this time, so what is compared below has to come
    // from the folder.
    VorlanePeer e(keep.path());
    QVERIFY(e.start());
    const auto rooms = e.core()->getChatRooms();
    QCOMPARE(int(rooms.size()), 1);
    const auto &room = rooms.front();
    QCOMPARE(room->getPeerAddress()->asStringUriOnly(), roomAddress);
    QCOMPARE(room->getState(), vorlane::ChatRoom::State::Created);
    QCOMPARE(room->getCapabilities(), 68u);
    QCOMPARE(membersOf(room), (QStringList{"a", "b"}));
    QVERIFY(room->getParticipants().front()->isAdmin());
    QVERIFY(room->getMe() && room->getMe()->isAdmin());
    QCOMPARE(room->getSubject(), std::string("Planning"));
    // The room events keep their participant.
    const auto events = room->getHistoryEvents(0);
    // Joining and the admin change. The list runs from old to new, so back() is the later admin
    // change.
    QCOMPARE(int(events.size()), 2);
    QCOMPARE(events.back()->getType(), vorlane::EventLog::Type::ConferenceParticipantSetAdmin);
    QCOMPARE(events.back()->getParticipantAddress()->getUsername(), std::string("e"));
}

// Follows one message from composing through delivery to reading, then an answer and a reaction,
// comparing what sender and recipients hold.
void TestChatModelGroups::messagesReachEveryMember() {
    auto room = joinedGroup();
    QVERIFY(room);
    auto model = modelOf(room);
    auto &b = *m_members[0];
    auto &c = *m_members[1];
    // Gives an empty text while the room has no message, so it can be polled before the first one
    // arrives.
    const auto lastText = [](const std::shared_ptr<vorlane::ChatRoom> &r) {
        auto last = r->getLastMessageInHistory();
        return last ? QString::fromStdString(last->getUtf8Text()) : QString();
    };
    // Counts recipients whose receipt stands at exactly this state. A recipient who moves on
    // leaves the old count: after sending it is 2 delivered, after B reads 1 delivered and 1
    // displayed, after C reads 2 displayed.
    const auto count = [](const std::shared_ptr<vorlane::ChatMessage> &m, vorlane::ChatMessage::State state) {
        return int(m->getParticipantsByImdnState(state).size());
    };

    // A writes: B and C receive it from A; once both have it, it is delivered to the users.
    QSignalSpy bComposing(b.model().get(), &ChatModel::isComposingReceived);
    model->compose();
    QTRY_COMPARE_WITH_TIMEOUT(bComposing.count(), 1, 5000);
    QCOMPARE(bComposing.at(0).at(1).value<std::shared_ptr<const vorlane::Address>>()->getUsername(), std::string("a"));
    QCOMPARE(bComposing.at(0).at(2).toBool(), true);
    auto message = model->createTextMessageFromText(QStringLiteral("Hello team"));
    message->send();
    QTRY_COMPARE_WITH_TIMEOUT(lastText(b.room()), QStringLiteral("Hello team"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(lastText(c.room()), QStringLiteral("Hello team"), 5000);
    QCOMPARE(b.room()->getLastMessageInHistory()->getFromAddress()->getUsername(), std::string("a"));
    QVERIFY(!b.room()->getLastMessageInHistory()->isOutgoing());
    QCOMPARE(b.room()->getUnreadMessagesCount(), 1);
    // The message ends A's composing at B: the second signal carries false without any further
    // call by A.
    QTRY_COMPARE_WITH_TIMEOUT(bComposing.count(), 2, 5000);
    QCOMPARE(bComposing.at(1).at(2).toBool(), false);
    // The state of the message as a whole follows the slowest recipient, so it changes when the
    // last one has caught up.
    QTRY_COMPARE_WITH_TIMEOUT(message->getState(), vorlane::ChatMessage::State::DeliveredToUser, 5000);
    QCOMPARE(count(message, vorlane::ChatMessage::State::DeliveredToUser), 2);

    // Displayed only once every recipient read it.
    b.room()->markAsRead();
    QTRY_COMPARE_WITH_TIMEOUT(count(message, vorlane::ChatMessage::State::Displayed), 1, 5000);
    // B has read it and C has not, so the message itself must still be at the earlier state.
    QCOMPARE(message->getState(), vorlane::ChatMessage::State::DeliveredToUser);
    QCOMPARE(count(message, vorlane::ChatMessage::State::DeliveredToUser), 1);
    c.room()->markAsRead();
    QTRY_COMPARE_WITH_TIMEOUT(message->getState(), vorlane::ChatMessage::State::Displayed, 5000);
    QCOMPARE(count(message, vorlane::ChatMessage::State::Displayed), 2);
    // Each receipt is the room's member object of its recipient, with the time it was reached.
    QStringList readers;
    const auto members = room->getParticipants();
    for (const auto &receipt : message->getParticipantsByImdnState(vorlane::ChatMessage::State::Displayed)) {
        QVERIFY(receipt->getParticipant());
        // Compares pointers: the receipt must refer to the very object in the room's participant
        // list, not to an equal copy.
        QVERIFY(std::find(members.begin(), members.end(), receipt->getParticipant()) != members.end());
        QVERIFY(receipt->getStateChangeTime() > 0);
        readers << QString::fromStdString(receipt->getParticipant()->getAddress()->getUsername());
    }
    // The order of the receipts is not part of what is tested, so the names are sorted before
    // comparing.
    readers.sort();
    QCOMPARE(readers, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));

    // B answers: A and C get it from B; a reaction of C reaches the others.
    auto answer = b.room()->createMessageFromUtf8("Hi A");
    answer->send();
    QTRY_COMPARE_WITH_TIMEOUT(lastText(room), QStringLiteral("Hi A"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(lastText(c.room()), QStringLiteral("Hi A"), 5000);
    QCOMPARE(room->getLastMessageInHistory()->getFromAddress()->getUsername(), std::string("b"));
    QCOMPARE(c.room()->getLastMessageInHistory()->getFromAddress()->getUsername(), std::string("b"));
    // C reacts on its own copy. The reaction has to find its way to B's original and to A's copy,
    // which are different objects.
    c.room()->getLastMessageInHistory()->createReaction("👍")->send();
    QTRY_COMPARE_WITH_TIMEOUT(int(answer->getReactions().size()), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(int(room->getLastMessageInHistory()->getReactions().size()), 1, 5000);
    QCOMPARE(answer->getReactions().front()->getFromAddress()->getUsername(), std::string("c"));
}

// Checks the rules at the server rather than in the client library. B's core would stop such
// changes itself, so the test takes a request B really sent, replaces the body and hands it to the
// board's network directly.
void TestChatModelGroups::serverRefusesWhatAMemberMayNotDo() {
    auto room = joinedGroup();
    QVERIFY(room);
    auto &b = *m_members[0];
    auto &c = *m_members[1];
    // C serves as the observer: whatever the server let through would be passed on to it.
    QSignalSpy cSubject(c.model().get(), &ChatModel::subjectChanged);
    QSignalSpy cAdded(c.model().get(), &ChatModel::participantAdded);

    // B, no admin, sends room changes past its own checks, from its registered device.
    b.model()->compose();
    // Composing is just a way to make B send a genuine MESSAGE to the room, which then serves as a
    // template.
    QTRY_VERIFY_WITH_TIMEOUT(!m_traffic->messages(QStringLiteral("b > MESSAGE")).empty(), 5000);
    const auto sent = m_traffic->messages(QStringLiteral("b > MESSAGE")).back();
    // Confirms that the template goes to the room's address on the server and not to a single
    // member.
    QCOMPARE(QString::fromStdString(sent.requestUri),
             QString::fromStdString(room->getPeerAddress()->asStringUriOnly()));
    // Starts from the recorded request each time, so sender and target stay B's real ones, and
    // adds "kind": "room" to the given change. It is sent on the network beneath the recorder,
    // past B's core.
    const auto forge = [&](const QJsonObject &change) {
        auto request = sent;
        request.vias.front().branch += "-forged";
        request.callId += "-forged";
        QJsonObject object = change;
        object[QStringLiteral("kind")] = QStringLiteral("room");
        request.body = QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
        vorlane::Switchboard::instance().network()->send(request);
    };
    // The three changes match three checks at the end: C's subject, no added participant and no
    // room at D, and B still without admin rights.
    forge({{QStringLiteral("op"), QStringLiteral("subject")}, {QStringLiteral("subject"), QStringLiteral("Hijack")}});
    forge(
        {{QStringLiteral("op"), QStringLiteral("add")}, {QStringLiteral("address"), QString::fromStdString(uri("d"))}});
    forge({{QStringLiteral("op"), QStringLiteral("admin")},
           {QStringLiteral("address"), QString::fromStdString(uri("b"))},
           {QStringLiteral("admin"), true}});
    // The same from a device that is not registered.
    auto stranger = sent;
    // The From header names A, who is admin, but the request comes from a device the board has no
    // registration for. The claimed name alone must not be enough.
    stranger.vias.front().sender = "stranger";
    stranger.from = "<" + uri("a") + ">";
    stranger.body = R"({"kind":"room","op":"subject","subject":"Stranger"})";
    vorlane::Switchboard::instance().network()->send(stranger);

    // A's change comes after them and is the only one C sees.
    room->setSubject("Agreed");
    // Refused requests leave nothing to wait for, so A's permitted change marks the end. When it
    // arrives as the first and only subject change at C, the requests sent before it have had no
    // effect.
    QTRY_COMPARE_WITH_TIMEOUT(cSubject.count(), 1, 5000);
    QCOMPARE(c.room()->getSubject(), std::string("Agreed"));
    QCOMPARE(cAdded.count(), 0);
    QVERIFY(m_members[2]->models.empty());
    // C's list is a, b, so back() is B.
    QCOMPARE(c.room()->getParticipants().back()->getAddress()->getUsername(), std::string("b"));
    QVERIFY(!c.room()->getParticipants().back()->isAdmin());
    QCOMPARE(membersOf(room), (QStringList{"b", "c"}));
}

// Removal must not use up the room: when C is invited again, the same room object comes back to
// life with its old history.
void TestChatModelGroups::removedMemberRejoins() {
    auto room = joinedGroup();
    QVERIFY(room);
    auto model = modelOf(room);
    auto &c = *m_members[1];
    model->removeParticipant(QString::fromStdString(uri("c")));
    QTRY_VERIFY_WITH_TIMEOUT(c.room()->isReadOnly(), 5000);
    // Read after the removal has arrived, so that event is already included and the return
    // accounts for exactly one more.
    const int historyBefore = c.room()->getHistoryEventsSize();
    QSignalSpy cStates(c.model().get(), &ChatModel::stateChanged);
    QSignalSpy cJoined(c.model().get(), &ChatModel::conferenceJoined);

    QVERIFY(room->addParticipants({vorlane::Address::parse(uri("c"))}));
    QTRY_COMPARE_WITH_TIMEOUT(cJoined.count(), 1, 5000);
    // The same room, writable again, its history going on.
    QCOMPARE(c.models.size(), size_t(1));
    // A single change, from Terminated directly to Created. A new room object would have started
    // at Instantiated and got a second entry in C's models.
    QCOMPARE(cStates.count(), 1);
    QCOMPARE(cStates.at(0).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::Created);
    QVERIFY(!c.room()->isReadOnly());
    QCOMPARE(membersOf(c.room()), (QStringList{"a", "b"}));
    QCOMPARE(c.room()->getHistoryEventsSize(), historyBefore + 1);
    // Shows that C really receives again, and does not merely look like a member.
    model->createTextMessageFromText(QStringLiteral("Welcome back"))->send();
    QTRY_VERIFY_WITH_TIMEOUT(c.room()->getLastMessageInHistory() &&
                                 c.room()->getLastMessageInHistory()->getUtf8Text() == "Welcome back",
                             5000);
}

// Deleting a group has two halves: the room disappears from B's lists and loses its history at
// once, while leaving it on the server, and with it the Deleted state, follows later.
void TestChatModelGroups::deletingAGroupLeavesItFirst() {
    auto room = joinedGroup();
    QVERIFY(room);
    auto model = modelOf(room);
    auto &b = *m_members[0];
    QSignalSpy removed(model.get(), &ChatModel::participantRemoved);
    QSignalSpy bStates(b.model().get(), &ChatModel::stateChanged);
    // Keeps the room object alive for the checks below, after the core has dropped it from its
    // list.
    auto bRoom = b.room();
    auto bCore = m_peers[0]->core();

    bCore->deleteChatRoom(bRoom);
    QCOMPARE(bRoom->getHistoryEventsSize(), 0);
    QVERIFY(bCore->getChatRooms().empty());
    QVERIFY(m_peers[0]->core()->getDefaultAccount()->filterChatRooms("").empty());
    QTRY_COMPARE_WITH_TIMEOUT(bStates.count(), 1, 5000);
    // The one state signalled is Deleted; the steps seen when leaving a room normally do not show
    // up here.
    QCOMPARE(bStates.at(0).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::Deleted);
    // A learns of it as an ordinary removal of b, which proves that B left the group and did not
    // just forget it.
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 5000);
    QCOMPARE(
        removed.at(0).at(1).value<std::shared_ptr<const vorlane::EventLog>>()->getParticipantAddress()->getUsername(),
        std::string("b"));
    QCOMPARE(membersOf(room), (QStringList{"c"}));
}

void TestChatModelGroups::ephemeralModeReachesEveryMember() {
    auto room = joinedGroup();
    QVERIFY(room);
    auto model = modelOf(room);
    struct Watch {
        std::shared_ptr<vorlane::ChatRoom> room;
        // A shared list, because the Watch is copied into the vector while the connected lambda
        // goes on writing to it. Both have to see the same entries.
        std::shared_ptr<QList<int>> types = std::make_shared<QList<int>>();
    };
    std::vector<Watch> watches;
    for (const auto &[r, m] : std::vector<std::pair<std::shared_ptr<vorlane::ChatRoom>, std::shared_ptr<ChatModel>>>{
             {room, model},
             {m_members[0]->room(), m_members[0]->model()},
             {m_members[1]->room(), m_members[1]->model()}}) {
        Watch watch{r};
        // Records the event types as numbers in order of arrival, so order and count are compared
        // in one step.
        connect(m.get(), &ChatModel::ephemeralEvent, this,
                [types = watch.types](const std::shared_ptr<vorlane::ChatRoom> &,
                                      const std::shared_ptr<const vorlane::EventLog> &event) {
                    *types << int(event->getType());
                });
        watches.push_back(watch);
    }

    model->setEphemeralLifetime(3600);
    // Setting a lifetime also turns the mode on. It takes two events, and A, who made the change,
    // gets the same two as the others.
    for (const auto &watch : watches) {
        QTRY_COMPARE_WITH_TIMEOUT(*watch.types, (QList<int>{15, 14}), 5000);
        QVERIFY(watch.room->ephemeralEnabled());
        QCOMPARE(watch.room->getEphemeralLifetime(), 3600L);
    }
    // A member changes it for the room too.
    m_members[1]->model()->setEphemeralLifetime(0);
    for (const auto &watch : watches) {
        // The lists are not cleared, so the first two entries are still there and the change to 0
        // adds one. C is no admin and may still make it, unlike a change of the subject.
        QTRY_COMPARE_WITH_TIMEOUT(*watch.types, (QList<int>{15, 14, 16}), 5000);
        QVERIFY(!watch.room->ephemeralEnabled());
    }
}

void TestChatModelGroups::secureOneToOne() {
    // The same parameters serve for creating and for searching. With group set to false they
    // describe a one-to-one room on the same server backend.
    const auto paramsOf = [](const std::shared_ptr<vorlane::Core> &core, bool group) {
        auto params = core->createConferenceParams(nullptr);
        params->enableChat(true);
        params->enableGroup(group);
        params->getChatParams()->setBackend(vorlane::ChatRoom::Backend::ConferenceServer);
        return params;
    };
    auto params = paramsOf(m_a->core(), false);
    params->setAccount(m_aAccount);
    // One participant exactly.
    QVERIFY(
        !m_a->core()->createChatRoom(params, {vorlane::Address::parse(uri("b")), vorlane::Address::parse(uri("c"))}));
    auto room = m_a->core()->createChatRoom(params, {vorlane::Address::parse(uri("b"))});
    QVERIFY(room);
    QCOMPARE(room->getCapabilities(), 100u);
    auto &b = *m_members[0];
    // A one-to-one room is set up through the server like a group, so both ends have to be waited
    // for.
    QTRY_VERIFY_WITH_TIMEOUT(room->getState() == vorlane::ChatRoom::State::Created && b.room() &&
                                 b.room()->getState() == vorlane::ChatRoom::State::Created,
                             5000);
    QCOMPARE(b.room()->getCapabilities(), 100u);
    // Without a subject the title is the other person's name, and so differs between the two ends.
    QCOMPARE(modelOf(room)->getTitle(), QStringLiteral("b"));
    QCOMPARE(modelOf(b.room())->getTitle(), QStringLiteral("a"));

    // Both ends find it again; a group search or another peer does not.
    QCOMPARE(m_a->core()->searchChatRoom(params, nullptr, nullptr, {vorlane::Address::parse(uri("b"))}), room);
    // B did not create the room and names its own address as the local one, with a as the other
    // side. It has to get the room it was invited to.
    QCOMPARE(m_peers[0]->core()->searchChatRoom(paramsOf(m_peers[0]->core(), false), vorlane::Address::parse(uri("b")),
                                                nullptr, {vorlane::Address::parse(uri("a"))}),
             b.room());
    // The same two people, but asked for as a group: the kind of room is part of the search.
    QVERIFY(!m_a->core()->searchChatRoom(paramsOf(m_a->core(), true), vorlane::Address::parse(uri("a")), nullptr,
                                         {vorlane::Address::parse(uri("b"))}));
    QVERIFY(!m_a->core()->searchChatRoom(params, nullptr, nullptr, {vorlane::Address::parse(uri("c"))}));


    // Messages go through the server; nobody joins a one-to-one room.
    room->createMessageFromUtf8("Just us")->send();
    QTRY_VERIFY_WITH_TIMEOUT(
        b.room()->getLastMessageInHistory() && b.room()->getLastMessageInHistory()->getUtf8Text() == "Just us", 5000);
    // Refused at once by the return value, since a one-to-one room has a fixed pair of members.
    QVERIFY(!room->addParticipants({vorlane::Address::parse(uri("c"))}));

    // Searched among the conversations, b finds the person of the one-to-one room, never a group's own address.
    QVERIFY(joinedGroup());
    // B now has two conversations, the one-to-one room with A and a group, and the search runs
    // over its chat rooms.
    auto search = m_peers[0]->core()->createMagicSearch();
    search->setLimitedSearch(false);
    search->getContactsListAsync("", "", int(vorlane::MagicSearch::Source::ChatRooms),
                                 vorlane::MagicSearch::Aggregation::None);
    QStringList found;
    QVERIFY(TestWait::until(
        [&] {
            // The poll runs several times, so the names of the previous round are dropped before
            // reading the results again.
            found.clear();
            for (const auto &result : search->getLastSearch())
                if (const auto address = result->getAddress())
                    found << QString::fromStdString(address->asStringUriOnly());
            return !found.isEmpty();
        },
        5000));
    // Exactly one hit: the group contributes neither its own address nor its member C.
    QCOMPARE(found, QStringList{QString::fromStdString(uri("a"))});
}

// Covers two things a server has to pass on faithfully: a file with its name and true sender, and
// a retraction, which counts only when it comes from the author of the message.
void TestChatModelGroups::filesAndRetractionsInAGroup() {
    auto room = joinedGroup();
    QVERIFY(room);
    auto &b = *m_members[0];
    auto &c = *m_members[1];
    const auto last = [](const std::shared_ptr<vorlane::ChatRoom> &r) { return r->getLastMessageInHistory(); };

    // A file from B reaches A and C as a file transfer of the same name.
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("agenda.txt"));
    // The file is written and closed before the content refers to it, so the whole text is on disk
    // when the message is sent.
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("agenda");
    file.close();
    auto content = m_peers[0]->core()->createContent();
    content->setType("text");
    content->setSubtype("plain");
    content->setName("agenda.txt");
    content->setFilePath(source.toStdString());
    auto withFile = b.room()->createEmptyMessage();
    withFile->addFileContent(content);
    withFile->send();
    for (const auto &r : {room, c.room()}) {
        // Tests for a message before asking for its file information, as the room may still be
        // empty at the first polls.
        QTRY_VERIFY_WITH_TIMEOUT(last(r) && last(r)->getFileTransferInformation(), 5000);
        QCOMPARE(last(r)->getFileTransferInformation()->getName(), std::string("agenda.txt"));
        QVERIFY(last(r)->getFileTransferInformation()->isFileTransfer());
        QCOMPARE(last(r)->getFromAddress()->getUsername(), std::string("b"));
    }

    // C claims to retract B's message through the server: nobody takes it.
    auto cCopy = last(c.room());
    // Makes C send a genuine request to the room that can be turned into the claim.
    c.room()->composeTextMessage();
    QTRY_VERIFY_WITH_TIMEOUT(!m_traffic->messages(QStringLiteral("c > MESSAGE")).empty(), 5000);
    auto forged = m_traffic->messages(QStringLiteral("c > MESSAGE")).back();
    // In SIP a repeated Via branch marks a retransmission, so the copy gets a branch and Call-ID
    // that differ from those of the recorded request.
    forged.vias.front().branch += "-forged";
    forged.callId += "-forged";
    // Names B's message by the id C has for it, while the request itself still comes from C.
    forged.body = QJsonDocument(QJsonObject{{QStringLiteral("kind"), QStringLiteral("retract")},
                                            {QStringLiteral("id"), QString::fromStdString(cCopy->getMessageId())}})
                      .toJson(QJsonDocument::Compact)
                      .toStdString();
    auto aCopy = last(room);
    vorlane::Switchboard::instance().network()->send(forged);
    // An ignored claim gives nothing to wait for. This message from C is sent after it, so once A
    // has it, the claim has passed and A's copy can be checked.
    c.room()->createMessageFromUtf8("after the claim")->send();
    QTRY_COMPARE_WITH_TIMEOUT(last(room)->getUtf8Text(), std::string("after the claim"), 5000);
    QVERIFY(!aCopy->isRetracted());
    // B's own retraction reaches everyone.
    b.room()->retractMessage(withFile);
    // The author's own copy changes at once; those of A and C follow through the server.
    QVERIFY(withFile->isRetracted());
    QTRY_VERIFY_WITH_TIMEOUT(aCopy->isRetracted(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(cCopy->isRetracted(), 5000);
}

// The Q_OBJECT class is declared in a .cpp file, so the output of moc has to be included here,
// after the class, for the test to link.
TOLVAR_TEST_GUILESS_MAIN(TestChatModelGroups)
#include "tst_ChatModelGroups.moc"
