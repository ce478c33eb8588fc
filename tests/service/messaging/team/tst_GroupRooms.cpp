// Group rooms on a real socket to the fake's messaging endpoint: who of the loaded teammates may join a group, and a
// created room opened first, announced, and the directory reloaded after it.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/team/GroupRooms.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/FakeMessagingSocket.hpp"

// Every test gets a fresh socket, ChatRpc and GroupRooms from init(). A call of GroupRooms goes
// out through m_rpc->call(), and text frames come back through m_rpc->answer(), which needs a
// running event loop. The other callbacks read or write the fixture's fields, so a test steers the
// rooms by m_users and reads the order of the effects from m_steps.
class TestGroupRooms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eligibleIds_data();
    void eligibleIds();
    void createdRoomOpensFirst();

private:
    BusinessFake m_fake;
    std::unique_ptr<QWebSocket> m_socket;
    std::unique_ptr<ChatRpc> m_rpc;
    OpenConversation m_open;
    std::unique_ptr<GroupRooms> m_rooms;
    QVariantList m_users;
    // Filled by two callbacks and by the created signal, all into one list, so that their order
    // relative to each other can be compared and not just that each happened.
    QStringList m_steps;
};

void TestGroupRooms::initTestCase() {
    QVERIFY(m_fake.start());
}

void TestGroupRooms::init() {
    m_fake.messaging().reset();
    m_open = OpenConversation();
    m_steps.clear();
    // The spaces around " 2 " matter: createdRoomOpensFirst() selects "2", which is accepted only
    // if the teammate's id is trimmed before the comparison.
    m_users = {QVariantMap{{"id", " 2 "}, {"canJoinGroups", true}}, QVariantMap{{"id", "3"}, {"canJoinGroups", true}},
               QVariantMap{{"id", "4"}, {"canJoinGroups", true}}};
    m_socket = std::make_unique<QWebSocket>();
    m_rpc = std::make_unique<ChatRpc>(m_socket.get(), 20000);
    // With m_rpc as the context object the connection ends when m_rpc is destroyed, so the lambda
    // is not called on a released ChatRpc.
    connect(m_socket.get(), &QWebSocket::textMessageReceived, m_rpc.get(),
            [this](const QString &text) { (void)m_rpc->answer(QJsonDocument::fromJson(text.toUtf8()).object()); });
    m_rooms = std::make_unique<GroupRooms>(
        m_open,
        GroupRooms::Access{
            [this](const QString &method, const QJsonArray &params, ChatRpc::Completion done) {
                m_rpc->call(method, params, std::move(done), false);
            },
            [this] { return m_users; }, [] { return QVariantList(); }, [] { return QStringLiteral("1"); },
            [this] { return m_socket->state() == QAbstractSocket::ConnectedState; }, [] { return quint32(1); },
            [this] { m_steps.append(QStringLiteral("directory")); }, [](const QString &) {}, [](const QString &) {},
            [this](const QVariantMap &room, const QString &id) {
                m_steps.append(QStringLiteral("open ") + id + QLatin1Char(' ') + room.value("name").toString());
            }});
    connect(m_rooms.get(), &GroupRooms::created, this, [this] { m_steps.append(QStringLiteral("created")); });
}

void TestGroupRooms::cleanup() {
    // Released in the reverse order of init(): the callbacks of m_rooms use m_rpc, and m_rpc was
    // built on the raw pointer of the socket.
    m_rooms.reset();
    m_rpc.reset();
    m_socket->abort();
    m_socket.reset();
}

void TestGroupRooms::eligibleIds_data() {
    QTest::addColumn<QVariantList>("users");
    QTest::addColumn<QStringList>("ids");
    // The ids come out as "5" and then "2", so the order of the list is kept and not sorted.
    QTest::newRow("trimmed, in order") << QVariantList{QVariantMap{{"id", " 5"}, {"canJoinGroups", true}},
                                                       QVariantMap{{"id", "2"}, {"canJoinGroups", true}}}
                                       << QStringList{"5", "2"};
    QTest::newRow("may not join") << QVariantList{QVariantMap{{"id", "5"}, {"canJoinGroups", false}}} << QStringList();
    // QVariant would convert the text "true" to true, so the empty result requires a check that
    // the flag really is a boolean.
    QTest::newRow("flag as text") << QVariantList{QVariantMap{{"id", "5"}, {"canJoinGroups", "true"}}} << QStringList();
    QTest::newRow("no flag") << QVariantList{QVariantMap{{"id", "5"}}} << QStringList();
}

void TestGroupRooms::eligibleIds() {
    QFETCH(QVariantList, users);
    QFETCH(QStringList, ids);
    QCOMPARE(GroupRooms::eligibleIds(users), ids);
}

void TestGroupRooms::createdRoomOpensFirst() {
    QVERIFY(openFakeMessagingSocket(*m_socket, m_fake));
    m_fake.messaging().setMethod("createChatGroup", [](const QJsonArray &) -> std::optional<QJsonObject> {
        return QJsonObject{{"result", QJsonObject{{"id", 77}, {"roomType", 1}, {"name", "Crew"}}}};
    });
    QSignalSpy changed(m_rooms.get(), &GroupRooms::groupsChanged);
    // The loaded teammates decide the selection.
    m_rooms->groups().create({"2", "9"});
    // "9" is not among m_users, so the creation is refused before it starts.
    QVERIFY(!m_rooms->groups().isCreating());
    m_rooms->groups().create({"2", "3"});
    // The answer can arrive only once the event loop runs, so the creation is still pending right
    // after the call.
    QVERIFY(m_rooms->groups().isCreating());
    QVERIFY(TestWait::until([this] { return m_steps.size() == 3; }, 20000));
    QCOMPARE(m_steps, (QStringList{"open 77 Crew", "created", "directory"}));
    QVERIFY(!m_rooms->groups().isCreating());
    // A lower bound, because the spy was already in place during the refused create() above.
    QVERIFY(changed.count() >= 2);
}

TOLVAR_TEST_MAIN(TestGroupRooms)
#include "tst_GroupRooms.moc"
