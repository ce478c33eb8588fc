/*
 * Checks ChatModel against real rooms of the vorlane library, with bob as the application side and
 * alice as the other end. Qt Test starts both peers before each test or data row and stops them
 * afterwards, so no chat state passes between tests. A test takes a room from a core or from a
 * delivered message, wraps it in a model and compares the model's answers and signals with the
 * library's own objects. Some results are checked straight after a call, others only after the
 * event loop has run, and that difference is part of what is tested. The last two tests restart a
 * separate peer on a kept folder.
 */
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "framework/utils/Utils.hpp"
#include "model/chat/ChatMessageContentModel.hpp"
#include "model/chat/ChatModel.hpp"
#include "model/core/CoreModel.hpp"
#include "support/CaptureCard.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/ChatPeers.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/Recorder.hpp>
#include <vorlane/RecorderParams.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "chatroom.test";
constexpr unsigned kMessagesAndConferenceEvents = 18;

std::string uri(const char *user) {
    return std::string("sip:") + user + "@" + kDomain;
}

// The model is given a pointer to itself only after construction, because the shared pointer does
// not exist before that. Each call makes a new model, even for a room that already has one; the
// mute test depends on this.
std::shared_ptr<ChatModel> modelOf(const std::shared_ptr<vorlane::ChatRoom> &room) {
    auto model = Utils::makeQObject_ptr<ChatModel>(room);
    model->setSelf(model);
    return model;
}

// Creates a chat room with exactly one other participant, owned by the given account. The result
// can be null, and roomWithHistory passes that on to its caller.
std::shared_ptr<vorlane::ChatRoom> roomWith(const std::shared_ptr<vorlane::Core> &core,
                                            const std::shared_ptr<vorlane::Account> &account, const char *peer) {
    auto params = core->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(account);
    return core->createChatRoom(params, {vorlane::Address::parse(uri(peer))});
}

// A null event, or one that carries no message, becomes "?" instead of being skipped, so the list
// keeps the length and order of the events and a stray room event shows up in a comparison.
QStringList textsOf(const ChatModel::EventLogs &events) {
    QStringList texts;
    for (const auto &event : events)
        texts << (event && event->getChatMessage() ? QString::fromStdString(event->getChatMessage()->getUtf8Text())
                                                   : QStringLiteral("?"));
    return texts;
}

// The upper bound is excluded: range(8, 13) gives "message 8" to "message 12". Messages 5 and 30
// of roomWithHistory have other texts, so an expected range must not include those two.
QStringList range(int from, int to) {
    QStringList texts;
    for (int i = from; i < to; ++i)
        texts << QStringLiteral("message %1").arg(i);
    return texts;
}

} // namespace

// Rooms between bob (the application's core model) and alice (a plain library core).
class TestChatModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void historyPagesAndRanges();
    void textSearch_data();
    void textSearch();
    void unreadAndMarkAsRead();
    void createMessageContentOrder_data();
    void createMessageContentOrder();
    void ephemeralLifetime();
    void composingNotices();
    void titleAndParticipantAddresses();
    void titleFromContactName();
    void voiceRecordingMessage();
    void deleteLeavesTheRoomList();
    void muteReachesEveryModelAndSurvivesRestart();
    void historySizeAfterRestart();

private:
    // Bob's room with alice holding 45 messages "message 0" (oldest) … "message 44".
    std::shared_ptr<vorlane::ChatRoom> roomWithHistory();
    // A message from alice, once bob has it.
    std::shared_ptr<vorlane::ChatMessage> deliver(const std::shared_ptr<vorlane::ChatMessage> &message);

    ChatPeers m_chat;
    // Index i holds the i-th message sent, so 0 is the oldest and 44 the newest. Entries stay here
    // after the model deletes a message, which keeps the numbering stable.
    std::vector<std::shared_ptr<vorlane::ChatMessage>> m_history;
};

// Runs once, before the first test. The shared pointer types are registered so that signal
// arguments of these types can be stored in a QVariant and read back from a spy.
void TestChatModel::initTestCase() {
    qRegisterMetaType<std::shared_ptr<vorlane::ChatRoom>>();
    qRegisterMetaType<std::shared_ptr<const vorlane::Address>>();
}

// Runs before every test function and again before every data row. A failed check here makes Qt
// Test skip the test body.
void TestChatModel::init() {
    QVERIFY(m_chat.start(kDomain));
    m_history.clear();
}

// Runs even when a test has stopped at a failed check. The messages are released before the peers
// stop, so none held here outlives the core it came from.
void TestChatModel::cleanup() {
    m_history.clear();
    m_chat.stop();
}

// QVERIFY can only be used in functions returning void, so a failure is reported as null and the
// caller checks it. The messages are sent but not waited for: tests that use this look only at
// bob's own history.
std::shared_ptr<vorlane::ChatRoom> TestChatModel::roomWithHistory() {
    auto room = roomWith(m_chat.bob->core(), m_chat.bobAccount, "alice");
    if (!room)
        return nullptr;
    for (int i = 0; i < 45; ++i) {
        // Two messages contain the searched word, in different letter case, and one of them also
        // has a percent sign. All others follow the pattern that range() builds.
        const QString text = i == 5    ? QStringLiteral("message 5 with a Needle")
                             : i == 30 ? QStringLiteral("needle 30% off")
                                       : QStringLiteral("message %1").arg(i);
        auto message = room->createMessageFromUtf8(text.toStdString());
        message->send();
        m_history.push_back(message);
    }
    return room;
}

// Sends the message and returns the receiver's copy, not the one passed in. Null means that
// nothing arrived within five seconds or that the reported list was empty.
std::shared_ptr<vorlane::ChatMessage> TestChatModel::deliver(const std::shared_ptr<vorlane::ChatMessage> &message) {
    // The count is taken before sending, so that messages received earlier in the same test do not
    // end the wait at once.
    const int before = m_chat.received->count();
    message->send();
    if (!TestWait::until([&] { return m_chat.received->count() > before; }, 5000))
        return nullptr;
    // The signal's third argument is a list, as several messages can be reported together; the
    // last one is taken as the one just sent.
    const auto messages = m_chat.received->last().at(2).value<std::list<std::shared_ptr<vorlane::ChatMessage>>>();
    return messages.empty() ? nullptr : messages.back();
}

// Covers paging by position, ranges around or between events, and deletion. Positions count back
// from the newest event, while m_history counts up from the oldest, so the checks convert between
// the two.
void TestChatModel::historyPagesAndRanges() {
    auto room = roomWithHistory();
    QVERIFY(room);
    auto model = modelOf(room);
    QCOMPARE(model->getHistorySizeEvents(), 45);
    QCOMPARE(model->getLastChatMessage(), m_history.back());

    // Pages of 20 from the newest, each oldest first, with the very event objects of the messages.
    const QList<QPair<int, int>> pages{{0, 20}, {20, 40}, {40, 45}};
    for (const auto &[begin, end] : pages) {
        const auto events = model->getHistoryRange(begin, end);
        QCOMPARE(int(events.size()), end - begin);
        // Converts the page's far end to the index of its oldest message. Page {0, 20} starts at
        // 44 - 19 = 25 and runs up to 44, {20, 40} starts at 5, and {40, 45} starts at 0.
        int index = 44 - (end - 1);
        for (const auto &event : events)
            QCOMPARE(event, m_history[size_t(index++)]->getEventLog());
    }
    QCOMPARE(int(model->getHistory().size()), 45);

    // The casts are written out once here, since getEventLog's result has to become a pointer to a
    // const event before it is passed to the range calls.
    const auto eventOf = [&](int i) {
        return std::shared_ptr<const vorlane::EventLog>(m_history[size_t(i)]->getEventLog());
    };
    // The first number counts older events, the second newer ones, and the given event is
    // included: 2 + 1 + 2 gives messages 8 to 12.
    QCOMPARE(textsOf(model->getHistoryRangeNear(2, 2, eventOf(10), kMessagesAndConferenceEvents)), range(8, 13));
    // Near the oldest there is nothing older.
    QCOMPARE(textsOf(model->getHistoryRangeNear(3, 1, eventOf(0), kMessagesAndConferenceEvents)), range(0, 2));
    // Both ends are left out, so 10 and 15 give messages 11 to 14. A null second end means up to
    // and including the newest, and two neighbours have nothing between them.
    QCOMPARE(textsOf(model->getHistoryRangeBetween(eventOf(10), eventOf(15), kMessagesAndConferenceEvents)),
             range(11, 15));
    QCOMPARE(textsOf(model->getHistoryRangeBetween(eventOf(40), nullptr, kMessagesAndConferenceEvents)), range(41, 45));
    QVERIFY(model->getHistoryRangeBetween(eventOf(20), eventOf(21), kMessagesAndConferenceEvents).empty());
    // The near range holds the same objects as the pages.
    QCOMPARE(model->getHistoryRangeNear(0, 0, eventOf(44), 0).front(), m_history.back()->getEventLog());

    // A deleted message is gone from every range at once.
    model->deleteMessage(m_history[11]);
    QCOMPARE(model->getHistorySizeEvents(), 44);
    QCOMPARE(textsOf(model->getHistoryRangeBetween(eventOf(10), eventOf(13), kMessagesAndConferenceEvents)),
             range(12, 13));
    // The spy is created after the single deletion, so its count of one belongs to deleteHistory
    // alone.
    QSignalSpy deleted(model.get(), &ChatModel::historyDeleted);
    model->deleteHistory();
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(model->getHistorySizeEvents(), 0);
    QVERIFY(model->getHistoryRange(0, 20).empty());
}

void TestChatModel::textSearch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<int>>("hits");
    // The direction travels through the table as a plain int, which needs no metatype
    // registration, and is cast back when the search is called.
    const int forward = int(vorlane::SearchDirection::Forward);
    const int backward = int(vorlane::SearchDirection::Backward);
    QTest::newRow("forward walks towards older messages") << QStringLiteral("NEEDLE") << forward << QList<int>{30, 5};
    QTest::newRow("backward walks towards newer messages") << QStringLiteral("needle") << backward << QList<int>{5, 30};
    // Only "needle 30% off" contains these two characters. If the percent sign matched anything,
    // the search from the newest message would stop at "message 40" first.
    QTest::newRow("a wildcard is a plain character") << QStringLiteral("0%") << forward << QList<int>{30};
    QTest::newRow("nothing matches") << QStringLiteral("haystack") << forward << QList<int>{};
}

void TestChatModel::textSearch() {
    QFETCH(QString, text);
    QFETCH(int, direction);
    QFETCH(QList<int>, hits);
    auto room = roomWithHistory();
    QVERIFY(room);
    auto model = modelOf(room);
    // A null start means the whole history: forward begins at the newest message and backward at
    // the oldest. Each hit becomes the next start and is itself left out of the next search,
    // otherwise the loop would find the same event again.
    std::shared_ptr<const vorlane::EventLog> from;
    for (int hit : hits) {
        auto found = model->searchMessageByText(text, from, vorlane::SearchDirection(direction));
        QVERIFY(found);
        QCOMPARE(found, m_history[size_t(hit)]->getEventLog());
        from = found;
    }
    // Past the last match there is none.
    QVERIFY(!model->searchMessageByText(text, from, vorlane::SearchDirection(direction)));
}

void TestChatModel::unreadAndMarkAsRead() {
    auto aliceRoom = roomWith(m_chat.alice->core(), m_chat.aliceAccount, "bob");
    QVERIFY(deliver(aliceRoom->createMessageFromUtf8("one")));
    auto incoming = deliver(aliceRoom->createMessageFromUtf8("two"));
    QVERIFY(incoming);
    // The model is made for bob's room, reached through the received message, and only after both
    // deliveries. The unread count therefore comes from the room and not from signals the model
    // has seen.
    auto model = modelOf(incoming->getChatRoom());
    QCOMPARE(model->getUnreadMessagesCount(), 2);
    QVERIFY(model->getLastUpdateTime().isValid());
    QSignalSpy read(model.get(), &ChatModel::messagesRead);
    QSignalSpy roomRead(model.get(), &ChatModel::chatRoomRead);
    // messagesRead is emitted twice for one call: once before markAsRead returns, and once more
    // when the library's notice arrives. A slot connected to it must cope with the repeat.
    model->markAsRead();
    QCOMPARE(model->getUnreadMessagesCount(), 0);
    QCOMPARE(read.count(), 1);
    // The library's read notice of this room comes later, through the room and through the core.
    QTRY_COMPARE_WITH_TIMEOUT(roomRead.count(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(read.count(), 2, 5000);

    // The core's notice for another room is not this room's.
    auto other = roomWith(m_chat.bob->core(), m_chat.bobAccount, "carol");
    QVERIFY(other);
    // The signal is emitted by hand on the core model with carol's room as its argument, so the
    // count stays at two only if the model compares the room with its own.
    emit m_chat.bob->model()->chatRoomRead(m_chat.bob->core(), other);
    QCOMPARE(read.count(), 2);
}

// The expected lists name a file content by its file name and a text content by "text:" plus its
// text. A null text must add no content at all, while two blanks are kept as they are.
void TestChatModel::createMessageContentOrder_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("contents");
    QTest::newRow("no text: the two files only") << QString() << QStringList{"a.txt", "b.txt"};
    QTest::newRow("a text comes after the files") << QStringLiteral("see") << QStringList{"a.txt", "b.txt", "text:see"};
    QTest::newRow("blanks are the caller's to filter")
        << QStringLiteral("  ") << QStringList{"a.txt", "b.txt", "text:  "};
}

void TestChatModel::createMessageContentOrder() {
    QFETCH(QString, text);
    QFETCH(QStringList, contents);
    auto model = modelOf(roomWith(m_chat.bob->core(), m_chat.bobAccount, "alice"));
    QList<std::shared_ptr<ChatMessageContentModel>> files;
    for (const char *name : {"a.txt", "b.txt"}) {
        auto content = m_chat.bob->core()->createContent();
        content->setType("text");
        content->setSubtype("plain");
        content->setName(name);
        // Neither file is written by this test. The message is only built and stays Idle, so
        // nothing here needs the files to exist.
        content->setFilePath((m_chat.alice->folder() + QLatin1Char('/') + QLatin1String(name)).toStdString());
        files << Utils::makeQObject_ptr<ChatMessageContentModel>(content, nullptr);
    }
    auto message = model->createMessage(text, files);
    QVERIFY(message);
    QStringList seen;
    // A content without a name is taken to be the text part; that is how the two kinds are told
    // apart here.
    for (const auto &content : message->getContents())
        seen << (content->getName().empty() ? QStringLiteral("text:") + QString::fromStdString(content->getUtf8Text())
                                            : QString::fromStdString(content->getName()));
    QCOMPARE(seen, contents);
    QCOMPARE(message->getState(), vorlane::ChatMessage::State::Idle);
    // Compares pointers: the message holds the very content object of the file model, not a copy
    // of it.
    QCOMPARE(message->getContents().front(), files.front()->getContent());
}

void TestChatModel::ephemeralLifetime() {
    auto room = roomWith(m_chat.bob->core(), m_chat.bobAccount, "alice");
    // The first number is the lifetime and the second the not-read lifetime, as the two getters
    // below confirm. The call also writes two events to the history before any model exists.
    room->activateEphemeral(10, 30);
    // Without a configured not-read lifetime the room keeps its own from the start.
    auto model = modelOf(room);
    QCOMPARE(room->getEphemeralNotReadLifetime(), 30L);
    QCOMPARE(room->getEphemeralLifetime(), 10L);
    // Both signals write into one list, because two separate spies would give the counts but not
    // show that the lifetime is announced before the enabled state.
    QStringList order;
    connect(model.get(), &ChatModel::ephemeralLifetimeChanged, this,
            [&](int time) { order << QStringLiteral("lifetime %1").arg(time); });
    connect(model.get(), &ChatModel::ephemeralEnableChanged, this,
            [&](bool enable) { order << QStringLiteral("enabled %1").arg(enable); });

    // The configured not-read lifetime is -1: the room's own stays.
    model->setEphemeralLifetime(60);
    QVERIFY(room->ephemeralEnabled());
    QCOMPARE(room->getEphemeralLifetime(), 60L);
    QCOMPARE(room->getEphemeralNotReadLifetime(), 30L);
    // A lifetime of 0 switches the feature off instead of setting a zero duration, and it is
    // announced in the same order as switching on.
    model->setEphemeralLifetime(0);
    QVERIFY(!room->ephemeralEnabled());
    QCOMPARE(order, (QStringList{"lifetime 60", "enabled 1", "lifetime 0", "enabled 0"}));

    // Each change is a room event of the history: enabled, lifetime, lifetime, disabled.
    QStringList events;
    connect(model.get(), &ChatModel::ephemeralEvent, this,
            [&](const std::shared_ptr<vorlane::ChatRoom> &, const std::shared_ptr<const vorlane::EventLog> &event) {
                events << QStringLiteral("%1:%2").arg(int(event->getType())).arg(event->getEphemeralMessageLifetime());
            });
    // Spy and slot are connected before the first wait. The library reports room events only once
    // the event loop runs, so even the two from activateEphemeral, made before the model, are
    // still seen here.
    QSignalSpy newEvents(model.get(), &ChatModel::newEvent);
    QTRY_COMPARE_WITH_TIMEOUT(newEvents.count(), 4, 5000);
    QCOMPARE(events, (QStringList{"15:10", "14:10", "14:60", "16:0"}));
    QCOMPARE(model->getHistorySizeEvents(), 4);
    // The history has four events but no message, so there is no last message yet.
    QVERIFY(!model->getLastChatMessage());
    auto sent = model->createTextMessageFromText(QStringLiteral("after"));
    sent->send();
    model->setEphemeralLifetime(5);
    // A newer room event does not hide the last message.
    QCOMPARE(model->getLastChatMessage(), sent);
    // Position 0 is the newest event. Switching on writes the enabled event first and the lifetime
    // event second, as in "15:10", "14:10" above, so the lifetime event is the newest.
    QCOMPARE(model->getHistoryRange(0, 1).back()->getType(),
             vorlane::EventLog::Type::ConferenceEphemeralMessageLifetimeChanged);
}

// In the composing signal, argument 1 is the address of the writer and argument 2 tells whether
// writing started or stopped. The count goes up by one for each start and each stop.
void TestChatModel::composingNotices() {
    auto aliceRoom = roomWith(m_chat.alice->core(), m_chat.aliceAccount, "bob");
    auto incoming = deliver(aliceRoom->createMessageFromUtf8("hello"));
    QVERIFY(incoming);
    auto model = modelOf(incoming->getChatRoom());
    QSignalSpy composing(model.get(), &ChatModel::isComposingReceived);

    aliceRoom->composeTextMessage();
    QTRY_COMPARE_WITH_TIMEOUT(composing.count(), 1, 5000);
    QCOMPARE(composing.last().at(2).toBool(), true);
    QVERIFY(composing.last().at(1).value<std::shared_ptr<const vorlane::Address>>()->weakEqual(
        vorlane::Address::parse(uri("alice"))));
    // The message ends the notice before it is reported.
    QSignalSpy received(model.get(), &ChatModel::chatMessagesReceived);
    // No wait follows the delivery: once the message has been reported, the stop must already have
    // been counted.
    QVERIFY(deliver(aliceRoom->createMessageFromUtf8("done")));
    QCOMPARE(composing.count(), 2);
    QCOMPARE(composing.last().at(2).toBool(), false);
    QCOMPARE(received.count(), 1);

    // Without a further notice it lapses by itself, here after a quarter second instead of four.
    m_chat.bob->core()->getConfig()->setInt("misc", "composing_idle_ms", 250);
    aliceRoom->composeTextMessage();
    QTRY_COMPARE_WITH_TIMEOUT(composing.count(), 3, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(composing.count(), 4, 10000);
    QCOMPARE(composing.last().at(2).toBool(), false);
}

void TestChatModel::titleAndParticipantAddresses() {
    auto room = roomWith(m_chat.bob->core(), m_chat.bobAccount, "alice");
    auto model = modelOf(room);
    QCOMPARE(model->getTitle(), QStringLiteral("alice"));
    // 33 is 32 + 1, so the bit 32 is set and the bit 4 is not; hasCapability tests a single bit of
    // this value.
    QCOMPARE(model->getCapabilities(), 33u);
    QVERIFY(model->hasCapability(32));
    QVERIFY(!model->hasCapability(4));

    QSignalSpy changed(model.get(), &ChatModel::participantAddressesChanged);
    const QString alice = QString::fromStdString(uri("alice"));
    const QString bob = QString::fromStdString(uri("bob"));
    // The current set, repeated, and the user's own address change nothing.
    model->setParticipantAddresses({alice, alice, bob});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(int(room->getParticipants().size()), 1);
    // Unknown addresses match no participant.
    model->removeParticipant(QStringLiteral("sip:nobody@chatroom.test"));
    model->toggleParticipantAdminStatus(QString());
    QCOMPARE(int(room->getParticipants().size()), 1);
    // A basic room takes no new member: the change is reported as failed.
    model->setParticipantAddresses(
        {alice, QStringLiteral("sip:carol@chatroom.test"), QStringLiteral("not an address")});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).value<std::shared_ptr<vorlane::ChatRoom>>(), room);
    QCOMPARE(changed.last().at(1).toBool(), false);
}

void TestChatModel::titleFromContactName() {
    const auto core = m_chat.bob->core();
    auto room = roomWith(core, m_chat.bobAccount, "alice");
    auto model = modelOf(room);
    QCOMPARE(model->getTitle(), QStringLiteral("alice"));
    // A contact of the core names the room.
    auto list = core->createFriendList();
    list->setDisplayName("contacts");
    core->addFriendList(list);
    auto contact = core->createFriend();
    contact->edit();
    contact->setName("Alice Martin");
    contact->addAddress(vorlane::Address::parse(uri("alice")));
    contact->done();
    QCOMPARE(list->addFriend(contact), vorlane::FriendList::Status::OK);
    // The same model now gives another title without being rebuilt, so the contact is looked up
    // when the title is asked for.
    QCOMPARE(model->getTitle(), QStringLiteral("Alice Martin"));
    // Without a contact name, the address's own display name.
    contact->edit();
    contact->setName("");
    contact->done();
    // No contact was made for carol, so her room is titled with the user part of her address.
    auto named = roomWith(core, m_chat.bobAccount, "carol");
    QCOMPARE(modelOf(named)->getTitle(), QStringLiteral("carol"));
}

void TestChatModel::voiceRecordingMessage() {
    const auto core = m_chat.bob->core();
    auto room = roomWith(core, m_chat.bobAccount, "alice");
    auto model = modelOf(room);
    // The folder must live until the end of the test: the message refers to the recorded file by
    // its path, and the file is still needed when the message is sent.
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("voice.mkv")).toStdString();
    CaptureCard::add(*core);
    auto recorder = core->createRecorder(core->createRecorderParams());
    QVERIFY(recorder);
    // A null recorder gives a null message, and so does one that is still running.
    QVERIFY(!model->createVoiceRecordingMessage(nullptr));
    QCOMPARE(recorder->open(path), 0);
    QCOMPARE(recorder->start(), 0);
    QCOMPARE(recorder->getState(), vorlane::Recorder::State::Running);
    // Waits until there is something recorded; a file closed at once could have a duration of
    // zero, and comparing durations later would prove little.
    QTRY_VERIFY_WITH_TIMEOUT(recorder->getDuration() >= 200, 5000);
    // Only a closed recording makes a message.
    QVERIFY(!model->createVoiceRecordingMessage(recorder));
    QCOMPARE(recorder->close(), 0);
    QCOMPARE(recorder->getState(), vorlane::Recorder::State::Closed);
    // Read after closing, when the duration no longer changes, so it can be compared exactly with
    // the content on both sides.
    const int duration = recorder->getDuration();
    QVERIFY(duration >= 200);
    QCOMPARE(recorder->getDuration(), duration);
    QVERIFY(QFileInfo(QString::fromStdString(path)).size() > 0);

    auto message = model->createVoiceRecordingMessage(recorder);
    QVERIFY(message);
    QCOMPARE(int(message->getContents().size()), 1);
    const auto content = message->getContents().front();
    QVERIFY(content->isVoiceRecording());
    QCOMPARE(content->getFileDuration(), duration);
    QCOMPARE(content->getFilePath(), path);
    // The content's name is the last part of the recorder's path, and it is also what alice sees.
    QCOMPARE(content->getName(), std::string("voice.mkv"));

    // Alice gets a voice recording of the same length.
    message->send();
    const auto aliceCore = m_chat.alice->core();
    // Alice's room comes into being with the incoming message, so the wait asks first for a room
    // and then for a message in it. The order matters, since front() on an empty list is
    // undefined.
    QTRY_VERIFY_WITH_TIMEOUT(
        !aliceCore->getChatRooms().empty() && aliceCore->getChatRooms().front()->getLastMessageInHistory(), 5000);
    const auto received = aliceCore->getChatRooms().front()->getLastMessageInHistory();
    QCOMPARE(int(received->getContents().size()), 1);
    QVERIFY(received->getContents().front()->isVoiceRecording());
    QCOMPARE(received->getContents().front()->getFileDuration(), duration);
    QCOMPARE(received->getContents().front()->getName(), std::string("voice.mkv"));
}

void TestChatModel::deleteLeavesTheRoomList() {
    // Bob takes files at once and deletes them with their room.
    QTemporaryDir downloads;
    m_chat.bob->core()->setChatMessageFilesDirectories({downloads.path().toStdString()});
    // With 0 the small file is fetched without any request from the test. These settings are made
    // before alice sends, because they decide what happens on arrival.
    m_chat.bob->core()->setMaxSizeForAutoDownloadIncomingFiles(0);
    m_chat.bob->core()->enableChatMessageFilesDeletion(true);
    const QString source = m_chat.alice->folder() + QStringLiteral("/notes.txt");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("notes");
    file.close();
    auto aliceRoom = roomWith(m_chat.alice->core(), m_chat.aliceAccount, "bob");
    auto content = m_chat.alice->core()->createContent();
    content->setType("text");
    content->setSubtype("plain");
    content->setName("notes.txt");
    content->setFilePath(source.toStdString());
    auto withFile = aliceRoom->createEmptyMessage();
    withFile->addFileContent(content);
    auto incoming = deliver(withFile);
    QVERIFY(incoming);
    const QString downloaded = QString::fromStdString(incoming->getFileTransferInformation()->getFilePath());
    QVERIFY(QFile::exists(downloaded));
    // A plain text file is listed among the room's documents and not among its media.
    QCOMPARE(int(incoming->getChatRoom()->getDocumentContents().size()), 1);
    QVERIFY(incoming->getChatRoom()->getMediaContents().empty());
    auto room = incoming->getChatRoom();
    auto carol = roomWith(m_chat.bob->core(), m_chat.bobAccount, "carol");
    QVERIFY(carol);
    QTRY_COMPARE_WITH_TIMEOUT(carol->getState(), vorlane::ChatRoom::State::Created, 5000);
    // Copies the filtered rooms into a QList so that they can be compared in order. The filter
    // ignores letter case, and an empty one lets both rooms through.
    const auto matching = [&](const std::string &filter) {
        QList<std::shared_ptr<vorlane::ChatRoom>> list;
        for (const auto &r : m_chat.bobAccount->filterChatRooms(filter))
            list << r;
        return list;
    };
    QCOMPARE(matching("ALICE"), QList<std::shared_ptr<vorlane::ChatRoom>>{room});
    QCOMPARE(matching("").size(), 2);
    QVERIFY(matching("dave").isEmpty());

    auto model = modelOf(room);
    QSignalSpy states(model.get(), &ChatModel::stateChanged);
    model->leave(); // a basic room has nothing to leave
    // The room leaves the account's list and its history is empty as soon as the call returns, but
    // the Deleted state is reported later. The single state change counted below also shows that
    // leave() caused none.
    model->deleteChatRoom();
    QVERIFY(matching("alice").isEmpty());
    QCOMPARE(model->getHistorySizeEvents(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, 5000);
    QCOMPARE(states.last().at(1).value<vorlane::ChatRoom::State>(), vorlane::ChatRoom::State::Deleted);
    QCOMPARE(matching(""), QList<std::shared_ptr<vorlane::ChatRoom>>{carol});
    QVERIFY(!QFile::exists(downloaded));
    // Only bob's download goes with the room; the file alice sent from is untouched.
    QVERIFY(QFile::exists(source));
}

void TestChatModel::muteReachesEveryModelAndSurvivesRestart() {
    // Declared outside the block so that the folder outlives both peers. The block destroys the
    // first peer before the second one opens the same folder.
    QTemporaryDir keep;
    {
        VorlanePeer carol(keep.path());
        QVERIFY(carol.start());
        vorlane::Switchboard::instance().addUser(kDomain, "carol", "secret");
        auto account = carol.addAccount("carol", kDomain, "secret");
        const auto room = roomWith(carol.core(), account, "alice");
        auto model = modelOf(room);
        // A conversation list made anew holds models of its own for the same room: they hear the change too.
        auto other = modelOf(room);
        QSignalSpy muted(model.get(), &ChatModel::mutedChanged);
        QSignalSpy otherMuted(other.get(), &ChatModel::mutedChanged);
        model->setMuted(true);
        for (const auto *spy : {&muted, &otherMuted}) {
            QCOMPARE(spy->count(), 1);
            QCOMPARE(spy->last().at(0).toBool(), true);
        }
        carol.iterate();
    }
    VorlanePeer carol(keep.path());
    QVERIFY(carol.start());
    // No account or room is created after the restart, so the room and its muted flag can only
    // come from the folder.
    const auto rooms = carol.core()->getChatRooms();
    QCOMPARE(int(rooms.size()), 1);
    QVERIFY(rooms.front()->getMuted());
}

void TestChatModel::historySizeAfterRestart() {
    QTemporaryDir keep;
    {
        VorlanePeer carol(keep.path());
        QVERIFY(carol.start());
        vorlane::Switchboard::instance().addUser(kDomain, "carol", "secret");
        auto account = carol.addAccount("carol", kDomain, "secret");
        auto room = roomWith(carol.core(), account, "alice");
        room->createMessageFromUtf8("one")->send();
        room->activateEphemeral(60, 0);
        // One message plus the two events of activateEphemeral, enabled and lifetime, make three.
        QCOMPARE(room->getHistoryEventsSize(), 3);
        carol.iterate();
    }
    // The first new events after a restart add to the stored count, whether or not it was read before.
    VorlanePeer carol(keep.path());
    QVERIFY(carol.start());
    const auto rooms = carol.core()->getChatRooms();
    QCOMPARE(int(rooms.size()), 1);
    // The size is deliberately not read between the restart and this call; a read there would
    // change the case under test. The stored three plus the disabled event give four, and the
    // message after it makes five.
    rooms.front()->deactivateEphemeral();
    QCOMPARE(rooms.front()->getHistoryEventsSize(), 4);
    rooms.front()->createMessageFromUtf8("two")->send();
    QCOMPARE(rooms.front()->getHistoryEventsSize(), 5);
    // Passing 0 returns the whole history here, so the counted size is checked against the events
    // actually stored.
    QCOMPARE(int(rooms.front()->getHistoryEvents(0).size()), 5);
}

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included at the end,
// where the class is already complete; without it the link would fail.
TOLVAR_TEST_GUILESS_MAIN(TestChatModel)
#include "tst_ChatModel.moc"
