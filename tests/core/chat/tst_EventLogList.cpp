// The history of a conversation over the VoIP stand-in: pages, new events, edits and deletions, the oldest
// unread row, and the searches by message id and by text that load older history.
#include <QSignalSpy>
#include <QTest>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/EventLogCore.hpp"
#include "core/chat/EventLogGui.hpp"
#include "core/chat/EventLogList.hpp"
#include "core/chat/EventLogProxy.hpp"
#include "model/chat/ChatModel.hpp"
#include "model/chat/EventLogModel.hpp"
#include "support/MapListModelTester.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CallPeers.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/model/PopupWindowContext.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/TestChatRooms.hpp>

namespace {
constexpr const char *kDomain = "eventlog.test";
using Stored = vorlane::TestChatRooms::StoredEvent;

// Takes a plain item model, so that the list and the proxy can be read in the same way. Rows
// without a message show as "<event>", which makes a stray event visible in a comparison.
QStringList textsOf(const QAbstractItemModel &model) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        // Reading role 0 gives a handle that the reader has to delete; the text is copied out
        // first.
        auto *handle = model.data(model.index(row, 0), 0).value<EventLogGui *>();
        const auto message = handle ? handle->getSharedCore()->getChatMessageCore() : nullptr;
        texts << (message ? message->getText() : QStringLiteral("<event>"));
        delete handle;
    }
    return texts;
}

// Counts up or down with both ends included: numbered("new ", 20, 1) runs from "new 20" to "new
// 1", the newest-first order of the rows.
QStringList numbered(const QString &prefix, int from, int to) {
    QStringList texts;
    for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
        texts << prefix + QString::number(i);
    return texts;
}

// The main window of the tests: it records the notices shown on it.
class NoticeContext : public PopupWindowContext {
public:
    // The overridden method is const but returns a pointer to a changeable window, hence the cast.
    // The window itself is public so that tests can read and clear its notices.
    [[nodiscard]] QQuickWindow *getMainWindow() const override { return const_cast<PopupRecordingWindow *>(&window); }
    PopupRecordingWindow window;
};
} // namespace

// Tests write a history oldest first and read rows newest first. When n messages each have a row,
// message i stands at row n - i, which is where most expected row numbers come from.
class TestEventLogList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void pagesBringEveryEventOnce();
    void newEventsEditsAndDeletions();
    void oldestUnreadRow();
    void findById();
    void findText();

private:
    // A new room of bob's with alice, its history filled with `events` (oldest first), and its conversation.
    QSharedPointer<ChatCore> conversationWith(const std::vector<Stored> &events);
    // Counts from the newest event, as the rows do. The id is empty when the position holds no
    // event or one without a message.
    [[nodiscard]] std::string messageIdAt(int position) const;

    std::unique_ptr<CallPeers> m_peers;
    std::unique_ptr<NoticeContext> m_ui;
    // Kept beside the conversation so that messageIdAt() can ask the library itself for ids of
    // messages that are not in a row yet.
    std::shared_ptr<vorlane::ChatRoom> m_room;
};

void TestEventLogList::initTestCase() {
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    m_ui = std::make_unique<NoticeContext>();
}

void TestEventLogList::cleanupTestCase() {
    // Released in the reverse order of their creation.
    m_ui.reset();
    m_peers.reset();
}

void TestEventLogList::init() {
    m_room.reset();
}

QSharedPointer<ChatCore> TestEventLogList::conversationWith(const std::vector<Stored> &events) {
    QSharedPointer<ChatCore> chat;
    // The room, its history and the conversation are made inside run(). The lambda writes to local
    // variables by reference, and the result is returned right after the call.
    m_peers->library().run([&] {
        auto core = m_peers->library().core();
        // Each conversation starts with a room of its own.
        for (const auto &room : core->getChatRooms())
            core->deleteChatRoom(room);
        auto params = core->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(core->getDefaultAccount());
        m_room = core->createChatRoom(params, {vorlane::Address::parse(m_peers->address("alice"))});
        // The history is filled before the conversation is created, so the conversation starts on
        // a room that already has its events.
        vorlane::TestChatRooms::fillHistory(m_room, events);
        chat = ChatCore::create(m_room);
    });
    return chat;
}

std::string TestEventLogList::messageIdAt(int position) const {
    std::string id;
    m_peers->library().run([&] {
        // The end of the range is exclusive, so this asks for one event.
        const auto events = m_room->getHistoryRangeEvents(position, position + 1);
        if (!events.empty() && events.front()->getChatMessage())
            id = events.front()->getChatMessage()->getMessageId();
    });
    return id;
}

void TestEventLogList::pagesBringEveryEventOnce() {
    // 50 events: the 20 newest are messages, the 30 older ones alternate messages and device events.
    std::vector<Stored> events;
    // Odd numbers are messages and even ones device events, so these 30 events contain 15
    // messages, "old 1" to "old 29".
    for (int i = 1; i <= 30; ++i) {
        Stored event;
        if (i % 2 == 0)
            event.type = vorlane::EventLogType::ConferenceParticipantDeviceAdded;
        else
            event.text = "old " + std::to_string(i);
        events.push_back(event);
    }
    for (int i = 1; i <= 20; ++i)
        events.push_back({vorlane::EventLogType::ConferenceChatMessage, "new " + std::to_string(i)});
    auto chat = conversationWith(events);
    QVERIFY(chat);

    auto list = EventLogList::create();
    const auto tester = handleListModelTester(list.get());
    QSignalSpy updated(list.get(), &EventLogList::modelUpdated);
    QSignalSpy inserted(list.get(), &QAbstractItemModel::rowsInserted);
    // A page counts stored events, not rows. The first 20 events give 20 rows; of the next 20,
    // events 30 to 11, only the 10 messages do; the last 10 events give 5.
    list->setDisplayItemsStep(20);
    list->setChatCore(chat);
    // Loading goes on after setChatCore() returns, so the test waits for the announcement and for
    // the end of the update before it reads rows.
    QTRY_VERIFY(updated.count() >= 1 && !list->isUpdating());
    QCOMPARE(textsOf(*list), numbered("new ", 20, 1));

    // Each page has to arrive as one insertion. The second request is made only once the rows of
    // the first are in.
    list->displayMore();
    QTRY_COMPARE(inserted.count(), 1);
    list->displayMore();
    QTRY_COMPARE(inserted.count(), 2);
    QStringList older;
    for (int i = 29; i >= 1; i -= 2)
        older << QStringLiteral("old %1").arg(i);
    QCOMPARE(textsOf(*list), numbered("new ", 20, 1) + older);

    // Past the end nothing is fetched.
    list->displayMore();
    // Lets the library finish its work and the event loop turn once, so that a wrongly fetched
    // page would have arrived before the insertions are counted.
    m_peers->library().flush();
    QTest::qWait(0);
    QCOMPARE(inserted.count(), 2);
    // 20 new messages and 15 old ones; the 15 device events have no row.
    QCOMPARE(list->rowCount(), 35);
    // Role 1 names the kind of the row. A role beyond it and a row past the last one, 35, both
    // give an invalid value.
    QCOMPARE(list->data(list->index(0), 1).toString(), QString("chatMessage"));
    QVERIFY(!list->data(list->index(0), 2).isValid());
    QVERIFY(!list->data(list->index(35), 0).isValid());
}

void TestEventLogList::newEventsEditsAndDeletions() {
    auto chat = conversationWith({{vorlane::EventLogType::ConferenceChatMessage, "first"}});
    auto list = EventLogList::create();
    QSignalSpy updated(list.get(), &EventLogList::modelUpdated);
    list->setDisplayItemsStep(20);
    list->setChatCore(chat);
    QTRY_VERIFY(updated.count() >= 1 && !list->isUpdating());
    QCOMPARE(list->rowCount(), 1);

    // An event announced as a core of its own while the page that holds it was read inserts nothing.
    auto *first = list->data(list->index(0), 0).value<EventLogGui *>();
    QVERIFY(first);
    const auto stored = first->getSharedCore()->getModel()->getEventLog();
    delete first;
    QSharedPointer<EventLogCore> again;
    // Builds a second core around the stored event, on the library's thread. It is another object
    // than the one in the row, so the list has to recognise the event itself and not the pointer.
    LibraryThreadCalls::run([&] { again = EventLogCore::create(stored, chat->getModel()->getLibraryObject()); });
    emit chat->eventsInserted({again});
    QCOMPARE(list->rowCount(), 1);

    // The user's own message comes in at row 0 and is reported; announcing it again inserts nothing.
    QSignalSpy byUser(list.get(), &EventLogList::eventInsertedByUser);
    QSignalSpy announced(chat.get(), &ChatCore::eventsInserted);
    emit chat->lSendTextMessage(QStringLiteral("mine"));
    QTRY_COMPARE(byUser.count(), 1);
    QCOMPARE(byUser.first().at(0).toInt(), 0);
    QCOMPARE(textsOf(*list), (QStringList{"mine", "first"}));
    QTRY_COMPARE(announced.count(), 1);
    // Sends the recorded announcement once more with the very same cores. The list must stay at 2
    // rows.
    emit chat->eventsInserted(announced.first().at(0).value<QList<QSharedPointer<EventLogCore>>>());
    QCOMPARE(list->rowCount(), 2);

    // Alice edits her message: the row is rebuilt in place.
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    std::shared_ptr<vorlane::ChatRoom> alicesRoom;
    // Bob's message has to reach Alice before she can answer in the same room. The polled lambda
    // also sets alicesRoom, which the lines below use.
    QTRY_VERIFY([&] {
        const auto rooms = alice->core.core()->getChatRooms();
        alicesRoom = rooms.empty() ? nullptr : rooms.front();
        return alicesRoom && alicesRoom->getHistoryEventsSize() > 0;
    }());
    std::shared_ptr<vorlane::ChatMessage> fromAlice = alicesRoom->createMessageFromUtf8("typo");
    fromAlice->send();
    // The original has to be in its row before it is edited; the spy on changes is created only
    // then, so that it does not count what came earlier.
    QTRY_COMPARE(textsOf(*list).value(0), QString("typo"));
    QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
    // The edit is a message of its own that replaces the first one. It must not add a row: three
    // texts remain, with "fixed" where "typo" was.
    auto edit = alicesRoom->createReplacesMessage(fromAlice);
    edit->addUtf8TextContent("fixed");
    edit->send();
    QTRY_COMPARE(textsOf(*list), (QStringList{"fixed", "mine", "first"}));
    QVERIFY(changed.count() >= 1);
    QTRY_COMPARE(chat->getLastMessageText(), QString("fixed"));

    // A deleted message leaves its row.
    auto *handle = list->data(list->index(1), 0).value<EventLogGui *>();
    QVERIFY(handle);
    emit handle->getSharedCore()->getChatMessageCore()->lDelete();
    delete handle;
    QTRY_COMPARE(textsOf(*list), (QStringList{"fixed", "first"}));
}

void TestEventLogList::oldestUnreadRow() {
    std::vector<Stored> events;
    for (int i = 1; i <= 8; ++i) {
        Stored event;
        // Message i of 8 stands at row 8 - i, so m6 is at row 2 and m3 at row 5. The oldest unread
        // message is the one with the highest row, 5.
        event.text = "m" + std::to_string(i);
        // Rows are newest first: rows 2 and 5 hold m6 and m3.
        event.read = i != 6 && i != 3;
        events.push_back(event);
    }
    auto chat = conversationWith(events);
    EventLogProxy proxy;
    QSignalSpy updated(&proxy, &EventLogProxy::modelUpdated);
    proxy.setDisplayItemsStep(20);
    ChatGui handle(chat);
    proxy.setChatGui(&handle);
    QTRY_VERIFY(updated.count() >= 1 && proxy.getCount() == 8);
    QCOMPARE(proxy.getList()->findFirstUnreadIndex(), 5);
    QCOMPARE(proxy.findFirstUnreadIndex(), 5);

    // This also deletes the first room, while the proxy still shows that conversation until the
    // next setChatGui().
    auto read = conversationWith({{vorlane::EventLogType::ConferenceChatMessage, "seen"}});
    ChatGui readHandle(read);
    proxy.setChatGui(&readHandle);
    // The update signal was already counted for the first conversation, so the wait is for the new
    // text instead.
    QTRY_COMPARE(textsOf(proxy), QStringList{"seen"});
    // With nothing unread the list answers -1, while the proxy gives 0, the row of the newest
    // message.
    QCOMPARE(proxy.getList()->findFirstUnreadIndex(), -1);
    QCOMPARE(proxy.findFirstUnreadIndex(), 0);
}

// Position p of the 50 messages holds m(50 - p), so position 4 is m46 and position 40 is m10. Only
// the first of them is among the 20 rows loaded at the start.
void TestEventLogList::findById() {
    std::vector<Stored> events;
    for (int i = 1; i <= 50; ++i)
        events.push_back({vorlane::EventLogType::ConferenceChatMessage, "m" + std::to_string(i)});
    auto chat = conversationWith(events);
    EventLogProxy proxy;
    QSignalSpy updated(&proxy, &EventLogProxy::modelUpdated);
    QSignalSpy found(&proxy, &EventLogProxy::foundMessagById);
    proxy.setDisplayItemsStep(20);
    proxy.setInitialDisplayItems(20);
    QCOMPARE(proxy.getMaxDisplayItems(), 20);
    ChatGui handle(chat);
    proxy.setChatGui(&handle);
    QTRY_VERIFY(updated.count() >= 1 && proxy.getCount() == 20);

    // In a row: answered at once.
    proxy.findChatMessageById(QString::fromStdString(messageIdAt(4)));
    QCOMPARE(found.count(), 1);
    // Taking the entry out empties the spy, so that the next count of 1 belongs to the next
    // search.
    QCOMPARE(found.takeFirst().at(0).toInt(), 4);

    // Beyond the rows: the events down to the third one before it come in.
    proxy.findChatMessageById(QString::fromStdString(messageIdAt(40)));
    QTRY_COMPARE(found.count(), 1);
    QCOMPARE(found.first().at(0).toInt(), 40);
    // Row 40 and the three older events behind it make the last row 43, hence 44 rows. That row
    // holds m7, where the text comparison below ends.
    QCOMPARE(proxy.getCount(), 44);
    QCOMPARE(textsOf(proxy).mid(18), numbered("m", 32, 7));
    // The limit grows in whole steps of 20: 40 would leave row 40 out, while 60 shows the 44 rows.
    QCOMPARE(proxy.getMaxDisplayItems(), 60);

    // Nowhere: a notice, no answer.
    m_ui->window.popups.clear();
    proxy.findChatMessageById(QStringLiteral("no-such-message"));
    QTRY_COMPARE(m_ui->window.popups.size(), 1);
    // The notice is recorded with the ids of its texts, not with translated words.
    QCOMPARE(m_ui->window.popups.first(),
             QString("failure info_popup_error_title: info_popup_reply_message_not_found_error"));
    // Still the single answer of the previous search.
    QCOMPARE(found.count(), 1);
}

void TestEventLogList::findText() {
    std::vector<Stored> events;
    // Message i stands at row 30 - i: message 27 at row 3, among the rows loaded first, and
    // message 3 at row 27, beyond them.
    for (int i = 1; i <= 30; ++i)
        events.push_back({vorlane::EventLogType::ConferenceChatMessage, i == 27  ? "a NeEdLe in the hay"
                                                                        : i == 3 ? "needle_not%here"
                                                                                 : "m" + std::to_string(i)});
    auto chat = conversationWith(events);
    EventLogProxy proxy;
    QSignalSpy updated(&proxy, &EventLogProxy::modelUpdated);
    QSignalSpy found(&proxy, &EventLogProxy::indexWithFilterFound);
    proxy.setDisplayItemsStep(20);
    ChatGui handle(chat);
    proxy.setChatGui(&handle);
    QTRY_VERIFY(updated.count() >= 1 && proxy.getCount() == 20);

    // Without a text nothing is searched.
    proxy.findIndexCorrespondingToFilter(10);
    // Gives a search that should not have started the time to answer before the count is checked.
    m_peers->library().flush();
    QTest::qWait(0);
    QCOMPARE(found.count(), 0);

    // Nothing older than row 10 matches; the first search turns back and finds row 3 (message 27).
    proxy.setFilterText(QStringLiteral("needle "));
    proxy.findIndexCorrespondingToFilter(10);
    QTRY_COMPARE(found.count(), 1);
    QCOMPARE(found.takeFirst().at(0).toInt(), 3);
    // The same event again is the end of the results.
    proxy.findIndexCorrespondingToFilter(10, false, false);
    QTRY_COMPARE(found.count(), 1);
    // The end of the results is answered as well, with -1 in place of a row, so the caller is not
    // left waiting.
    QCOMPARE(found.takeFirst().at(0).toInt(), -1);

    // '%' and '_' match themselves: only message 3, beyond the rows, which the search loads.
    proxy.setFilterText(QStringLiteral("_not%"));
    proxy.findIndexCorrespondingToFilter(0);
    QTRY_COMPARE(found.count(), 1);
    // 30 - 3 = 27, past the 20 rows loaded at first. The rows have to be in by the time the answer
    // comes, as the text is read from row 27 right after it.
    QCOMPARE(found.first().at(0).toInt(), 27);
    QCOMPARE(textsOf(proxy).value(27), QString("needle_not%here"));
}

TOLVAR_TEST_MAIN(TestEventLogList)
#include "tst_EventLogList.moc"
