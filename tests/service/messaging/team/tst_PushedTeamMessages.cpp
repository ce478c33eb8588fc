// Team messages pushed by the fake's messaging endpoint applied in place: the room moved up with the message as its
// newest and counted unread, the open room's history given the message in time order, and the pushes a reload has to
// bring instead.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include "service/messaging/conversation/MessageMarks.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/team/PushedTeamMessages.hpp"
#include "service/messaging/team/TeamDirectory.hpp"
#include "service/messaging/team/TeamPresence.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/FakeMessagingSocket.hpp"

namespace {
// Given as the user's own id to both the directory and the pushed messages, so a message from 1
// counts as the user's own.
const QString kSelf = QStringLiteral("1");

// Reads one field of each row as text, so ids sent as numbers and ids sent as text compare alike.
// A row without the key gives an empty string.
QStringList column(const QVariantList &rows, const QString &key) {
    QStringList values;
    for (const QVariant &row : rows)
        values.append(row.toMap().value(key).toString());
    return values;
}

// The text is made from the id, so "m1" gives "Pushed m1", which the tests later look for as the
// room's lastMsg.
QJsonObject pushed(const QString &id, int room, int from, const QString &time) {
    return {{"id", id}, {"room", room}, {"from", from}, {"msg", "Pushed " + id}, {"time", time}};
}
} // namespace

// The socket serves to load the rooms; the payloads are handed straight to apply(), which tells by
// its result whether the message was applied or is left to a reload. Each test first calls
// loadRooms(), then sets m_open, m_hidden or m_active, and reads the effect back from the
// directory's rooms and from m_open.rows. The callbacks look at these fields when they are called,
// so a test may change them after init().
class TestPushedTeamMessages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void leftToTheReload_data();
    void leftToTheReload();
    void roomMovesUpAndCounts_data();
    void roomMovesUpAndCounts();
    void openHistoryInTimeOrder();

private:
    [[nodiscard]] bool loadRooms();
    [[nodiscard]] QVariantMap room(const QString &id) const;

    BusinessFake m_fake;
    std::unique_ptr<QWebSocket> m_socket;
    std::unique_ptr<ChatRpc> m_rpc;
    TeamPresence m_presence;
    // Holds keys such as "team:10", the kind followed by the room's id. A bare id would not match.
    QSet<QString> m_hidden;
    OpenConversation m_open;
    MessageMarks m_marks;
    std::unique_ptr<TeamDirectory> m_directory;
    std::unique_ptr<PushedTeamMessages> m_pushed;
    // Stands for the application being in front. With false, a message in the open room counts as
    // unread.
    bool m_active = true;
};

void TestPushedTeamMessages::initTestCase() {
    QVERIFY(m_fake.start());
}

void TestPushedTeamMessages::init() {
    m_fake.messaging().reset();
    // Listed out of order on purpose: by latest they become 11, 12, 10. Room 12 alone starts with
    // a count of 2, and none has a lastMsg, so a text found there later must come from a pushed
    // message.
    m_fake.messaging().setResult(
        QStringLiteral("getAllRooms"),
        QJsonArray{QJsonObject{{"id", 10}, {"latest", "2026-01-01T10:00:00Z"}},
                   QJsonObject{{"id", 11}, {"latest", "2026-01-03T10:00:00Z"}},
                   QJsonObject{{"id", 12}, {"latest", "2026-01-02T10:00:00Z"}, {"unread", 2}}});
    m_hidden.clear();
    m_open = OpenConversation();
    m_marks.clear();
    m_active = true;
    m_socket = std::make_unique<QWebSocket>();
    m_rpc = std::make_unique<ChatRpc>(m_socket.get(), 20000);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, m_rpc.get(),
            [this](const QString &text) { (void)m_rpc->answer(QJsonDocument::fromJson(text.toUtf8()).object()); });
    m_directory = std::make_unique<TeamDirectory>(
        m_presence, m_hidden, 60000,
        TeamDirectory::Access{[this](const QString &method, const QJsonArray &params, ChatRpc::Completion done) {
                                  m_rpc->call(method, params, std::move(done), true);
                              },
                              [] { return kSelf; },
                              [this] { return m_socket->state() == QAbstractSocket::ConnectedState; }});
    m_pushed = std::make_unique<PushedTeamMessages>(
        m_open, *m_directory, m_marks,
        PushedTeamMessages::Access{[this](const QString &key) { return m_hidden.contains(key); }, [] { return kSelf; },
                                   [this] { return m_active; }});
}

void TestPushedTeamMessages::cleanup() {
    // The order matters: m_pushed was given a reference to the directory, the directory's calls go
    // through m_rpc, and m_rpc was built on the raw pointer of the socket.
    m_pushed.reset();
    m_directory.reset();
    m_rpc.reset();
    m_socket->abort();
    m_socket.reset();
}

bool TestPushedTeamMessages::loadRooms() {
    if (!openFakeMessagingSocket(*m_socket, m_fake))
        return false;
    QSignalSpy conversations(m_directory.get(), &TeamDirectory::conversationsLoaded);
    m_directory->load(false);
    // One load emits conversationsLoaded twice, so a single emission does not mean that it is
    // over. On a timeout this returns false, and the QVERIFY around the call ends the test.
    return TestWait::until([&] { return conversations.count() == 2; }, 10000);
}

QVariantMap TestPushedTeamMessages::room(const QString &id) const {
    for (const QVariant &row : m_directory->rooms())
        if (row.toMap().value("id").toString() == id)
            return row.toMap();
    // A room that is not listed gives an empty map, whose unread reads as 0 and whose lastMsg
    // reads as an empty text, just as for a listed room without these fields.
    return {};
}

void TestPushedTeamMessages::leftToTheReload_data() {
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("loading");
    // Would be applied as it stands: room 10 is listed, and the time is newer than that of all
    // loaded rooms. Each row below spoils one condition only.
    const QJsonObject complete = pushed("m1", 10, 2, "2026-01-04T10:00:00Z");
    QJsonObject timeless = complete;
    timeless.remove("time");
    QTest::newRow("no time") << timeless << false << false;
    QTest::newRow("room not listed") << pushed("m1", 99, 2, "2026-01-04T10:00:00Z") << false << false;
    QTest::newRow("hidden room") << complete << true << false;
    QTest::newRow("open room still loading") << complete << false << true;
}

// A push that is left to the reload must have no partial effect: no signal, no moved or changed
// room, and no row in the open history.
void TestPushedTeamMessages::leftToTheReload() {
    QFETCH(QJsonObject, payload);
    QFETCH(bool, hidden);
    QFETCH(bool, loading);
    QVERIFY(loadRooms());
    // Inserted after the load, so the room is already in the directory and the refusal has to come
    // from the hidden check in apply().
    if (hidden)
        m_hidden.insert(QStringLiteral("team:10"));
    m_open.target = QStringLiteral("10");
    m_open.historyReady = !loading;
    const QVariantList rooms = m_directory->rooms();
    QSignalSpy changed(m_pushed.get(), &PushedTeamMessages::changed);
    QVERIFY(!m_pushed->apply(payload));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_directory->rooms(), rooms);
    QVERIFY(m_open.rows.isEmpty());
}

// Room 12 starts with 2 unread, so an incoming message gives 3 while the user's own leaves 2. A
// time of January 4 is later than room 11's January 3 and puts 12 first. The older message, from
// January 1, precedes room 12's own latest of January 2, so the order 11, 12, 10 and the empty
// lastMsg stay while the count still rises to 3.
void TestPushedTeamMessages::roomMovesUpAndCounts_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("lastMsg");
    QTest::addColumn<int>("unread");
    QTest::newRow("incoming, newest") << 2 << "2026-01-04T10:00:00Z" << QStringList{"12", "11", "10"} << "Pushed m1"
                                      << 3;
    QTest::newRow("own, newest") << 1 << "2026-01-04T10:00:00Z" << QStringList{"12", "11", "10"} << "Pushed m1" << 2;
    // An older message than the room's newest counts, but shows nothing new.
    QTest::newRow("incoming, older") << 2 << "2026-01-01T09:00:00Z" << QStringList{"11", "12", "10"} << QString() << 3;
}

// No room is open here, since init() renews m_open, so nothing on screen keeps the message from
// being counted.
void TestPushedTeamMessages::roomMovesUpAndCounts() {
    QFETCH(int, from);
    QFETCH(QString, time);
    QFETCH(QStringList, order);
    QFETCH(QString, lastMsg);
    QFETCH(int, unread);
    QVERIFY(loadRooms());
    QSignalSpy changed(m_pushed.get(), &PushedTeamMessages::changed);
    QVERIFY(m_pushed->apply(pushed("m1", 12, from, time)));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(column(m_directory->rooms(), "id"), order);
    QCOMPARE(room("12").value("lastMsg").toString(), lastMsg);
    QCOMPARE(room("12").value("unread").toInt(), unread);
}

void TestPushedTeamMessages::openHistoryInTimeOrder() {
    QVERIFY(loadRooms());
    m_open.target = QStringLiteral("11");
    m_open.visible = true;
    // The pushed message of 10:00 belongs between these rows of 09:00 and 11:00, so appending it
    // at the end would give a, c, b and fail.
    m_open.rows = {QVariantMap{{"id", "a"}, {"time", "2026-01-03T09:00:00Z"}},
                   QVariantMap{{"id", "c"}, {"time", "2026-01-03T11:00:00Z"}}};
    QVERIFY(m_pushed->apply(pushed("b", 11, 2, "2026-01-03T10:00:00Z")));
    QCOMPARE(column(m_open.rows, "id"), (QStringList{"a", "b", "c"}));
    // Seen on screen in the active application: not counted.
    QCOMPARE(room("11").value("unread").toInt(), 0);
    // The same message again replaces its row; in the background it counts.
    m_active = false;
    QVERIFY(m_pushed->apply(pushed("b", 11, 2, "2026-01-03T10:00:00Z")));
    QCOMPARE(column(m_open.rows, "id"), (QStringList{"a", "b", "c"}));
    // Room 11 was loaded without a count, so this one comes from the second apply() alone.
    QCOMPARE(room("11").value("unread").toInt(), 1);
}

TOLVAR_TEST_MAIN(TestPushedTeamMessages)
#include "tst_PushedTeamMessages.moc"
