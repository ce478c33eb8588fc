// The open conversation's history on its own, through the fake's messaging socket: the load shown oldest first and
// only while it is the current one, the read marks of the messages on screen, a whole conversation marked read over
// several history pages and mark chunks, the SMS page merged with the cache, and the published messages.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/conversation/TeamHistory.hpp"
#include "service/messaging/team/TeamDirectory.hpp"
#include "service/messaging/team/TeamPresence.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/FakeMessagingSocket.hpp"

namespace {
using ReadMarkAnswer = BusinessFakeChatHistory::ReadMarkAnswer;
// As text, since the access hands the user id over as a string.
const QString kSelf = QString::number(BusinessFakeChatHistory::kCurrentUser);
const QString kRoom = QStringLiteral("10");

// One value per row: a row without the key gives an empty string, so the result is as long as the
// list and a missing value shows up in a comparison.
QStringList column(const QVariantList &rows, const QString &key) {
    QStringList values;
    for (const QVariant &row : rows)
        values.append(row.toMap().value(key).toString());
    return values;
}

// Newest first, as the server sends them: every other one incoming, all unread.
QJsonArray teamRows(int count) {
    // Odd numbers come from user 2 and even ones from the current user. teamRows(3) gives m3
    // (incoming), m2 (own), m1 (incoming).
    QJsonArray rows;
    // The minute is i % 60, so in long lists the times repeat: m60 and m120 both carry 10:00.
    // There the place in the array tells the order, not the time.
    for (int i = count; i >= 1; --i)
        rows.append(QJsonObject{{"id", QStringLiteral("m%1").arg(i)},
                                {"from", i % 2 ? 2 : BusinessFakeChatHistory::kCurrentUser},
                                {"msg", QStringLiteral("Message %1").arg(i)},
                                {"time", QStringLiteral("2026-01-01T10:%1:00Z").arg(i % 60, 2, 10, QLatin1Char('0'))},
                                {"unread", true}});
    return rows;
}
} // namespace

// Puts a real TeamHistory, TeamDirectory and ChatRpc on a socket to the fake. The test plays the
// owner: it keeps the OpenConversation, decides whether a loaded page still belongs to it, and
// says which batch is current.
class TestTeamHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadShowsTheCurrentConversation();
    void shownMessagesMarkedRead_data();
    void shownMessagesMarkedRead();
    void wholeConversationReadInPagesAndChunks();
    void readStopsWithItsBatch();
    void smsPageKeepsItsNumber();
    void publishedWithoutHiddenMessages();

private:
    [[nodiscard]] bool connectSocket();
    // Calls of the method that the fake has received since its reset in init, not those merely
    // sent.
    [[nodiscard]] int calls(const QString &method);
    void openRoom(const QString &room);

    BusinessFake m_fake;
    std::unique_ptr<QWebSocket> m_socket;
    // Holds a plain pointer to m_socket, so it has to go before the socket does.
    std::unique_ptr<ChatRpc> m_rpc;
    TeamPresence m_presence;
    QSet<QString> m_hidden;
    OpenConversation m_open;
    std::unique_ptr<TeamDirectory> m_directory;
    std::unique_ptr<TeamHistory> m_history;
    // Every list handed to the show callback, including one that no longer fits the open
    // conversation, so a late reply that got through would be counted here.
    QList<QVariantList> m_shown;
    // The listsOnly flag of each reload asked for, in order.
    QList<bool> m_reloads;
    quint32 m_requestGeneration = 1;
    // The current batch of whole-conversation reads. Raising it ends the reads started under the
    // earlier number.
    quint64 m_batch = 1;
};

void TestTeamHistory::initTestCase() {
    QVERIFY(m_fake.start());
}

void TestTeamHistory::init() {
    m_fake.messaging().reset();
    m_fake.messaging().history().reset();
    m_hidden.clear();
    // Assigned in place: the TeamHistory built below is given this same object, and the tests
    // change it directly.
    m_open = OpenConversation();
    m_shown.clear();
    m_reloads.clear();
    m_batch = 1;
    m_socket = std::make_unique<QWebSocket>();
    m_rpc = std::make_unique<ChatRpc>(m_socket.get(), 20000);
    // With m_rpc as the context object the connection ends when m_rpc is destroyed, so no frame
    // reaches a dead ChatRpc during cleanup.
    connect(m_socket.get(), &QWebSocket::textMessageReceived, m_rpc.get(),
            [this](const QString &text) { (void)m_rpc->answer(QJsonDocument::fromJson(text.toUtf8()).object()); });
    // Shared by the directory and the history. The extra flag that the history passes with a call
    // is ignored further down; here each call goes out with false.
    const auto rpc = [this](const QString &method, const QJsonArray &params, ChatRpc::Completion done) {
        m_rpc->call(method, params, std::move(done), false);
    };
    const auto connected = [this] { return m_socket->state() == QAbstractSocket::ConnectedState; };
    m_directory = std::make_unique<TeamDirectory>(m_presence, m_hidden, 60000,
                                                  TeamDirectory::Access{rpc, [] { return kSelf; }, connected});
    // One of the lambdas reads m_history, which is still null while this constructor runs, so that
    // list may be asked for only afterwards.
    m_history = std::make_unique<TeamHistory>(
        m_open, *m_directory,
        TeamHistory::Access{
            [rpc](const QString &method, const QJsonArray &params, ChatRpc::Completion done, bool) {
                rpc(method, params, std::move(done));
            },
            connected, [] { return kSelf; }, [this] { return m_requestGeneration; }, [] { return true; },
            [this](quint32 generation, const QString &target, bool sms, const QVariantList &rows) {
                // The rows are taken only if the load is the latest one and its conversation is
                // still open. historyReady is what the tests wait for before they mark messages.
                if (generation == m_open.loadGeneration && m_open.is(target, sms)) {
                    m_open.rows = rows;
                    m_open.historyReady = true;
                }
                // Outside the check on purpose, so that m_shown counts calls and not accepted
                // loads.
                m_shown.append(rows);
            },
            [this](bool listsOnly) { m_reloads.append(listsOnly); },
            [this](quint64 generation) { return generation == m_batch; },
            [this](const QString &key) { return m_hidden.contains(key); },
            MessagingRows::Lists{[] { return QVariantList(); }, [] { return QVariantList(); },
                                 [] { return QVariantList(); }, [this] { return m_history->messages(); }}});
}

void TestTeamHistory::cleanup() {
    // Taken down in the reverse order of building: the history uses the directory, both call
    // through m_rpc, and m_rpc uses the socket.
    m_history.reset();
    m_directory.reset();
    m_rpc.reset();
    // abort() closes at once, without waiting for a closing handshake.
    m_socket->abort();
    m_socket.reset();
}

bool TestTeamHistory::connectSocket() {
    return openFakeMessagingSocket(*m_socket, m_fake);
}

int TestTeamHistory::calls(const QString &method) {
    return int(m_fake.messaging().calls().count(method));
}

// Switches conversations as a user would. The raised loadGeneration makes any load still under way
// outdated, and historyReady falls back to false until the new one is shown.
void TestTeamHistory::openRoom(const QString &room) {
    ++m_open.loadGeneration;
    m_open.target = room;
    m_open.sms = false;
    m_open.rows.clear();
    m_open.historyReady = false;
    m_open.visible = true;
}

void TestTeamHistory::loadShowsTheCurrentConversation() {
    m_fake.messaging().history().setHistory(QStringLiteral("team"), kRoom, teamRows(3));
    openRoom(kRoom);
    // Neither before the socket is up nor while the pane is off screen.
    m_history->load();
    QVERIFY(connectSocket());
    m_open.visible = false;
    m_history->load();
    // Covers both attempts: the one without a socket and the one with the pane off screen.
    QCOMPARE(calls(QStringLiteral("getChatMessagesV2")), 0);

    m_open.visible = true;
    m_history->load();
    QVERIFY(TestWait::until([&] { return m_shown.size() == 1; }, 10000));
    // The fake holds them as m3, m2, m1; the load turns them round.
    QCOMPARE(column(m_shown.first(), "id"), (QStringList{"m1", "m2", "m3"}));

    // A reply for a conversation no longer open is dropped.
    m_fake.messaging().withhold(QStringLiteral("getChatMessagesV2"));
    m_history->load();
    // The request must have reached the fake before the conversation changes, or the test would
    // not have a reply to an outdated request. This is the second call in all, after the load
    // shown above.
    QVERIFY(TestWait::until([&] { return calls(QStringLiteral("getChatMessagesV2")) == 2; }, 10000));
    openRoom(QStringLiteral("11"));
    m_fake.messaging().release(QStringLiteral("getChatMessagesV2"));
    // Room 11 was given no history, so its own page is empty.
    m_history->load();
    QVERIFY(TestWait::until([&] { return m_shown.size() == 2; }, 10000));
    // Together with the count of 2 this tells the replies apart: the held one for room 10 would
    // have brought three rows.
    QVERIFY(m_shown.last().isEmpty());
}

// In the three unconfirmed cases the call is answered, but the answer names something other than
// what was asked, and that must not count as a confirmation.
void TestTeamHistory::shownMessagesMarkedRead_data() {
    QTest::addColumn<ReadMarkAnswer>("answer");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << ReadMarkAnswer::Confirm << true;
    QTest::newRow("an id not sent") << ReadMarkAnswer::ExtraId << false;
    QTest::newRow("another target") << ReadMarkAnswer::OtherTarget << false;
    QTest::newRow("another channel") << ReadMarkAnswer::OtherChannel << false;
}

void TestTeamHistory::shownMessagesMarkedRead() {
    QFETCH(ReadMarkAnswer, answer);
    QFETCH(bool, confirmed);
    m_fake.messaging().history().setHistory(QStringLiteral("team"), kRoom, teamRows(4));
    m_fake.messaging().history().setReadMarkAnswer(answer);
    QVERIFY(connectSocket());
    openRoom(kRoom);
    m_history->load();
    // Marking looks at the loaded rows, so they have to be there first.
    QVERIFY(TestWait::until([&] { return m_open.historyReady; }, 10000));

    // Set up after the load, so that it counts just the announcements of the marking.
    QSignalSpy changed(m_history.get(), &TeamHistory::rowsChanged);
    // m1 and m3 are incoming; m2 is the user's own and m9 is not loaded.
    m_history->markDisplayed({"m1", "m2", "m3", "m9"});
    QVERIFY(m_open.readMarkInFlight);
    // One request at a time.
    m_history->markDisplayed({"m1"});
    QVERIFY(TestWait::until([&] { return !m_open.readMarkInFlight; }, 10000));
    // The second markDisplayed() came while the first was in flight and was dropped, not queued.
    QCOMPARE(calls(QStringLiteral("markChatMessagesReadV2")), 1);
    QCOMPARE(m_open.row(QStringLiteral("m1")).value("unread").toBool(), !confirmed);
    // teamRows gives no status, so an unconfirmed row reads as 0; a confirmed one becomes 3.
    QCOMPARE(m_open.row(QStringLiteral("m3")).value("status").toInt(), confirmed ? 3 : 0);
    // The user's own message keeps its unread flag even when the others are confirmed.
    QVERIFY(m_open.row(QStringLiteral("m2")).value("unread").toBool());
    QCOMPARE(changed.count(), confirmed ? 1 : 0);
    // The one reload is asked for with listsOnly set, since the open rows were already changed in
    // place.
    QCOMPARE(m_reloads, confirmed ? QList<bool>{true} : QList<bool>{});
    // One entry each for m1 and m3.
    QCOMPARE(m_open.confirmedReadMarks.size(), confirmed ? 2 : 0);

    // What the server confirmed is not sent again, even from rows loaded again.
    if (confirmed) {
        m_history->load();
        QVERIFY(TestWait::until([&] { return m_shown.size() == 2; }, 10000));
        m_history->markDisplayed({"m1", "m3"});
        // The flag is raised within markDisplayed() when a request goes out, so a clear flag here
        // means that none did.
        QVERIFY(!m_open.readMarkInFlight);
    }
}

void TestTeamHistory::wholeConversationReadInPagesAndChunks() {
    // 250 rows in pages of 100: 125 incoming unread, marked in chunks of 100 and 25.
    m_fake.messaging().history().setHistory(QStringLiteral("team"), kRoom, teamRows(250));
    m_fake.messaging().history().setPageSize(100);
    QVERIFY(connectSocket());
    QList<QPair<bool, QString>> results;
    // The completion is called once for the whole conversation, not once per page or chunk.
    m_history->readPage(kRoom, false, 0, {}, m_batch, [&](bool ok, const QString &error) {
        results.append({ok, error});
    });
    QVERIFY(TestWait::until([&] { return results.size() == 1; }, 10000));
    QCOMPARE(results.first(), qMakePair(true, QString()));
    // Pages of 100, 100 and 50 rows.
    QCOMPARE(calls(QStringLiteral("getChatMessagesV2")), 3);
    QCOMPARE(calls(QStringLiteral("markChatMessagesReadV2")), 2);
    const QJsonArray stored = m_fake.messaging().history().history(QStringLiteral("team"), kRoom);
    // No incoming message may stay unread. The user's own rows still carry the flag, as they are
    // not sent for marking, and are let through.
    for (const QJsonValue &row : stored)
        QVERIFY2(!row.toObject().value("unread").toBool() ||
                     row.toObject().value("from").toInt() == BusinessFakeChatHistory::kCurrentUser,
                 qPrintable(row.toObject().value("id").toString()));
    // One reload for the whole conversation, although two chunks were confirmed.
    QCOMPARE(m_reloads, QList<bool>{true});

    // An unconfirmed chunk fails the conversation.
    m_fake.messaging().history().setHistory(QStringLiteral("team"), kRoom, teamRows(4));
    // With 4 rows the single chunk holds m1 and m3, and the answer adds an id that was not in it.
    m_fake.messaging().history().setReadMarkAnswer(ReadMarkAnswer::ExtraId);
    m_history->readPage(kRoom, false, 0, {}, m_batch, [&](bool ok, const QString &error) {
        results.append({ok, error});
    });
    QVERIFY(TestWait::until([&] { return results.size() == 2; }, 10000));
    QVERIFY(!results.last().first);
    QCOMPARE(results.last().second,
             QStringLiteral("Mark as read was not fully confirmed. Retry the remaining conversation."));
}

void TestTeamHistory::readStopsWithItsBatch() {
    m_fake.messaging().history().setHistory(QStringLiteral("team"), kRoom, teamRows(4));
    QVERIFY(connectSocket());
    int completions = 0;
    m_fake.messaging().withhold(QStringLiteral("getChatMessagesV2"));
    m_history->readPage(kRoom, false, 0, {}, m_batch, [&](bool, const QString &) { ++completions; });
    // Makes sure that the request is out before the batch ends; otherwise the read could stop
    // without having asked.
    QVERIFY(TestWait::until([&] { return calls(QStringLiteral("getChatMessagesV2")) == 1; }, 10000));
    // The batch ends before the page comes: nothing more is asked, nothing completes.
    ++m_batch;
    m_fake.messaging().release(QStringLiteral("getChatMessagesV2"));
    m_history->readPage(kRoom, false, 0, {}, m_batch - 1, [&](bool, const QString &) { ++completions; });
    m_history->readPage(kRoom, false, 0, {}, m_batch, [&](bool, const QString &) { ++completions; });
    // Of the three reads only the last belongs to the current batch, so one completion is
    // expected.
    QVERIFY(TestWait::until([&] { return completions == 1; }, 10000));
    // The withheld page and that of the current batch; the read started with the old number asked
    // for nothing.
    QCOMPARE(calls(QStringLiteral("getChatMessagesV2")), 2);
    // m1 and m3 of the current read fit in one chunk. The released page of the old batch led to no
    // marking.
    QCOMPARE(calls(QStringLiteral("markChatMessagesReadV2")), 1);
    // A history past what one read checks is refused without asking.
    m_history->readPage(kRoom, false, 10000, {}, m_batch,
                        [&](bool ok, const QString &) { completions += ok ? 0 : 10; });
    // The refusal arrives within the call. It adds 10 where an ordinary completion adds 1, so 1 +
    // 10 = 11 also shows that no outdated read completed in between.
    QCOMPARE(completions, 11);
}

void TestTeamHistory::smsPageKeepsItsNumber() {
    // Put into the cache before the page is built, and newer than the page's rows, so it has to
    // come out last.
    m_history->smsCache().merge(
        QVariantMap{{"id", "s3"}, {"phone", "15550100001"}, {"time", "2026-01-01T10:03:00Z"}, {"status", 2}});
    // The same number in other notations: "(555) 010-0001" gains the leading 1 and "+1 555 010
    // 0001" loses its signs and spaces, and both become 15550100001. Comparing the raw text would
    // drop them.
    const QJsonArray page{
        QJsonObject{{"id", "s2"}, {"phone", "(555) 010-0001"}, {"time", "2026-01-01T10:02:00Z"}, {"dir", "i"}},
        QJsonObject{{"id", "x1"}, {"phone", "15550100002"}, {"time", "2026-01-01T10:02:30Z"}, {"dir", "i"}},
        QJsonObject{{"id", "s1"}, {"phone", "+1 555 010 0001"}, {"time", "2026-01-01T10:01:00Z"}, {"dir", "o"}}};
    const QVariantList rows = m_history->smsPage(page, QStringLiteral("15550100001"));
    // Another number's row is left out; the cached message joins; every phone is the key.
    QCOMPARE(column(rows, "id"), (QStringList{"s1", "s2", "s3"}));
    QCOMPARE(column(rows, "phone"), (QStringList{"15550100001", "15550100001", "15550100001"}));
}

// Needs no socket: the rows are put straight into the open conversation and read back through
// messages().
void TestTeamHistory::publishedWithoutHiddenMessages() {
    m_open.target = kRoom;
    m_open.rows = {QVariantMap{{"id", "m1"}}, QVariantMap{{"id", "m2"}}};
    QCOMPARE(column(m_history->messages(), "id"), (QStringList{"m1", "m2"}));
    QVERIFY(m_history->takeMessagesChange());
    // Taking the change clears it, so a second call without a new change gives false.
    QVERIFY(!m_history->takeMessagesChange());
    // The key is made of the message id, the conversation and the SMS flag.
    m_history->marks().hide(OpenConversation::messageKey(QStringLiteral("m1"), kRoom, false));
    QCOMPARE(column(m_history->messages(), "id"), (QStringList{"m2"}));
    QVERIFY(m_history->takeMessagesChange());
    // The same message in an SMS conversation of the room's text is not hidden.
    m_open.sms = true;
    // The same id and target with the SMS flag set make another key, so m1 is back.
    QCOMPARE(column(m_history->messages(), "id"), (QStringList{"m1", "m2"}));
    m_history->reset();
    QVERIFY(m_history->marks().hidden().isEmpty());
}

TOLVAR_TEST_MAIN(TestTeamHistory)
#include "tst_TeamHistory.moc"
