// The directory on a real socket to the fake's messaging endpoint: the lists as loaded (this user and duplicates
// left out, names filled in, sorted), the published lists without hidden conversations and their change marks,
// answers of a replaced load, and a room moved up by a pushed message.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include "service/messaging/team/TeamDirectory.hpp"
#include "service/messaging/team/TeamPresence.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/FakeMessagingSocket.hpp"

namespace {
// Compares as text, so an id that the fake sent as the number 10 is found as "10".
QStringList column(const QVariantList &rows, const QString &key) {
    QStringList values;
    for (const QVariant &row : rows)
        values.append(row.toMap().value(key).toString());
    return values;
}
} // namespace

// init() gives the fake's endpoint four lists with entries that have to be dropped, cleaned or
// sorted, and loadAll() opens the socket and waits until all of them are in. The tests then
// compare the lists as loaded with the published ones, which leave out what m_hidden names.
// Replies reach the directory only while the event loop runs, so a test can replace a load before
// its first answer is handled.
class TestTeamDirectory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadedListsAreCleanAndSorted();
    void hiddenConversationsLeftOut();
    void replacedLoadIsDropped();
    void pushedRoomMovesUp_data();
    void pushedRoomMovesUp();

private:
    [[nodiscard]] bool loadAll();

    BusinessFake m_fake;
    std::unique_ptr<QWebSocket> m_socket;
    std::unique_ptr<ChatRpc> m_rpc;
    std::unique_ptr<TeamPresence> m_presence;
    // Tests change this set after the load without telling the directory, which has to notice it
    // at the next takeRoomsChange() or takeSmsPartiesChange().
    QSet<QString> m_hidden;
    std::unique_ptr<TeamDirectory> m_directory;
};

void TestTeamDirectory::initTestCase() {
    QVERIFY(m_fake.start());
}

void TestTeamDirectory::init() {
    BusinessFakeMessaging &messaging = m_fake.messaging();
    messaging.reset();
    // Of the six entries three remain: 1 is this user, the second "3" is a duplicate, and one has
    // an empty id. The ids come both as numbers and as texts.
    messaging.setResult(QStringLiteral("getAllUsers"),
                        QJsonArray{QJsonObject{{"id", 1}, {"name", "Me"}}, QJsonObject{{"id", "3"}, {"name", " bea "}},
                                   QJsonObject{{"id", 2}, {"name", "Al"}}, QJsonObject{{"id", "3"}, {"name", "Twice"}},
                                   QJsonObject{{"id", 4}, {"name", ""}}, QJsonObject{{"id", ""}, {"name", "None"}}});
    messaging.setResult(QStringLiteral("getAllRooms"),
                        QJsonArray{QJsonObject{{"id", 10}, {"latest", "2026-01-01T10:00:00Z"}},
                                   QJsonObject{{"id", 11}, {"latest", "2026-01-03T10:00:00Z"}},
                                   QJsonObject{{"id", 12}, {"latest", "2026-01-02T10:00:00Z"}}});
    messaging.setResult(QStringLiteral("getUserSmsPartiesV2"),
                        QJsonArray{QJsonObject{{"phone", "(555) 010-0001"}, {"latest", "2026-01-01T10:00:00Z"}}});
    // The first two are the same number in different forms, 15550100100 once the punctuation is
    // gone and the leading 1 is added, so one of them remains. "none" holds no number and is
    // dropped.
    messaging.setResult(QStringLiteral("getSmsSenders"),
                        QJsonArray{QJsonObject{{"senderId", "555-010-0100"}}, QJsonObject{{"senderId", "15550100100"}},
                                   QJsonObject{{"senderId", "none"}}});
    m_hidden.clear();
    m_socket = std::make_unique<QWebSocket>();
    m_rpc = std::make_unique<ChatRpc>(m_socket.get(), 20000);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, m_rpc.get(),
            [this](const QString &text) { (void)m_rpc->answer(QJsonDocument::fromJson(text.toUtf8()).object()); });
    m_presence = std::make_unique<TeamPresence>();
    m_directory = std::make_unique<TeamDirectory>(
        *m_presence, m_hidden, 60000,
        TeamDirectory::Access{[this](const QString &method, const QJsonArray &params, ChatRpc::Completion done) {
                                  m_rpc->call(method, params, std::move(done), true);
                              },
                              [] { return QStringLiteral("1"); },
                              [this] { return m_socket->state() == QAbstractSocket::ConnectedState; }});
}

void TestTeamDirectory::cleanup() {
    // The directory goes first, because its calls use m_rpc and it was given a reference to
    // m_presence. That object stays until the next init() replaces it, when no directory refers to
    // it any more.
    m_directory.reset();
    m_rpc.reset();
    m_socket->abort();
    m_socket.reset();
}

bool TestTeamDirectory::loadAll() {
    if (!openFakeMessagingSocket(*m_socket, m_fake))
        return false;
    // The spies have to exist before load(), since they record only what is emitted after their
    // construction.
    QSignalSpy users(m_directory.get(), &TeamDirectory::usersLoaded);
    QSignalSpy conversations(m_directory.get(), &TeamDirectory::conversationsLoaded);
    QSignalSpy senders(m_directory.get(), &TeamDirectory::sendersLoaded);
    m_directory->load(false);
    // Waits for exact counts: the users and the senders are announced once each, the conversations
    // twice. Reading the lists after the first signal could find some of them still empty.
    return TestWait::until([&] { return users.count() == 1 && conversations.count() == 2 && senders.count() == 1; },
                           10000);
}

void TestTeamDirectory::loadedListsAreCleanAndSorted() {
    QVERIFY(loadAll());
    QCOMPARE(column(m_directory->users(), "id"), QStringList({"2", "3", "4"}));
    // " bea " is trimmed and keeps its name against the later "Twice", and the nameless 4 gets a
    // name made from its id. The sorting ignores case: by character codes "Team member 4" would
    // come before "bea".
    QCOMPARE(column(m_directory->users(), "name"), QStringList({"Al", "bea", "Team member 4"}));
    QCOMPARE(column(m_directory->rooms(), "id"), QStringList({"11", "12", "10"}));
    QCOMPARE(column(m_directory->senders(), "senderId"), QStringList({"15550100100"}));
    // Teammates are published with their presence, unknown until it is loaded.
    QCOMPARE(column(m_directory->publishedUsers(), "presence"), QStringList({"unknown", "unknown", "unknown"}));

    m_directory->clear();
    QVERIFY(m_directory->users().isEmpty());
    QVERIFY(m_directory->rooms().isEmpty());
    QVERIFY(m_directory->publishedRooms().isEmpty());
}

void TestTeamDirectory::hiddenConversationsLeftOut() {
    QVERIFY(loadAll());
    // Taking the change also clears the mark, so the second call returns false until something
    // published changes again.
    QVERIFY(m_directory->takeRoomsChange());
    QVERIFY(!m_directory->takeRoomsChange());
    QVERIFY(m_directory->takeSmsPartiesChange());
    QCOMPARE(m_directory->publishedSmsParties().size(), 1);
    // The SMS key holds the normalized number: the loaded "(555) 010-0001" becomes 15550100001.
    m_hidden = {QStringLiteral("team:12"), QStringLiteral("sms:15550100001")};
    QVERIFY(m_directory->takeRoomsChange());
    QCOMPARE(column(m_directory->publishedRooms(), "id"), QStringList({"11", "10"}));
    QVERIFY(m_directory->takeSmsPartiesChange());
    QVERIFY(m_directory->publishedSmsParties().isEmpty());
    QVERIFY(!m_directory->takeSmsPartiesChange());
    // Hiding affects the published list only; the loaded one keeps its entry.
    QCOMPARE(m_directory->smsParties().size(), 1);
}

void TestTeamDirectory::replacedLoadIsDropped() {
    QVERIFY(openFakeMessagingSocket(*m_socket, m_fake));
    QSignalSpy conversations(m_directory.get(), &TeamDirectory::conversationsLoaded);
    // Both loads are sent before any answer is handled. dropReplies() voids those of the first, so
    // its answers have to pass without a signal.
    m_directory->load(true);
    m_directory->dropReplies();
    m_directory->load(true);
    // Answers come in the order of the calls: once a later call is answered, both loads' answers were handled.
    bool answered = false;
    // Goes directly through m_rpc, past the directory, so it serves as an end mark and adds no
    // signal of its own.
    m_rpc->call(
        QStringLiteral("getSmsSenders"), {}, [&answered](bool, const QJsonValue &) { answered = true; }, false);
    QVERIFY(TestWait::until([&] { return answered; }, 10000));
    // A load emits the signal twice, so 2 means that only the second load took effect; with the
    // first one's answers it would be 4.
    QCOMPARE(conversations.count(), 2);
}

// The column newest tells whether the message is newer than the room's own latest, not than all
// rooms. Room 10 at noon on January 2 is therefore newest, yet lands between 11 of January 3 and
// 12 of midmorning January 2. Room 11 with a message of January 1 keeps its place.
void TestTeamDirectory::pushedRoomMovesUp_data() {
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("newest");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("newest of all") << "10"
                                   << "2026-01-04T10:00:00Z" << true << QStringList({"10", "11", "12"});
    QTest::newRow("between two") << "10"
                                 << "2026-01-02T12:00:00Z" << true << QStringList({"11", "10", "12"});
    QTest::newRow("older than its own") << "11"
                                        << "2026-01-01T00:00:00Z" << false << QStringList({"11", "12", "10"});
}

void TestTeamDirectory::pushedRoomMovesUp() {
    QFETCH(QString, room);
    QFETCH(QString, time);
    QFETCH(bool, newest);
    QFETCH(QStringList, order);
    QVERIFY(loadAll());
    const qsizetype at = m_directory->roomIndex(QStringLiteral("team:") + room);
    QVERIFY(at >= 0);
    QCOMPARE(m_directory->roomIndex(QStringLiteral("team:99")), -1);
    // This is a copy, so the directory does not change until moveRoom() is given the row back.
    QVariantMap row = m_directory->rooms().at(at).toMap();
    // The row has to carry its new time before it is moved. An older message must not set the
    // room's latest back.
    if (newest)
        row.insert(QStringLiteral("latest"), time);
    m_directory->moveRoom(at, row, newest, time);
    QCOMPARE(column(m_directory->rooms(), "id"), order);
    // The keys moved with the rows.
    QCOMPARE(m_directory->roomIndex(QStringLiteral("team:") + room), order.indexOf(room));
}

TOLVAR_TEST_MAIN(TestTeamDirectory)
#include "tst_TeamDirectory.moc"
