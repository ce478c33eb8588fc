/*
 * Runs ChatList against the core signed in as bob, while peers write to him over a switchboard
 * held in the process. Activity starts on a peer or on the library thread and reaches the list
 * later, so most checks poll with the QTRY macros; bob's own core is read through library().run.
 * One CallPeers serves the whole run, so conversations left by one test are still there in the
 * next. Qt Test runs the slots in their declared order: the first two tests count rows from an
 * empty list, and most later ones look for titles or compare with an earlier reading.
 */
#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatList.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatProxy.hpp"
#include "core/chat/EventLogCore.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/LogCapture.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CallPeers.hpp"
#include "support/model/PopupWindowContext.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/TestChatRooms.hpp>

namespace {

constexpr const char *kDomain = "chatlist.test";

// Goes through data() with role 0, as a view would, instead of getAt. A row without a handle gives
// an empty title, so positions in the result stay equal to row numbers;
// deletedLeavesTheListAndEveryProxy relies on that when it turns indexOf into a row.
QStringList titlesOf(const ChatList &list) {
    QStringList titles;
    for (int row = 0; row < list.rowCount(); ++row) {
        auto *handle = list.data(list.index(row), 0).value<ChatGui *>();
        titles << (handle ? handle->getCore()->getTitle() : QString());
        // Each read of role 0 makes a new handle that belongs to the reader.
        delete handle;
    }
    return titles;
}

} // namespace

// The conversation list of the application's core (bob) and the activity of its peers.
class TestChatList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void admittedOnActivityAndRemovedWhenDeleted();
    void createdRoomIsAnnounced();
    void requestsDuringALoadMakeOneMoreLoad();
    void lookupFromTheLibraryThreadDuringReloads();
    void loadKeepsRoomsByStateAndAdmitsCreatedOnes();
    void noDefaultAccountNoConversations();
    void otherAccountAndMeetingRoomsStayOut();
    void deletedLeavesTheListAndEveryProxy();
    void firstSendReachesTheListedConversation();
    void admissionsAndLoadsAtOnce();

private:
    // The recipient defaults to bob's default account; otherAccountAndMeetingRoomsStayOut passes
    // "zoe" to reach his second one.
    void send(CallPeers::Peer &peer, const std::string &text, const char *to = "bob") const;
    // Library thread: bob's conversation with that user, once the room exists.
    [[nodiscard]] std::shared_ptr<vorlane::ChatRoom> bobRoomWith(const char *user) const;

    // Declared before m_ui, so that even without cleanupTestCase the window context is destroyed
    // first and the peers after it.
    std::unique_ptr<CallPeers> m_peers;
    std::unique_ptr<PopupWindowContext> m_ui;
};

void TestChatList::initTestCase() {
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    // A peer used in a new test must have its user known to the switchboard before it signs in.
    // alice, carol and dave are used below without being added here.
    for (const char *user : {"frank", "grace", "heidi", "ivan", "judy", "karl", "zoe", "liam", "mia", "noah", "rachel"})
        vorlane::Switchboard::instance().addUser(kDomain, user, "secret");
    // The same address is set on bob's account in otherAccountAndMeetingRoomsStayOut, before he
    // creates a meeting.
    vorlane::Switchboard::instance().addChatConferenceFactory(std::string("sip:conference-factory@") + kDomain);
    m_ui = std::make_unique<PopupWindowContext>();
}

void TestChatList::cleanupTestCase() {
    m_ui.reset();
    m_peers.reset();
}

// Acts on the peer's own core, straight from the test thread. Each call goes through
// createChatRoom again, even for a second message to the same user; on bob's side the messages are
// still expected in one conversation. A failed QVERIFY returns from this helper only, not from the
// test that called it.
void TestChatList::send(CallPeers::Peer &peer, const std::string &text, const char *to) const {
    auto params = peer.core.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(peer.account);
    auto room = peer.core.core()->createChatRoom(params, {vorlane::Address::parse(m_peers->address(to))});
    QVERIFY(room);
    room->createMessageFromUtf8(text)->send();
}

// The result is captured by reference and returned right after, which requires run() to come back
// only once the lambda has finished. Gives null while no room matches, so callers can poll it
// inside QTRY_VERIFY; if several rooms match, the last one wins.
std::shared_ptr<vorlane::ChatRoom> TestChatList::bobRoomWith(const char *user) const {
    std::shared_ptr<vorlane::ChatRoom> found;
    m_peers->library().run([&] {
        for (const auto &room : m_peers->library().core()->getChatRooms())
            if (room->getPeerAddress() && room->getPeerAddress()->getUsername() == user)
                found = room;
    });
    return found;
}

// The testers report in warnings: role 0 holds an object, and a new handle at every read, which their checks of
// the display role's text and of unchanged rows around an insertion do not expect.
void TestChatList::admittedOnActivityAndRemovedWhenDeleted() {
    auto list = ChatList::create();
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QTRY_VERIFY(!list->isUpdating());
    // Holds only while bob has no conversation at all, so this test has to stay ahead of those
    // that leave rooms behind.
    QCOMPARE(list->rowCount(), 0);
    QSignalSpy added(list.get(), &ChatList::chatAdded);

    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    send(*alice, "first");
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 1, 5000);
    QCOMPARE(titlesOf(*list), QStringList{QStringLiteral("alice")});
    auto chat = list->getAt<ChatCore>(0);
    QCOMPARE(list->findChatByIdentifier(chat->getIdentifier()), chat);
    QVERIFY(!list->findChatByIdentifier(QString()));
    // A conversation that enters the list because a peer wrote is not announced; chatAdded is
    // expected for rooms created on bob's side, as in createdRoomIsAnnounced.
    QCOMPARE(added.count(), 0);

    // Further activity keeps one row; the same conversation cannot be added twice.
    send(*alice, "second");
    // The unread count proves that the second message has arrived. Without this wait the row count
    // of 1 would pass before anything had happened.
    QTRY_COMPARE_WITH_TIMEOUT(chat->getUnreadMessagesCount(), 2, 5000);
    QCOMPARE(list->rowCount(), 1);
    // Refused because the identifier is already listed, and a refusal must not announce even with
    // true as second argument.
    QVERIFY(!list->addChatInList(chat, true));
    QCOMPARE(added.count(), 0);
    ChatGui handle(chat);
    QCOMPARE(list->findChatIndex(&handle), 0);
    QCOMPARE(list->findChatIndex(nullptr), -1);

    // A reload finds the same room again.
    emit list->lUpdate();
    QTRY_VERIFY(!list->isUpdating());
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->getAt<ChatCore>(0)->getIdentifier(), chat->getIdentifier());

    // Deleted: gone from the list and its index.
    chat = list->getAt<ChatCore>(0);
    emit chat->lDelete();
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 0, 5000);
    QVERIFY(!list->findChatByIdentifier(chat->getIdentifier()));
    // Asked for after it went (an announcement or a selection that came late): neither listed again nor announced.
    QTRY_COMPARE_WITH_TIMEOUT(chat->getState(), VorlaneEnums::ChatRoomState::Deleted, 5000);
    QVERIFY(!list->addChatInList(chat, true));
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(added.count(), 0);
}

void TestChatList::createdRoomIsAnnounced() {
    auto list = ChatList::create();
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QTRY_VERIFY(!list->isUpdating());
    QSignalSpy added(list.get(), &ChatList::chatAdded);
    auto carol = m_peers->peer("carol");
    QVERIFY(carol);
    // carol has sent nothing, so the row and its announcement can only come from bob creating the
    // room. It has to be created on the library thread.
    m_peers->library().run([&] { QVERIFY(ToolModel::createChat(vorlane::Address::parse(m_peers->address("carol")))); });
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 5000);
    QCOMPARE(list->rowCount(), 1);
    // The announcement carries the very object that sits in the row, not a second ChatCore for the
    // same room.
    QCOMPARE(added.at(0).at(0).value<QSharedPointer<ChatCore>>(), list->getAt<ChatCore>(0));
    bool cleared = false;
    // The core model's note of the last created room must be dropped once it has served, but this
    // may happen after chatAdded arrives, hence the polling. QTRY_VERIFY evaluates its expression
    // anew at each try, so the lambda called in place asks the library thread every time.
    QTRY_VERIFY([&] {
        m_peers->library().run([&] { cleared = CoreModel::getInstance()->getLastCreatedChatRoom() == nullptr; });
        return cleared;
    }());
}

void TestChatList::requestsDuringALoadMakeOneMoreLoad() {
    auto list = ChatList::create();
    QTRY_VERIFY(!list->isUpdating());
    QSignalSpy updating(list.get(), &ChatList::isUpdatingChanged);
    // Four requests in a row, without returning to the event loop, must merge into two loads: the
    // one started first and a single one for all that came meanwhile. Each load turns isUpdating
    // on and off, so 2 loads give 4 changes, where 4 separate loads would give 8.
    for (int i = 0; i < 4; ++i)
        emit list->lUpdate();
    QTRY_COMPARE(updating.count(), 4);
    QVERIFY(!list->isUpdating());
    // Lets the library thread finish what it still has queued; a third load would show up as more
    // changes.
    m_peers->library().flush();
    QCOMPARE(updating.count(), 4);
}

void TestChatList::lookupFromTheLibraryThreadDuringReloads() {
    auto list = ChatList::create();
    auto dave = m_peers->peer("dave");
    QVERIFY(dave);
    send(*dave, "look me up");
    QTRY_VERIFY_WITH_TIMEOUT(list->rowCount() >= 1, 5000);
    const QString identifier = list->getAt<ChatCore>(list->rowCount() - 1)->getIdentifier();

    std::atomic<bool> done{false};
    std::atomic<int> found{0};
    // Occupies the library thread with lookups while the test thread keeps asking for reloads, so
    // that reading the identifier index crosses with changes to it. The lambda holds the list
    // weakly and takes a strong reference for one lookup at a time.
    QMetaObject::invokeMethod(
        CoreModel::getInstance().get(),
        [&, weak = list.toWeakRef()] {
            for (int i = 0; i < 20000; ++i)
                if (auto strong = weak.toStrongRef(); strong && strong->findChatByIdentifier(identifier))
                    ++found;
            done = true;
        },
        Qt::QueuedConnection);
    int loads = 0;
    // The limit of 200 loads ends the loop even if the lookups take longer than the reloads.
    while (!done && loads < 200) {
        emit list->lUpdate();
        QTRY_VERIFY(!list->isUpdating());
        ++loads;
    }
    // The lambda uses done, found and identifier by reference, so it must have finished before
    // this function returns.
    QTRY_VERIFY(done.load());
    QVERIFY(found.load() > 0);
    QVERIFY(list->findChatByIdentifier(identifier));
}

void TestChatList::loadKeepsRoomsByStateAndAdmitsCreatedOnes() {
    // One conversation per state: frank Created, grace None, heidi Terminated, ivan CreationPending.
    const std::vector<const char *> users{"frank", "grace", "heidi", "ivan"};
    std::vector<std::unique_ptr<CallPeers::Peer>> peers;
    std::map<std::string, std::shared_ptr<vorlane::ChatRoom>> rooms;
    // Every room's message announced before the list exists, so that no late announcement admits a room. The rooms
    // are told apart: a late announcement from an earlier test's room must not stand for one of these.
    std::mutex announcedMutex;
    // Room addresses serve only as keys here and are not followed; the rooms map keeps the four
    // awaited rooms alive.
    std::set<const vorlane::ChatRoom *> announced;
    const auto note = [&](const std::shared_ptr<vorlane::ChatRoom> &room) {
        std::lock_guard lock(announcedMutex);
        announced.insert(room.get());
    };
    const auto model = CoreModel::getInstance();
    // The direct connection runs note in the thread that emits, hence the mutex shared with
    // allAnnounced, which runs in the test thread. Both signals are watched because messages may
    // be reported singly or in a group.
    const auto one = QObject::connect(
        model.get(), &CoreModel::messageReceived, model.get(),
        [&note](const auto &, const auto &room, const auto &) { note(room); }, Qt::DirectConnection);
    const auto many = QObject::connect(
        model.get(), &CoreModel::messagesReceived, model.get(),
        [&note](const auto &, const auto &room, const auto &) { note(room); }, Qt::DirectConnection);
    for (const char *user : users) {
        peers.push_back(m_peers->peer(user));
        QVERIFY(peers.back());
        send(*peers.back(), "hello");
        // Assigns and tests in one expression: each try stores the latest lookup, and the wait
        // ends when it is no longer null.
        QTRY_VERIFY_WITH_TIMEOUT(rooms[user] = bobRoomWith(user), 5000);
    }
    const auto allAnnounced = [&] {
        std::lock_guard lock(announcedMutex);
        return std::all_of(users.begin(), users.end(),
                           [&](const char *user) { return announced.count(rooms[user].get()); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(allAnnounced(), 5000);
    // The connections hold a reference to note, and through it to locals of this function, so they
    // must go before the function ends.
    QObject::disconnect(one);
    QObject::disconnect(many);
    // The states are set before the list is created, so its first load already meets them. These
    // changes pass false as last argument; the later one for ivan passes true, as that one has to
    // be reported.
    m_peers->library().run([&] {
        vorlane::TestChatRooms::setState(rooms["grace"], vorlane::ChatRoom::State::None, false);
        vorlane::TestChatRooms::setState(rooms["heidi"], vorlane::ChatRoom::State::Terminated, false);
        vorlane::TestChatRooms::setState(rooms["ivan"], vorlane::ChatRoom::State::CreationPending, false);
    });

    auto list = ChatList::create();
    QTRY_VERIFY(!list->isUpdating());
    QSignalSpy added(list.get(), &ChatList::chatAdded);
    const QStringList loaded = titlesOf(*list);
    for (const char *user : {"frank", "grace", "heidi"})
        QVERIFY2(loaded.contains(QLatin1String(user)), user);
    QVERIFY(!loaded.contains(QStringLiteral("ivan")));

    // Reported created later, it is admitted without announcement: the user did not create it here.
    m_peers->library().run(
        [&] { vorlane::TestChatRooms::setState(rooms["ivan"], vorlane::ChatRoom::State::Created, true); });
    QTRY_VERIFY_WITH_TIMEOUT(titlesOf(*list).contains(QStringLiteral("ivan")), 5000);
    // Exactly one row: the report of the new state must not add the room again beside an earlier
    // admission.
    QCOMPARE(titlesOf(*list).count(QStringLiteral("ivan")), 1);
    QCOMPARE(added.count(), 0);
}

void TestChatList::noDefaultAccountNoConversations() {
    auto judy = m_peers->peer("judy");
    QVERIFY(judy);
    send(*judy, "first");
    QTRY_VERIFY_WITH_TIMEOUT(bobRoomWith("judy"), 5000);
    auto list = ChatList::create();
    QTRY_VERIFY(!list->isUpdating());
    QVERIFY(titlesOf(*list).contains(QStringLiteral("judy")));

    // Keeps the account so that it can be restored at the end; the following tests need bob to
    // have a default account again.
    std::shared_ptr<vorlane::Account> account;
    m_peers->library().run([&] {
        account = m_peers->library().core()->getDefaultAccount();
        m_peers->library().core()->setDefaultAccount(nullptr);
    });
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 0, 5000);
    QTRY_VERIFY(!list->isUpdating());

    // A message received now adds nothing.
    const auto room = bobRoomWith("judy");
    send(*judy, "second");
    // Waits until the room's history holds both messages. Only then does an empty list mean that
    // the second message was ignored rather than not yet received.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            int events = 0;
            m_peers->library().run([&] { events = room->getHistoryEventsSize(); });
            return events >= 2;
        }(),
        5000);
    // The flush drains the library thread and processEvents then delivers what it queued for this
    // thread, so a row added by mistake would be visible to the check below.
    m_peers->library().flush();
    QCoreApplication::processEvents();
    QCOMPARE(list->rowCount(), 0);

    m_peers->library().run([&] { m_peers->library().core()->setDefaultAccount(account); });
    // No lUpdate is emitted here: the change of default account must by itself make the list load
    // again.
    QTRY_VERIFY_WITH_TIMEOUT(titlesOf(*list).contains(QStringLiteral("judy")), 5000);
}

void TestChatList::otherAccountAndMeetingRoomsStayOut() {
    // A refused room leaves no trace in the list, so the test recognises each refusal by its log
    // line. Rewording those messages in ChatList makes the waits below time out.
    LogCapture log;
    auto list = ChatList::create();
    QTRY_VERIFY(!list->isUpdating());
    const QStringList before = titlesOf(*list);

    // A second account of the application's core.
    std::shared_ptr<vorlane::Account> zoe;
    m_peers->library().run([&] {
        auto core = m_peers->library().core();
        auto params = core->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse(m_peers->address("zoe")));
        params->setServerAddress(vorlane::Address::parse(std::string("sip:") + kDomain));
        params->enableRegister(true);
        zoe = core->createAccount(params);
        core->addAuthInfo(vorlane::Factory::get()->createAuthInfo("zoe", "", "secret", "", "", kDomain));
        core->addAccount(zoe);
    });
    // zoe has to be registered before karl writes, or his message has no destination in bob's
    // core.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool ok = false;
            m_peers->library().run([&] { ok = zoe->getState() == vorlane::RegistrationState::Ok; });
            return ok;
        }(),
        5000);
    auto karl = m_peers->peer("karl");
    QVERIFY(karl);
    send(*karl, "for zoe", "zoe");
    QTRY_VERIFY_WITH_TIMEOUT(
        log.count(QStringLiteral("Chat room to add does not refer to current account, return")) > 0, 5000);

    // A meeting with chat that bob hosts: its room is the meeting's.
    std::shared_ptr<vorlane::Conference> conference;
    m_peers->library().run([&] {
        auto core = m_peers->library().core();
        auto account = core->getDefaultAccount();
        // The parameters are changed on a clone and handed back to the account before the meeting
        // is created. The factory address is not taken back afterwards, so it stays set for the
        // tests that follow.
        auto accountParams = account->getParams()->clone();
        accountParams->setConferenceFactoryAddress(
            vorlane::Address::parse(std::string("sip:conference-factory@") + kDomain));
        account->setParams(accountParams);
        auto params = core->createConferenceParams(nullptr);
        params->setSubject("Standup");
        params->enableChat(true);
        conference = core->createConferenceWithParams(params);
        QVERIFY(conference);
        QCOMPARE(conference->inviteParticipants({vorlane::Address::parse(m_peers->address("karl"))}, nullptr), 0);
    });
    QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("Chatroom to add is a conference, return")) > 0, 5000);
    m_peers->library().flush();
    QCoreApplication::processEvents();
    // Compares the complete titles in order, so an extra row, a lost one or a moved one fails.
    QCOMPARE(titlesOf(*list), before);
    QVERIFY(m_peers->endAllCalls());
    // The conference is released on the library thread, where it was created, and zoe's account is
    // removed so that later tests do not run with two accounts.
    m_peers->library().run([&] {
        conference.reset();
        m_peers->library().core()->removeAccount(zoe);
    });
}

void TestChatList::deletedLeavesTheListAndEveryProxy() {
    auto liam = m_peers->peer("liam");
    QVERIFY(liam);
    send(*liam, "hi");
    QTRY_VERIFY_WITH_TIMEOUT(bobRoomWith("liam"), 5000);
    auto list = ChatList::create();
    QTRY_VERIFY(!list->isUpdating());
    ChatProxy first;
    ChatProxy second;
    first.setSourceModel(list.get());
    second.setSourceModel(list.get());
    QTRY_VERIFY(!list->isUpdating());
    const int rows = list->rowCount();
    QVERIFY(titlesOf(*list).contains(QStringLiteral("liam")));
    QCOMPARE(first.rowCount(), rows);
    QCOMPARE(second.rowCount(), rows);

    // Starts after the loads, so that it counts only what the two removals log.
    LogCapture log;
    const auto chat = list->getAt<ChatCore>(int(titlesOf(*list).indexOf(QStringLiteral("liam"))));
    // Emitted directly instead of through lDelete, so nothing has to come back from the library
    // thread: the row must be gone from the list and both proxies as soon as emit returns, which
    // is why the checks do not poll. The shared pointer keeps the conversation usable after its
    // row has gone.
    emit chat->deleted();
    QCOMPARE(list->rowCount(), rows - 1);
    QCOMPARE(first.rowCount(), rows - 1);
    QCOMPARE(second.rowCount(), rows - 1);
    QVERIFY(!list->findChatByIdentifier(chat->getIdentifier()));
    // A second report changes nothing.
    emit chat->deleted();
    QCOMPARE(list->rowCount(), rows - 1);
    QCOMPARE(first.rowCount(), rows - 1);
    QCOMPARE(log.count(QStringLiteral("Item not found")), 0);
}

void TestChatList::firstSendReachesTheListedConversation() {
    auto rachel = m_peers->peer("rachel");
    QVERIFY(rachel);
    send(*rachel, "hello");
    QTRY_VERIFY_WITH_TIMEOUT(bobRoomWith("rachel"), 5000);
    auto list = ChatList::create();
    // Makes the list under test the application's one, so that sending a message can find the
    // listed conversation. It is reset at the end of the test so as not to serve later ones.
    ChatList::setApplicationList(list);
    QTRY_VERIFY(!list->isUpdating());
    const auto room = bobRoomWith("rachel");
    const auto chat = list->findChatByIdentifier(QString::fromStdString(room->getIdentifier()));
    QVERIFY(chat);
    QSignalSpy inserted(chat.get(), &ChatCore::eventsInserted);

    QSharedPointer<ChatMessageCore> message;
    // The message is built on the library thread but sent by a signal from the test thread, as the
    // interface does it.
    m_peers->library().run([&] { message = ChatMessageCore::create(room->createMessageFromUtf8("hello rachel")); });
    emit message->lSend();
    // One insertion holding one event shows that the sent message was added by itself, not as part
    // of a larger refresh of the history.
    QTRY_COMPARE_WITH_TIMEOUT(inserted.count(), 1, 5000);
    const auto events = inserted.at(0).at(0).value<QList<QSharedPointer<EventLogCore>>>();
    QCOMPARE(events.size(), 1);

    // A resend inserts nothing more.
    emit message->lSend(false);
    m_peers->library().flush();
    QCoreApplication::processEvents();
    QCOMPARE(inserted.count(), 1);
    ChatList::setApplicationList(nullptr);
}

// Peers write while the view changes its search and reloads: admissions and loads cross on the library
// thread. Built with ThreadSanitizer, this shows the shared state is guarded.
void TestChatList::admissionsAndLoadsAtOnce() {
    auto list = ChatList::create();
    ChatProxy proxy;
    proxy.setSourceModel(list.get());
    auto mia = m_peers->peer("mia");
    auto noah = m_peers->peer("noah");
    QVERIFY(mia && noah);
    const QStringList searches{QStringLiteral("mia"), QString(), QStringLiteral("noah")};
    // Rounds do not wait for their load, so admissions, searches and reloads pile up. The search
    // goes round in threes: round 0 filters on mia, round 1 on nothing, round 2 on noah, round 3
    // on mia again.
    for (int i = 0; i < 30; ++i) {
        send(*mia, "m" + std::to_string(i));
        send(*noah, "n" + std::to_string(i));
        proxy.setFilterText(searches.at(i % searches.size()));
        emit list->lUpdate();
        QCoreApplication::processEvents();
    }
    // Ends on an empty search, so that the list can settle with both conversations present
    // whatever the last round asked for.
    proxy.setFilterText(QString());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QStringList titles = titlesOf(*list);
            return !list->isUpdating() && titles.count(QStringLiteral("mia")) == 1 &&
                   titles.count(QStringLiteral("noah")) == 1;
        }(),
        10000);
    // A set drops duplicates, so a size equal to the row count proves that no conversation is
    // listed twice, even after 60 messages and 30 reload requests.
    QSet<QString> identifiers;
    for (const auto &chat : list->getSharedList<ChatCore>())
        identifiers.insert(chat->getIdentifier());
    QCOMPARE(identifiers.size(), list->rowCount());
}

TOLVAR_TEST_MAIN(TestChatList)
#include "tst_ChatList.moc"
