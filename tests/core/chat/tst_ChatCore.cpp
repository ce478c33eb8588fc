/*
 * Checks conversation objects against real traffic: peers send messages over the switchboard to
 * bob, whose core runs on the library thread. A test typically gets bob's room from receiveFrom(),
 * wraps it with chatOf(), emits a request signal of the ChatCore and then waits for its properties
 * or signals to follow. Emitting only asks for something, so flush() or a QTRY macro comes before
 * a check of the outcome. The peers, their rooms, the contacts and the account are shared by the
 * slots, which QtTest runs in the order they are declared, and init() clears nothing but the
 * notices.
 */
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QWindow>
#include <atomic>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/EventLogCore.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "model/chat/ChatModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/core/CoreIterations.hpp"
#include "support/model/CallPeers.hpp"
#include "support/model/PopupWindowContext.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/Switchboard.hpp>

using RoomState = VorlaneEnums::ChatRoomState;
using Level = vorlane::SecurityLevel;

namespace {

constexpr const char *kDomain = "conversations.test";

// The interface context with a main window that records its notices and is the last active window.
class ActiveWindowContext : public PopupWindowContext {
public:
    [[nodiscard]] QQuickWindow *getMainWindow() const override { return m_main.get(); }
    // Stays the main window even while another window has the focus; whether it is active has to
    // be asked of the window itself.
    [[nodiscard]] QQuickWindow *getLastActiveWindow() const override { return m_main.get(); }
    [[nodiscard]] PopupRecordingWindow *main() const { return m_main.get(); }

private:
    std::unique_ptr<PopupRecordingWindow> m_main = std::make_unique<PopupRecordingWindow>();
};

// Gives one text per event. A null event or one without a message becomes an empty string and is
// not skipped, so an unexpected entry shows up when the lists are compared.
QStringList textsOf(const QList<QSharedPointer<EventLogCore>> &events) {
    QStringList texts;
    for (const auto &event : events)
        texts << (event && event->getChatMessageCore() ? event->getChatMessageCore()->getText() : QString());
    return texts;
}

} // namespace

// Conversation objects of the application's core (bob, on its library thread) with peers of the switchboard.
class TestChatCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void basicConversationFromFirstMessage();
    void receivedBatchAndUnshownEvents();
    void markedAsReadOnActivation();
    void writesFollowTheModel();
    void historyAndConversationDeletion();
    void contactsRetitleTheirPeersConversation();
    void groupParticipantsAdminAndSecurity();
    void encryptionRequiredMakesReadOnly();

private:
    // Alice's message reaches bob; bob's room with alice.
    std::shared_ptr<vorlane::ChatRoom> receiveFrom(CallPeers::Peer &peer, const std::string &text);
    std::shared_ptr<vorlane::ChatRoom> bobsBasicRoom(const std::string &peer) const;
    QSharedPointer<ChatCore> chatOf(const std::shared_ptr<vorlane::ChatRoom> &room) const;
    void setWindowActive(bool active);
    // Adds a contact of bob's core at `address`, announced as created.
    void addContact(const std::string &name, const std::string &address) const;

    QTranslator m_translator;
    std::unique_ptr<CallPeers> m_peers;
    std::unique_ptr<ActiveWindowContext> m_ui;
    // Takes the focus when the main window has to be inactive.
    QWindow m_other;
};

// Prepares the shared state in order: texts, peers, bob's contact lists, the window and the
// conference factory.
void TestChatCore::initTestCase() {
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    // addContact() puts its contacts into the application's friend list, so the lists must exist
    // first.
    QVERIFY(m_peers->library().createFriendLists());
    m_ui = std::make_unique<ActiveWindowContext>();
    m_peers->library().run([] {
        vorlane::Switchboard::instance().addChatConferenceFactory(std::string("sip:conference-factory@") + kDomain);
    });
    // Tests start with the main window active. The one that turns this off turns it on again
    // before it ends.
    setWindowActive(true);
}

// The deletion test compares the whole list of notices, so those of earlier tests must be gone.
// Rooms, messages and contacts stay.
void TestChatCore::init() {
    m_ui->main()->popups.clear();
}

void TestChatCore::cleanupTestCase() {
    m_ui.reset();
    m_peers.reset();
}

// A window can't simply be told to become inactive, so another one asks for the focus. The window
// system grants activation later, which is why the state is awaited before returning.
void TestChatCore::setWindowActive(bool active) {
    auto *window = m_ui->main();
    if (active) {
        window->show();
        window->requestActivate();
    } else {
        m_other.show();
        m_other.requestActivate();
    }
    QTRY_COMPARE(window->isActive(), active);
}

// Looks through bob's rooms on the library thread for a basic one with this peer. Group rooms are
// skipped even if the peer takes part in them. The result is null if nothing matches, and the last
// match if there are several.
std::shared_ptr<vorlane::ChatRoom> TestChatCore::bobsBasicRoom(const std::string &peer) const {
    std::shared_ptr<vorlane::ChatRoom> found;
    const auto address = vorlane::Address::parse(peer);
    m_peers->library().run([&] {
        for (const auto &room : m_peers->library().core()->getChatRooms())
            if (room->hasCapability(int(vorlane::ChatRoomCapabilities::Basic)) && room->getPeerAddress() &&
                room->getPeerAddress()->weakEqual(address))
                found = room;
    });
    return found;
}

// Has the peer write `text` to bob and waits up to 5 seconds for bob's core to report it. Null is
// returned when the peer gets no room, when the message doesn't arrive in time or when bob has no
// basic room with the peer. The message is recognised by its text alone.
std::shared_ptr<vorlane::ChatRoom> TestChatCore::receiveFrom(CallPeers::Peer &peer, const std::string &text) {
    auto params = peer.core.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(peer.account);
    auto room = peer.core.core()->createChatRoom(params, {vorlane::Address::parse(m_peers->address("bob"))});
    if (!room)
        return nullptr;
    auto message = room->createMessageFromUtf8(text);
    // Waits for the core's report, which comes after the room's own: a conversation made then misses none.
    auto reported = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::Connection connection;
    // The connection is made before the message is sent, as a report arriving earlier would be
    // lost and the wait would run out.
    m_peers->library().run([&] {
        auto *coreModel = CoreModel::getInstance().get();
        connection = connect(
            coreModel, &CoreModel::messagesReceived, coreModel,
            [reported, text](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &,
                             const std::list<std::shared_ptr<vorlane::ChatMessage>> &list) {
                for (const auto &received : list)
                    if (received && received->getUtf8Text() == text)
                        *reported = true;
            },
            Qt::DirectConnection);
    });
    message->send();
    const bool arrived = TestWait::until([&] { return reported->load(); }, 5000);
    // Done after a timeout as well, so that slots don't pile up on the shared CoreModel from one
    // call to the next.
    m_peers->library().run([&] { disconnect(connection); });
    return arrived ? bobsBasicRoom(peer.account->getParams()->getIdentityAddress()->asStringUriOnly()) : nullptr;
}

// The object is created on the library thread, where the room is used, yet it lives on the test
// thread, as the deletion test checks. Its queued updates therefore arrive only while the test
// thread processes events.
QSharedPointer<ChatCore> TestChatCore::chatOf(const std::shared_ptr<vorlane::ChatRoom> &room) const {
    QSharedPointer<ChatCore> chat;
    m_peers->library().run([&] { chat = ChatCore::create(room); });
    return chat;
}

void TestChatCore::addContact(const std::string &name, const std::string &address) const {
    m_peers->library().run([&] {
        auto contact = m_peers->library().core()->createFriend();
        contact->setName(name);
        contact->addAddress(vorlane::Address::parse(address));
        // The contact goes into the list before friendCreated is emitted, so a listener that looks
        // it up by address can find it.
        ToolModel::getAppFriendList()->addFriend(contact);
        emit CoreModel::getInstance()->friendCreated(contact);
    });
}

// Follows a basic conversation from its first message, through sending, to the state of the last
// message. It counts on being the first to use alice, as it expects exactly one unread message and
// a single room on her side.
void TestChatCore::basicConversationFromFirstMessage() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto room = receiveFrom(*alice, "hello bob");
    QVERIFY(room);
    auto chat = chatOf(room);
    QVERIFY(chat);
    QCOMPARE(chat->getTitle(), QStringLiteral("alice"));
    // Without a picture, the title serves as the avatar.
    QCOMPARE(chat->getAvatarUri(), chat->getTitle());
    QCOMPARE(chat->getPeerAddress(), QString::fromStdString(m_peers->address("alice")));
    // In a basic conversation the room's address is that of its peer.
    QCOMPARE(chat->getChatRoomAddress(), chat->getPeerAddress());
    QVERIFY(chat->isBasic());
    QVERIFY(!chat->isGroupChat());
    QCOMPARE(chat->getUnreadMessagesCount(), 1);
    QCOMPARE(chat->getLastMessageText(), QStringLiteral("hello bob"));
    QCOMPARE(chat->getState(), RoomState::Created);
    QVERIFY(!chat->getIdentifier().isEmpty());
    // A basic room has no local participant: the list still ends with an empty one, and nobody is verified.
    QVERIFY(!chat->getParticipants().isEmpty());
    QVERIFY(chat->getParticipants().last()->getSipAddress().isEmpty());
    QVERIFY(!chat->isSecured());
    QVERIFY(!chat->getMeAdmin());

    // A blank text sends nothing; a text is sent, inserted once and its state followed to Displayed.
    QSignalSpy inserted(chat.get(), &ChatCore::eventsInserted);
    int historySize = 0;
    m_peers->library().run([&] { historySize = room->getHistoryEventsSize(); });
    emit chat->lSendTextMessage(QStringLiteral("  \t "));
    emit chat->lSendMessage(QStringLiteral("   "), {});
    // Lets the library thread handle both requests first; counting right after the emit would pass
    // whatever they did.
    m_peers->library().flush();
    QCOMPARE(inserted.count(), 0);
    int sizeAfter = 0;
    m_peers->library().run([&] { sizeAfter = room->getHistoryEventsSize(); });
    // The history is compared too, as a message could have been stored without being announced.
    QCOMPARE(sizeAfter, historySize);

    emit chat->lSendTextMessage(QStringLiteral("hi alice"));
    QTRY_COMPARE_WITH_TIMEOUT(inserted.count(), 1, 5000);
    // Taking the entry out sets the spy back to 0.
    const auto events = inserted.takeFirst().at(0).value<QList<QSharedPointer<EventLogCore>>>();
    QCOMPARE(textsOf(events), QStringList{QStringLiteral("hi alice")});
    QTRY_COMPARE_WITH_TIMEOUT(chat->getLastMessageText(), QStringLiteral("hi alice"), 5000);
    // Alice's core has the one room she wrote from.
    const auto alicesRoom = [&] { return alice->core.core()->getChatRooms().front(); };
    QTRY_COMPARE_WITH_TIMEOUT(alicesRoom()->getUnreadMessagesCount(), 1, 5000);
    // Alice reading the message is what moves bob's copy to Displayed.
    alicesRoom()->markAsRead();
    QTRY_COMPARE_WITH_TIMEOUT(chat->getLastMessageState(), VorlaneEnums::ChatMessageState::StateDisplayed, 5000);

    // A conversation made on an unread last message follows its state too.
    emit chat->lSendTextMessage(QStringLiteral("still there?"));
    // Waits until the message has reached alice but leaves it unread, so the second conversation
    // object starts from a state other than Displayed.
    QTRY_COMPARE_WITH_TIMEOUT(alicesRoom()->getUnreadMessagesCount(), 1, 5000);
    auto again = chatOf(room);
    QCOMPARE(again->getLastMessageText(), QStringLiteral("still there?"));
    QVERIFY(again->getLastMessageState() != VorlaneEnums::ChatMessageState::StateDisplayed);
    QSignalSpy lastChanged(again.get(), &ChatCore::lastMessageChanged);
    alicesRoom()->markAsRead();
    QTRY_COMPARE_WITH_TIMEOUT(again->getLastMessageState(), VorlaneEnums::ChatMessageState::StateDisplayed, 5000);
    // Steps before Displayed may be announced as well, so only a lower bound is certain.
    QVERIFY(lastChanged.count() >= 1);
}

// Feeds events to the model by hand and records the order of what the conversation does with them.
void TestChatCore::receivedBatchAndUnshownEvents() {
    auto alice = m_peers->peer("alice");
    auto carol = m_peers->peer("carol");
    QVERIFY(alice && carol);
    auto room = receiveFrom(*alice, "one");
    QVERIFY(receiveFrom(*alice, "two"));
    QVERIFY(receiveFrom(*alice, "three"));
    // Carol's room supplies an event that doesn't belong to the conversation under test.
    auto other = receiveFrom(*carol, "elsewhere");
    QVERIFY(room && other);
    auto chat = chatOf(room);

    // The three signals write into one list, which makes their relative order comparable; separate
    // spies would only give counts.
    QStringList order;
    QList<QSharedPointer<EventLogCore>> inserted;
    connect(chat.get(), &ChatCore::eventsInserted, this, [&](const QList<QSharedPointer<EventLogCore>> &list) {
        order << QStringLiteral("inserted");
        inserted += list;
    });
    connect(chat.get(), &ChatCore::lUpdateUnreadCount, this, [&] { order << QStringLiteral("unread"); });
    connect(chat.get(), &ChatCore::lUpdateLastUpdatedTime, this, [&] { order << QStringLiteral("time"); });

    // One report of three messages, with a null entry among them.
    m_peers->library().run([&] {
        auto events = room->getHistoryEvents(3);
        // The null goes to the second place, giving one, null, two, three. The conversation has to
        // drop it and keep the rest in order.
        events.insert(std::next(events.begin()), nullptr);
        emit chat->getModel()->chatMessagesReceived(room, events);
    });
    // Three messages lead to one insertion, one request for the unread count and one for the time,
    // in this order, and not to three of each.
    QTRY_COMPARE(order, (QStringList{QStringLiteral("inserted"), QStringLiteral("unread"), QStringLiteral("time")}));
    QCOMPARE(textsOf(inserted), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    QTRY_COMPARE(chat->getLastMessageText(), QStringLiteral("three"));

    // An event kind the history does not show inserts nothing but refreshes the time; another room's, nothing.
    order.clear();
    m_peers->library().run([&] {
        const auto message = room->getHistoryEvents(1).front();
        emit chat->getModel()->newEvent(room, message);
        // The event of the other room must be ignored. As the list is expected to hold a single
        // "time", a reaction to this event would make the comparison fail.
        emit chat->getModel()->newEvent(other, other->getHistoryEvents(1).front());
    });
    m_peers->library().flush();
    QCOMPARE(order, QStringList{QStringLiteral("time")});
}

// A request to mark as read has to wait while the window is inactive and be carried out when it
// becomes active.
void TestChatCore::markedAsReadOnActivation() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto room = receiveFrom(*alice, "read me when you are back");
    QVERIFY(room);
    auto chat = chatOf(room);
    const int unread = chat->getUnreadMessagesCount();
    // Earlier tests may have left messages from alice unread, so the exact number isn't fixed.
    QVERIFY(unread > 0);
    // Increased on the library thread by the slot below and read on the test thread.
    std::atomic<int> reads{0};
    QMetaObject::Connection counting;
    m_peers->library().run([&] {
        counting = connect(
            CoreModel::getInstance().get(), &CoreModel::chatRoomRead, CoreModel::getInstance().get(),
            [&reads, room](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &read) {
                // Another room being read must not count.
                if (read == room)
                    ++reads;
            },
            Qt::DirectConnection);
    });
    // Counts the requests emitted on the conversation: the three made by this test and those it
    // makes itself.
    QSignalSpy requests(chat.get(), &ChatCore::lMarkAsRead);

    setWindowActive(false);
    for (int i = 0; i < 3; ++i)
        emit chat->lMarkAsRead();
    m_peers->library().flush();
    // The requests have been handled by now, so a zero means they were held back and not that they
    // were still queued.
    QCOMPARE(reads.load(), 0);
    QCOMPARE(chat->getUnreadMessagesCount(), unread);

    // On activation: one mark for the three requests, then the count reaching 0 asks once more.
    setWindowActive(true);
    QTRY_COMPARE_WITH_TIMEOUT(chat->getUnreadMessagesCount(), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(reads.load(), 2, 5000);
    // 3 requests from the loop and 1 caused by the count reaching 0 make 4, while the marks are 1
    // for the three together and 1 for the last, which makes 2.
    QCOMPARE(requests.count(), 4);
    m_peers->library().flush();
    // A second pass, so that a request set off by the first would still be seen. The counts must
    // not move, which shows that the exchange comes to rest.
    m_peers->library().flush();
    QCOMPARE(reads.load(), 2);
    QCOMPARE(requests.count(), 4);
    // The slot refers to a local counter, so it has to be disconnected before the function
    // returns.
    m_peers->library().run([&] { disconnect(counting); });
}

// Setting a property only sends a request to the library thread. The value visible here changes
// when the model reports back.
void TestChatCore::writesFollowTheModel() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto chat = chatOf(receiveFrom(*alice, "settings"));
    QVERIFY(chat);

    QSignalSpy muted(chat.get(), &ChatCore::mutedChanged);
    QVERIFY(chat->setProperty("muted", true));
    // Still the old value: the report needs the test thread's event loop, which hasn't run since
    // the write.
    QCOMPARE(chat->isMuted(), false);
    QTRY_COMPARE(chat->isMuted(), true);
    QCOMPARE(muted.count(), 1);

    QSignalSpy enabled(chat.get(), &ChatCore::ephemeralEnabledChanged);
    // A lifetime above 0 also switches ephemeral messages on, and 0 switches them off again. That
    // makes the two changes counted below.
    QVERIFY(chat->setProperty("ephemeralLifetime", 60));
    QCOMPARE(chat->getEphemeralLifetime(), 0);
    QTRY_COMPARE(chat->getEphemeralLifetime(), 60);
    QTRY_VERIFY(chat->isEphemeralEnabled());
    QVERIFY(chat->setProperty("ephemeralLifetime", 0));
    QTRY_COMPARE(chat->getEphemeralLifetime(), 0);
    QTRY_VERIFY(!chat->isEphemeralEnabled());
    QCOMPARE(enabled.count(), 2);

    // The composer text is QML's own: stored, announced once per change.
    QSignalSpy sending(chat.get(), &ChatCore::sendingTextChanged);
    chat->setSendingText(QStringLiteral("draft"));
    // The same text again must not be announced, so the count stays at 1.
    chat->setSendingText(QStringLiteral("draft"));
    QCOMPARE(sending.count(), 1);

    // A voice message request is connected to nothing. The events of the ephemeral changes above come first: the
    // core reports them on its next turns.
    std::shared_ptr<vorlane::Core> library;
    // The pointer is fetched on the library thread, while the waiting for the core's turns is done
    // from here.
    m_peers->library().run([&] { library = m_peers->library().core(); });
    QVERIFY(waitIterations(*library));
    m_peers->library().flush();
    QSignalSpy inserted(chat.get(), &ChatCore::eventsInserted);
    emit chat->lSendVoiceMessage();
    m_peers->library().flush();
    QCOMPARE(inserted.count(), 0);
}

// Deletes first the messages and then the conversation itself. These are separate requests, and
// the room remains after the first.
void TestChatCore::historyAndConversationDeletion() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto room = receiveFrom(*alice, "to be forgotten");
    auto chat = chatOf(room);
    QVERIFY(chat);

    QSignalSpy cleared(chat.get(), &ChatCore::eventListCleared);
    emit chat->lDeleteHistory();
    QTRY_COMPARE(cleared.count(), 1);
    QCOMPARE(m_ui->main()->popups, QStringList{QStringLiteral("success Deleted: Message history has been deleted")});
    // Starts at -1, so a size that was never read can't pass for an empty history.
    int size = -1;
    m_peers->library().run([&] { size = room->getHistoryEventsSize(); });
    QCOMPARE(size, 0);

    // deleted() comes on the object's thread, before the state changes.
    QList<RoomState> stateWhenDeleted;
    connect(chat.get(), &ChatCore::deleted, this, [&] {
        // A failed comparison leaves the lambda before the state is recorded, so the check at the
        // end fails too.
        QCOMPARE(QThread::currentThread(), chat->thread());
        stateWhenDeleted << chat->getState();
    });
    emit chat->lDelete();
    QTRY_COMPARE_WITH_TIMEOUT(chat->getState(), RoomState::Deleted, 5000);
    QCOMPARE(stateWhenDeleted, QList<RoomState>{RoomState::Created});
}

// Dave writes in no other test and has no contact yet, so his conversation starts with the plain
// user name as its title.
void TestChatCore::contactsRetitleTheirPeersConversation() {
    auto dave = m_peers->peer("dave");
    QVERIFY(dave);
    auto chat = chatOf(receiveFrom(*dave, "who am I?"));
    QVERIFY(chat);
    QCOMPARE(chat->getTitle(), QStringLiteral("dave"));
    QSignalSpy titles(chat.get(), &ChatCore::titleChanged);

    // This contact has carol's address. Its creation is announced like dave's, but it must not
    // touch a conversation with another peer.
    addContact("Someone Else", m_peers->address("carol"));
    m_peers->library().flush();
    QCOMPARE(titles.count(), 0);

    addContact("Dave Dawson", m_peers->address("dave"));
    QTRY_COMPARE(chat->getTitle(), QStringLiteral("Dave Dawson"));
    QCOMPARE(chat->getAvatarUri(), QStringLiteral("Dave Dawson"));
    QCOMPARE(titles.count(), 1);
}

// Alice creates a group with bob and carol, and bob's view of it is checked while alice changes
// his role and the switchboard changes the security levels.
void TestChatCore::groupParticipantsAdminAndSecurity() {
    auto alice = m_peers->peer("alice");
    auto carol = m_peers->peer("carol");
    QVERIFY(alice && carol);
    auto group = m_peers->createGroupChat(*alice, "Planning", {"carol"});
    QVERIFY(group);
    std::shared_ptr<vorlane::ChatRoom> bobs;
    // Bob's side of the group is found by its subject among his conference rooms, and it counts
    // only once its state is Created. The search is repeated until the room turns up.
    const auto findBobs = [&] {
        m_peers->library().run([&] {
            for (const auto &room : m_peers->library().core()->getChatRooms())
                if (room->hasCapability(int(vorlane::ChatRoomCapabilities::Conference)) &&
                    room->getState() == vorlane::ChatRoom::State::Created && room->getSubject() == "Planning")
                    bobs = room;
        });
        return bobs != nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(group->getState() == vorlane::ChatRoom::State::Created && findBobs(), 10000);
    auto chat = chatOf(bobs);
    QVERIFY(chat->isGroupChat());
    QCOMPARE(chat->getTitle(), QStringLiteral("Planning"));
    // A group has no single peer, so there is no address to give.
    QVERIFY(chat->getPeerAddress().isEmpty());
    QVERIFY(!chat->getMeAdmin());
    const QString bob = QString::fromStdString(m_peers->address("bob"));
    // Alice, carol and bob make 3. Bob, the local participant, comes last, and the refresh below
    // has to keep him there.
    QTRY_COMPARE(chat->getParticipantsAddresses().size(), 3);
    QCOMPARE(chat->getParticipantsAddresses().last(), bob);

    // Granting bob admin refreshes the participants and meAdmin.
    QSignalSpy participants(chat.get(), &ChatCore::participantsChanged);
    // Works on alice's side of the group, directly from the test thread. Bob is found by comparing
    // addresses, and nothing happens if he isn't among the participants.
    const auto setBobAdmin = [&](bool admin) {
        for (const auto &participant : group->getParticipants())
            if (participant->getAddress()->asStringUriOnly() == m_peers->address("bob"))
                group->setParticipantAdminStatus(participant, admin);
    };
    setBobAdmin(true);
    QTRY_VERIFY_WITH_TIMEOUT(chat->getMeAdmin(), 10000);
    QVERIFY(participants.count() >= 1);
    QCOMPARE(chat->getParticipantsAddresses().last(), bob);

    // Secured only while everybody, bob included, is verified; levels come from the contacts' devices.
    for (const char *user : {"alice", "carol", "bob"})
        addContact(user, m_peers->address(user));
    // True only if each of the three has a contact of exactly this level; a contact that isn't
    // found counts as a mismatch.
    const auto levelsAre = [&](Level level) {
        bool all = true;
        m_peers->library().run([&] {
            for (const char *user : {"alice", "carol", "bob"}) {
                auto contact = ToolModel::findFriendByAddress(QString::fromStdString(m_peers->address(user)));
                all = all && contact && contact->getSecurityLevel() == level;
            }
        });
        return all;
    };
    auto &board = vorlane::Switchboard::instance();
    for (const char *user : {"alice", "carol"})
        board.setDeviceSecurityLevel(m_peers->address(user), Level::EndToEndEncryptedAndVerified);
    m_peers->library().flush();
    // Changing bob's role refreshes the participants, and the security is worked out anew with
    // them. Waiting for meAdmin shows that the refresh has arrived, so the check for "not secured"
    // isn't made on an old state.
    setBobAdmin(false);
    QTRY_VERIFY_WITH_TIMEOUT(!chat->getMeAdmin(), 5000);
    // Alice and carol are verified but bob isn't, which is enough to keep the conversation
    // unsecured.
    QVERIFY(!chat->isSecured());

    board.setDeviceSecurityLevel(m_peers->address("bob"), Level::EndToEndEncryptedAndVerified);
    // The new levels must have reached bob's contacts before the next refresh, which would
    // otherwise read the old ones.
    QTRY_VERIFY_WITH_TIMEOUT(levelsAre(Level::EndToEndEncryptedAndVerified), 5000);
    setBobAdmin(true);
    QTRY_VERIFY_WITH_TIMEOUT(chat->isSecured(), 5000);

    // Carol's level goes from encrypted and verified to merely encrypted. One such participant
    // takes the secured state away from the whole group.
    board.setDeviceSecurityLevel(m_peers->address("carol"), Level::EndToEndEncrypted);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool lowered = false;
            m_peers->library().run([&] {
                auto contact = ToolModel::findFriendByAddress(QString::fromStdString(m_peers->address("carol")));
                lowered = contact && contact->getSecurityLevel() == Level::EndToEndEncrypted;
            });
            return lowered;
        }(),
        5000);
    setBobAdmin(false);
    QTRY_VERIFY_WITH_TIMEOUT(!chat->isSecured(), 5000);
}

// A conversation without encryption becomes read-only when bob's account demands it, and writable
// again when the demand is lifted.
void TestChatCore::encryptionRequiredMakesReadOnly() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto room = receiveFrom(*alice, "plain text");
    QVERIFY(room);
    const auto requireEncryption = [&](bool required) {
        m_peers->library().run([&] {
            auto account = m_peers->library().core()->getDefaultAccount();
            // The parameters are changed on a copy and then set as a whole, which keeps the
            // account's other settings.
            auto params = account->getParams()->clone();
            params->setInstantMessagingEncryptionMandatory(required);
            account->setParams(params);
        });
    };
    requireEncryption(true);
    // Created after the requirement was set, so the conversation has to read it at construction.
    auto chat = chatOf(room);
    QVERIFY(!chat->isEncrypted());
    QVERIFY(chat->getIsReadOnly());

    // A state change keeps the account's requirement in force.
    m_peers->library().run([&] { emit chat->getModel()->stateChanged(room, vorlane::ChatRoom::State::Created); });
    // The value is already true, so checking it without waiting for the state change to be handled
    // would prove nothing.
    m_peers->library().flush();
    QVERIFY(chat->getIsReadOnly());
    // Also puts the shared account back as it was.
    requireEncryption(false);
    // The state is reported again, though it is the same, to make the conversation look at the
    // account's new parameters.
    m_peers->library().run([&] { emit chat->getModel()->stateChanged(room, vorlane::ChatRoom::State::Created); });
    QTRY_VERIFY(!chat->getIsReadOnly());
}

TOLVAR_TEST_MAIN(TestChatCore)
#include "tst_ChatCore.moc"
