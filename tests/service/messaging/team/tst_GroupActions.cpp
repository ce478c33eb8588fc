// The user's actions on the open group room, on a real socket to the fake's messaging endpoint: its renaming as the
// server confirms it, the names refused before any call, and member changes that would leave too few teammates.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/team/GroupActions.hpp"
#include "service/messaging/team/TeamGroups.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/FakeMessagingSocket.hpp"

namespace {
// The room is text here and in the open conversation, while the fake's group has the number 77.
// The two forms have to name the same room.
const QString kRoom = QStringLiteral("77");
const QString kBadName = QStringLiteral("Use a group name of 1\u2013120 characters without line breaks.");
const QString kNameNotSaved = QStringLiteral("The group name was not saved. Refresh the group before trying again.");
const QString kTooFewMembers = QStringLiteral("A group needs at least two teammates.");
} // namespace

// GroupActions works on the open conversation and on TeamGroups, and both send through one ChatRpc
// on a socket to the fake. init() wires them together, and each test starts with openGroup(),
// because the actions need the loaded details of the room. Results are seen in m_open, m_error and
// m_reloads and in the calls the fake has recorded.
class TestGroupActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void renameAsConfirmed_data();
    void renameAsConfirmed();
    void refusedNamesCallNothing_data();
    void refusedNamesCallNothing();
    void tooFewMembersCallNothing();

private:
    [[nodiscard]] bool openGroup();
    [[nodiscard]] int calls(const QString &method);

    BusinessFake m_fake;
    std::unique_ptr<QWebSocket> m_socket;
    std::unique_ptr<ChatRpc> m_rpc;
    // Held by reference in GroupActions and asked by a callback of TeamGroups, so it is declared
    // before both and outlives them.
    OpenConversation m_open;
    std::unique_ptr<TeamGroups> m_groups;
    std::unique_ptr<GroupActions> m_actions;
    QString m_error;
    int m_reloads = 0;
};

void TestGroupActions::initTestCase() {
    QVERIFY(m_fake.start());
}

void TestGroupActions::init() {
    m_fake.messaging().reset();
    m_fake.messaging().groups().addGroup(
        {{"id", 77}, {"name", "Crew"}, {"roomType", 1}, {"users", QJsonArray{1, 2, 3}}});
    m_error.clear();
    m_reloads = 0;
    // Assigned anew rather than replaced, so it keeps its address, and a busy flag or title from
    // an earlier test is gone.
    m_open = OpenConversation();
    m_socket = std::make_unique<QWebSocket>();
    m_rpc = std::make_unique<ChatRpc>(m_socket.get(), 20000);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, m_rpc.get(),
            [this](const QString &text) { (void)m_rpc->answer(QJsonDocument::fromJson(text.toUtf8()).object()); });
    // Passes each call on without reporting, so a failure reaches the test through the completion
    // and the error callbacks, not through a signal of ChatRpc.
    const auto rpc = [this](const QString &method, const QJsonArray &params, ChatRpc::Completion done) {
        m_rpc->call(method, params, std::move(done), false);
    };
    m_groups = std::make_unique<TeamGroups>(TeamGroups::Access{
        rpc,
        [] {
            return QStringList{"2", "3", "4"};
        },
        [] { return QStringLiteral("1"); }, [this] { return m_socket->state() == QAbstractSocket::ConnectedState; },
        [this](const QString &room) { return m_open.isTeamRoom(room); }});
    // Both text callbacks write to m_error, so a test checks the message without regard to which
    // of them brought it. The room list repeats the group given to the fake, with its id as text.
    m_actions = std::make_unique<GroupActions>(
        m_open, *m_groups,
        GroupActions::Access{
            rpc,
            [] {
                return QVariantList{QVariantMap{{"id", "77"}, {"roomType", 1}, {"users", QVariantList{1, 2, 3}}}};
            },
            [] { return quint32(1); }, [this] { ++m_reloads; }, [this](const QString &text) { m_error = text; },
            [this](const QString &text) { m_error = text; }});
}

// Taken down in the reverse order of init(), since each object refers to the ones made before it.
void TestGroupActions::cleanup() {
    m_actions.reset();
    m_groups.reset();
    m_rpc.reset();
    m_socket->abort();
    m_socket.reset();
}

bool TestGroupActions::openGroup() {
    if (!openFakeMessagingSocket(*m_socket, m_fake))
        return false;
    // The target has to be set before the details are loaded, because TeamGroups asks the open
    // conversation whether the room is the one shown.
    m_open.target = kRoom;
    m_open.title = QStringLiteral("Crew");
    m_actions->loadDetails();
    // The details arrive with a later reply, so the id is awaited; false means that they did not
    // come in time.
    return TestWait::until([this] { return m_groups->details().value("id").toString() == kRoom; }, 10000);
}

int TestGroupActions::calls(const QString &method) {
    return int(m_fake.messaging().calls().count(method));
}

// An empty answer leaves the fake to confirm the name it was sent. With "Day crew" the server
// confirms something other than what was asked, so the old title "Crew" has to stay.
void TestGroupActions::renameAsConfirmed_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("error");
    QTest::newRow("confirmed") << QString() << "Night crew" << QString();
    QTest::newRow("another name confirmed") << "Day crew"
                                            << "Crew" << kNameNotSaved;
}

void TestGroupActions::renameAsConfirmed() {
    QFETCH(QString, answer);
    QFETCH(QString, title);
    QFETCH(QString, error);
    if (!answer.isEmpty())
        m_fake.messaging().groups().setRenameAnswer(answer);
    QVERIFY(openGroup());
    QSignalSpy updated(m_actions.get(), &GroupActions::updated);
    QSignalSpy changed(m_actions.get(), &GroupActions::changed);
    // The outer spaces are cut off before the name is sent and compared, so the confirmed title is
    // "Night crew".
    m_actions->rename(QStringLiteral("  Night crew "));
    // The flag is set before rename() returns, and this is what turns the next call away: one
    // request is counted below, not two.
    QVERIFY(m_open.actionBusy);
    // A second action waits for the first.
    m_actions->rename(QStringLiteral("Other"));
    QVERIFY(TestWait::until([this] { return !m_open.actionBusy; }, 10000));
    QCOMPARE(calls(QStringLiteral("renameChatGroup")), 1);
    QCOMPARE(m_open.title, title);
    QCOMPARE(m_error, error);
    QCOMPARE(updated.count(), error.isEmpty() ? 1 : 0);
    QCOMPARE(m_reloads, error.isEmpty() ? 1 : 0);
    // Both rows expect two changes, also when the rename fails, while updated and the reload
    // follow a confirmed name only.
    QCOMPARE(changed.count(), 2);
}

// Each name breaks one rule: nothing left after trimming, a line break, an invisible character
// that reverses the reading direction, and a length one past the limit of 120.
void TestGroupActions::refusedNamesCallNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QStringLiteral("   ");
    QTest::newRow("line break") << QStringLiteral("Night\ncrew");
    QTest::newRow("direction override") << QStringLiteral("Night\u202ecrew");
    QTest::newRow("121 characters") << QString(121, QLatin1Char('n'));
}

void TestGroupActions::refusedNamesCallNothing() {
    QFETCH(QString, name);
    QVERIFY(openGroup());
    m_actions->rename(name);
    // Checked without waiting, since the name is refused before a request is made and the busy
    // flag is not left set.
    QCOMPARE(m_error, kBadName);
    QVERIFY(!m_open.actionBusy);
    QCOMPARE(calls(QStringLiteral("renameChatGroup")), 0);
}

void TestGroupActions::tooFewMembersCallNothing() {
    QVERIFY(openGroup());
    // One teammate is below the minimum of two, so the change is refused as a whole and the
    // members missing from the list are not removed.
    m_actions->updateMembers({"2"});
    QCOMPARE(m_error, kTooFewMembers);
    QVERIFY(!m_open.actionBusy);
    QCOMPARE(calls(QStringLiteral("removeChatGroupUser")), 0);
    // An SMS conversation has no members.
    m_error.clear();
    m_open.sms = true;
    m_actions->updateMembers({"2"});
    QCOMPARE(m_error, QString());
}

TOLVAR_TEST_MAIN(TestGroupActions)
#include "tst_GroupActions.moc"
