#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "framework/utils/Utils.hpp"
#include "model/chat/ChatModel.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/Switchboard.hpp>

#include <map>

namespace {

constexpr const char *kDomain = "groups.test";
constexpr const char *kUnserved = "nobody.test";

std::string uri(const char *user, const char *domain = kDomain) {
    return std::string("sip:") + user + "@" + domain;
}

std::shared_ptr<ChatModel> modelOf(const std::shared_ptr<vorlane::ChatRoom> &room) {
    auto model = Utils::makeQObject_ptr<ChatModel>(room);
    model->setSelf(model);
    return model;
}

QStringList membersOf(const std::shared_ptr<vorlane::ChatRoom> &room) {
    QStringList members;
    for (const auto &participant : room->getParticipants())
        members << QString::fromStdString(participant->getAddress()->getUsername());
    return members;
}

void enableConferenceFactory(const std::shared_ptr<vorlane::Account> &account) {
    auto params = account->getParams()->clone();
    params->setConferenceFactoryAddress(vorlane::Address::parse(uri("conference-factory")));
    account->setParams(params);
}

// A member's side: a chat model over every room its core gets, made when the room appears.
class Member : public vorlane::CoreListener {
public:
    void onChatRoomStateChanged(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &room,
                                vorlane::ChatRoom::State state) override {
        states.push_back(state);
        if (models.count(room))
            return;
        auto model = modelOf(room);
        joined[room] = std::make_unique<QSignalSpy>(model.get(), &ChatModel::conferenceJoined);
        models[room] = model;
    }
    std::shared_ptr<vorlane::ChatRoom> room() const { return models.empty() ? nullptr : models.begin()->first; }
    std::shared_ptr<ChatModel> model() const { return models.empty() ? nullptr : models.begin()->second; }

    std::map<std::shared_ptr<vorlane::ChatRoom>, std::shared_ptr<ChatModel>> models;
    std::map<std::shared_ptr<vorlane::ChatRoom>, std::unique_ptr<QSignalSpy>> joined;
    std::vector<vorlane::ChatRoom::State> states;
};

} // namespace

// Group rooms between the application's core (A) and three library cores (B, C, D).
class TestChatModelGroups : public QObject {
    Q_OBJECT
private slots:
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

private:
    std::shared_ptr<vorlane::ChatRoom> createGroup(const std::list<std::string> &members);
    // A's group with B and C, created and joined everywhere.
    std::shared_ptr<vorlane::ChatRoom> joinedGroup();

    std::unique_ptr<CoreModelFixture> m_a;
    std::shared_ptr<vorlane::Account> m_aAccount;
    std::vector<std::unique_ptr<VorlanePeer>> m_peers;
    std::vector<std::unique_ptr<PeerIterator>> m_iterators;
    std::vector<std::shared_ptr<Member>> m_members; // B, C, D
};

void TestChatModelGroups::initTestCase() {
    qRegisterMetaType<std::shared_ptr<vorlane::ChatRoom>>();
    qRegisterMetaType<std::shared_ptr<const vorlane::EventLog>>();
    qRegisterMetaType<vorlane::ChatRoom::State>();
}

void TestChatModelGroups::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.setRequestTimeoutMs(300);
    for (const char *user : {"a", "b", "c", "d"})
        board.addUser(kDomain, user, "secret");
    m_a = std::make_unique<CoreModelFixture>();
    QVERIFY(m_a->isReady());
    m_aAccount = m_a->addAccount("a", kDomain, "secret");
    enableConferenceFactory(m_aAccount);
    std::vector<std::shared_ptr<vorlane::Account>> accounts{m_aAccount};
    for (const char *user : {"b", "c", "d"}) {
        auto peer = std::make_unique<VorlanePeer>();
        QVERIFY(peer->start());
        m_iterators.push_back(std::make_unique<PeerIterator>(peer->core()));
        accounts.push_back(peer->addAccount(user, kDomain, "secret"));
        auto member = std::make_shared<Member>();
        peer->core()->addListener(member);
        m_members.push_back(member);
        m_peers.push_back(std::move(peer));
    }
    for (const auto &account : accounts)
        QTRY_COMPARE_WITH_TIMEOUT(account->getState(), vorlane::RegistrationState::Ok, 5000);
}

void TestChatModelGroups::cleanup() {
    m_members.clear();
    m_iterators.clear();
    m_peers.clear();
    m_aAccount.reset();
    m_a.reset();
}

std::shared_ptr<vorlane::ChatRoom> TestChatModelGroups::createGroup(const std::list<std::string> &members) {
    auto params = m_a->core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->enableGroup(true);
    params->setSubject("Planning");
    params->setAccount(m_aAccount);
    params->getChatParams()->setBackend(vorlane::ChatRoom::Backend::ConferenceServer);
    std::list<std::shared_ptr<vorlane::Address>> addresses;
    for (const auto &member : members)
        addresses.push_back(vorlane::Address::parse(member));
    return m_a->core()->createChatRoom(params, addresses);
}

std::shared_ptr<vorlane::ChatRoom> TestChatModelGroups::joinedGroup() {
    auto room = createGroup({uri("b"), uri("c")});
    if (!room)
        return nullptr;
    const bool joined = QTest::qWaitFor(
        [&] {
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
    auto model = modelOf(room);
    QSignalSpy states(model.get(), &ChatModel::stateChanged);
    QSignalSpy joined(model.get(), &ChatModel::conferenceJoined);

    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 5000);
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(0).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::CreationPending);
    QCOMPARE(states.at(1).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::Created);
    QCOMPARE(joined.at(0).at(1).value<std::shared_ptr<const vorlane::EventLog>>()->getType(),
             vorlane::EventLog::Type::ConferenceCreated);

    const QList<QPair<int, QStringList>> expected{{0, {"a", "c"}}, {1, {"a", "b"}}};
    for (const auto &[index, others] : expected) {
        const auto &member = m_members[size_t(index)];
        QTRY_VERIFY_WITH_TIMEOUT(member->room() && member->joined.begin()->second->count() == 1, 5000);
        auto memberRoom = member->room();
        QCOMPARE(member->states,
                 (std::vector{vorlane::ChatRoom::State::Instantiated, vorlane::ChatRoom::State::Created}));
        QCOMPARE(memberRoom->getPeerAddress()->asStringUriOnly(), room->getPeerAddress()->asStringUriOnly());
        QCOMPARE(memberRoom->getSubject(), std::string("Planning"));
        QCOMPARE(memberRoom->getCapabilities(), 68u);
        QCOMPARE(membersOf(memberRoom), others);
        QVERIFY(memberRoom->getMe() && !memberRoom->getMe()->isAdmin());
        QCOMPARE(memberRoom->getHistoryEventsSize(), 1);
    }
    QVERIFY(m_members[2]->models.empty());
}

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

void TestChatModelGroups::noConferenceFactoryGivesNoRoom() {
    auto params = m_aAccount->getParams()->clone();
    params->setConferenceFactoryAddress(nullptr);
    m_aAccount->setParams(params);
    QVERIFY(!createGroup({uri("b"), uri("c")}));
}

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
        QStringList membersAtAdded, membersAtRemoved;
    };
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
    watch(model, room);
    watch(b.model(), b.room());
    watch(c.model(), c.room());

    // D joins.
    QVERIFY(room->addParticipants({vorlane::Address::parse(uri("d"))}));
    for (const auto &s : spies) {
        QTRY_COMPARE_WITH_TIMEOUT(s->added->count(), 1, 5000);
        const auto event = s->added->at(0).at(1).value<std::shared_ptr<const vorlane::EventLog>>();
        QCOMPARE(event->getType(), vorlane::EventLog::Type::ConferenceParticipantAdded);
        QCOMPARE(event->getParticipantAddress()->getUsername(), std::string("d"));
        QVERIFY(s->membersAtAdded.contains("d"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(d.room() && d.room()->getState() == vorlane::ChatRoom::State::Created, 5000);
    QCOMPARE(membersOf(d.room()), (QStringList{"a", "b", "c"}));
    watch(d.model(), d.room());

    // C is removed: every remaining member hears it, C's room turns read-only.
    QSignalSpy cLeft(c.model().get(), &ChatModel::conferenceLeft);
    model->removeParticipant(QString::fromStdString(uri("c")));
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
    for (size_t i : {size_t(0), size_t(1), size_t(3)}) {
        QTRY_COMPARE_WITH_TIMEOUT(spies[i]->admin->count(), 1, 5000);
        QCOMPARE(spies[i]->admin->at(0).at(1).value<std::shared_ptr<const vorlane::EventLog>>()->getType(),
                 vorlane::EventLog::Type::ConferenceParticipantSetAdmin);
    }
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
    QCOMPARE(c.room()->getSubject(), std::string("Planning"));

    // The new admin B may change the subject too; C, removed, may no longer.
    b.model()->setSubject(QStringLiteral("Launch day"));
    QTRY_COMPARE_WITH_TIMEOUT(room->getSubject(), std::string("Launch day"), 5000);
    c.room()->setSubject("Hijack");
    QCOMPARE(c.room()->getSubject(), std::string("Planning"));
}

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
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toBool(), true);
    QCOMPARE(membersOf(room), (QStringList{"b", "c", "d"}));
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(m_members[2]->room(), 5000);
}

void TestChatModelGroups::leavingTerminatesTheRoom() {
    auto room = joinedGroup();
    QVERIFY(room);
    auto model = modelOf(room);
    QSignalSpy states(model.get(), &ChatModel::stateChanged);
    QSignalSpy events(model.get(), &ChatModel::newEvent);
    QSignalSpy bRemoved(m_members[0]->model().get(), &ChatModel::participantRemoved);
    model->leave();
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, 5000);
    QCOMPARE(states.at(0).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::TerminationPending);
    QCOMPARE(states.at(1).at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::Terminated);
    QVERIFY(room->isReadOnly());
    QCOMPARE(events.count(), 1);
    QCOMPARE(events.at(0).at(1).value<std::shared_ptr<const vorlane::EventLog>>()->getType(),
             vorlane::EventLog::Type::ConferenceTerminated);
    const auto newest = room->getHistoryRangeEvents(0, 1);
    QCOMPARE(newest.size(), size_t(1));
    QCOMPARE(newest.front()->getType(), vorlane::EventLog::Type::ConferenceTerminated);
    QTRY_COMPARE_WITH_TIMEOUT(bRemoved.count(), 1, 5000);
    QCOMPARE(membersOf(m_members[0]->room()), (QStringList{"c"}));
}

void TestChatModelGroups::membersSurviveRestart() {
    QTemporaryDir keep;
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
        auto room = createGroup({uri("b"), uri("e")});
        QVERIFY(room);
        QTRY_VERIFY_WITH_TIMEOUT(member->room() && member->room()->getState() == vorlane::ChatRoom::State::Created,
                                 5000);
        QTRY_COMPARE_WITH_TIMEOUT(room->getState(), vorlane::ChatRoom::State::Created, 5000);
        room->setParticipantAdminStatus(room->getParticipants().back(), true);
        QTRY_VERIFY_WITH_TIMEOUT(member->room()->getMe()->isAdmin(), 5000);
        roomAddress = room->getPeerAddress()->asStringUriOnly();
        e.iterate();
    }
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
    QCOMPARE(int(events.size()), 2);
    QCOMPARE(events.back()->getType(), vorlane::EventLog::Type::ConferenceParticipantSetAdmin);
    QCOMPARE(events.back()->getParticipantAddress()->getUsername(), std::string("e"));
}

TOLVAR_TEST_GUILESS_MAIN(TestChatModelGroups)
#include "tst_ChatModelGroups.moc"
