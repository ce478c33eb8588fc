// The actions on conversations on their own, through the chat API of the local fake servers: a deletion of the open
// conversation or of a batch item confirmed by its own rule, what a confirmed deletion forgets, the saved command
// under the key used before carried over, and the gates of a batch.
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/ConversationCommands.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/messaging/CountedChatRoad.hpp"
#include "service/messaging/conversation/ConversationActions.hpp"
#include "service/messaging/conversation/HiddenConversations.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/conversation/TeamHistory.hpp"
#include "service/messaging/team/TeamDirectory.hpp"
#include "service/messaging/team/TeamPresence.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
const QString kPrefix = QStringLiteral("tolvar/chat/actions-test/");
// Identifies whose commands are saved: server address, user and line, separated by line breaks.
// conversationCommandKey() takes it as the first part of a key.
const QString kScope = QStringLiteral("https://app.zarnith.example/app/api/v2/\n17\nsip:1001@example.org");
} // namespace

// The objects are real and wired as a chain: the actions use the hidden conversations, the batch
// and the history, and the history uses the directory. Only the two gates m_connected and
// m_sending are plain flags, and reloads and errors are recorded in lists.
class TestConversationActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deletionConfirmedByItsRule_data();
    void deletionConfirmedByItsRule();
    void olderSavedCommandCarriedOver();
    void batchGates_data();
    void batchGates();

private:
    [[nodiscard]] BusinessFakeConversationVisibility &visibility() { return m_road.road.fake.chatApi().visibility(); }

    CountedChatRoad m_road;
    TeamPresence m_presence;
    OpenConversation m_open;
    ZarnithConversationBatch m_batch;
    std::unique_ptr<HiddenConversations> m_hidden;
    std::unique_ptr<TeamDirectory> m_directory;
    std::unique_ptr<TeamHistory> m_history;
    std::unique_ptr<ConversationActions> m_actions;
    QStringList m_errors;
    QList<bool> m_reloads;
    bool m_connected = true;
    bool m_sending = false;
};

void TestConversationActions::initTestCase() {
    QVERIFY(m_road.start());
}

void TestConversationActions::init() {
    visibility().reset();
    // QSettings outlives a test, so both groups are removed. A saved command left from before
    // would make a deletion look pending or repeat an old request id.
    QSettings().remove(kPrefix);
    QSettings().remove(QStringLiteral("zarnith/conversation-command"));
    m_road.open();
    m_open = OpenConversation();
    m_batch.reset();
    m_errors.clear();
    m_reloads.clear();
    m_connected = true;
    m_sending = false;
    // Built in order of need: the directory takes the hidden keys, the history the directory, and
    // the actions both the hidden conversations and the history. cleanup() takes them down the
    // other way round.
    m_hidden =
        std::make_unique<HiddenConversations>(HiddenConversations::Access{m_road.counted(), [] { return kPrefix; }});
    const auto rpc = [this](const QString &method, const QJsonArray &params, ChatRpc::Completion done) {
        m_road.chat->call(method, params, std::move(done), false);
    };
    m_directory = std::make_unique<TeamDirectory>(
        m_presence, m_hidden->keys(), 60000,
        TeamDirectory::Access{rpc, [] { return QStringLiteral("17"); }, [this] { return m_road.chat->isConnected(); }});
    m_history = std::make_unique<TeamHistory>(
        m_open, *m_directory,
        TeamHistory::Access{[rpc](const QString &method, const QJsonArray &params, ChatRpc::Completion done, bool) {
                                rpc(method, params, std::move(done));
                            },
                            [this] { return m_road.chat->isConnected(); }, [] { return QStringLiteral("17"); },
                            [] { return quint32(1); }, [] { return true; },
                            [](quint32, const QString &, bool, const QVariantList &) {}, [](bool) {},
                            [this](quint64 generation) { return m_batch.isBusy() && m_batch.epoch() == generation; },
                            [](const QString &) { return false; }, MessagingRows::Lists{}});
    // The gates are read through callbacks at each call, so batchGates() can set them after init()
    // has built everything.
    m_actions = std::make_unique<ConversationActions>(
        m_open, *m_hidden, m_batch, *m_history,
        ConversationActions::Access{m_road.counted(), [] { return kScope; }, [] { return kPrefix; },
                                    [this] { return m_connected; }, [this] { return m_sending; },
                                    [this](bool listsOnly) { m_reloads.append(listsOnly); },
                                    [this](const QString &text) { m_errors.append("fail: " + text); },
                                    [this](const QString &text) { m_errors.append("error: " + text); }});
}

void TestConversationActions::cleanup() {
    m_actions.reset();
    m_history.reset();
    m_directory.reset();
    m_hidden.reset();
    m_road.close();
}

void TestConversationActions::deletionConfirmedByItsRule_data() {
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("confirmed");
    // A batch item needs the conversation listed in "hiddenConversationIds"; the open one's deletion does not.
    QTest::newRow("open, listed") << false << true << true;
    QTest::newRow("open, list left out") << false << false << true;
    QTest::newRow("batch item, listed") << true << true << true;
    QTest::newRow("batch item, list left out") << true << false << false;
}

// One flow for four cases: start a deletion of conversation 301, let the server answer, then
// compare what was forgotten with what the rule calls confirmed.
void TestConversationActions::deletionConfirmedByItsRule() {
    QFETCH(bool, batch);
    QFETCH(bool, listed);
    QFETCH(bool, confirmed);
    m_open.target = QStringLiteral("301");
    m_open.title = QStringLiteral("Sales");
    m_open.rows = {QVariantMap{{"id", "m1"}}};
    // Alters the next answer alone, to a success that lacks the list of hidden conversations.
    if (!listed)
        visibility().alterNext([](QJsonObject &answer) {
            // toObject() returns a copy, so the shortened object has to be put back into the
            // answer.
            QJsonObject data = answer.value("data").toObject();
            data.remove("hiddenConversationIds");
            answer.insert("data", data);
        });
    // The settings key of the saved command. It is removed once the deletion is confirmed and
    // stays otherwise, so that a retry can repeat the same request.
    const QString key = m_actions->deleteKey(QStringLiteral("301"), false);
    QSignalSpy deleted(m_actions.get(), &ConversationActions::deleted);
    QSignalSpy changed(m_actions.get(), &ConversationActions::stateChanged);
    if (batch) {
        m_actions->start({"301"}, QStringLiteral("delete"), false);
    } else {
        m_actions->deleteOpen();
        QVERIFY(m_actions->isDeletePending());
    }
    QVERIFY(m_open.actionBusy);
    // Busy while the request is out: a second deletion does not start.
    m_actions->deleteOpen();
    // The answer is counted first, and the batch ends only after it has been dealt with; hence two
    // waits.
    QVERIFY(TestWait::until([&] { return m_road.answered == 1; }, 10000));
    QVERIFY(TestWait::until([&] { return !m_batch.isBusy(); }, 10000));
    // One request in total, so the second deleteOpen() above sent nothing. It announced nothing
    // either, as the exact count of two state changes shows.
    QCOMPARE(visibility().received(QStringLiteral("team")).size(), 1);
    QVERIFY(!m_open.actionBusy);
    QCOMPARE(changed.count(), 2);

    QCOMPARE(deleted.count(), confirmed ? 1 : 0);
    QCOMPARE(QSettings().contains(key), !confirmed);
    QCOMPARE(m_open.target.isEmpty(), confirmed);
    QCOMPARE(m_open.rows.isEmpty(), confirmed);
    // Confirmed isn't enough here. With the list left out, the open conversation is deleted and
    // closed but not entered among the hidden ones, as that takes the server's list.
    QCOMPARE(m_hidden->contains(QStringLiteral("team:301")), confirmed && listed);
    // A confirmed deletion asks for one full reload, not for the lists only; an unconfirmed one
    // asks for none.
    QCOMPARE(m_reloads, confirmed ? QList<bool>{false} : QList<bool>{});
    if (batch) {
        QCOMPARE(m_batch.getState().value("completed").toInt(), confirmed ? 1 : 0);
        // The unconfirmed item reports its error in the batch state, not through the fail or error
        // callbacks.
        QCOMPARE(m_batch.getState().value("error").toString(),
                 confirmed ? QString() : QStringLiteral("Deletion was not confirmed. Retry checks the saved request."));
        QVERIFY(m_errors.isEmpty());
    } else {
        QVERIFY(!m_actions->isDeletePending());
        QVERIFY(m_errors.isEmpty());
    }
}

void TestConversationActions::olderSavedCommandCarriedOver() {
    // The key used before: the settings prefix, then the kind and the number in one name. Nothing
    // is stored under the current key at this point.
    const QString older = kPrefix + QStringLiteral("conversationDeletes/sms:15550100001");
    QSettings().setValue(older, QStringLiteral("request-of-before"));
    m_open.target = QStringLiteral("15550100001");
    m_open.sms = true;
    // The entry under the old key is enough for the deletion to count as pending.
    QVERIFY(m_actions->isDeletePending());
    const QString key = m_actions->deleteKey(QStringLiteral("15550100001"), true);
    QCOMPARE(key, conversationCommandKey(kScope, QStringLiteral("sms"), QStringLiteral("15550100001")));
    // After deleteKey() has returned, the current key holds the old request id, so the command
    // goes on as the same one.
    QCOMPARE(savedRequestId(key), QStringLiteral("request-of-before"));

    // The deletion repeats the request id of before and, confirmed, removes both entries.
    m_actions->deleteOpen();
    QVERIFY(TestWait::until([&] { return m_road.answered == 1; }, 10000));
    const auto received = visibility().received(QStringLiteral("sms"));
    QCOMPARE(received.size(), 1);
    // Repeating the id lets the server recognise the request as the earlier one. A new id would
    // make it a second deletion.
    QCOMPARE(received.first().requestId(), QStringLiteral("request-of-before"));
    QVERIFY(!QSettings().contains(key));
    // If the old entry stayed, the next look at this conversation would carry it over again and
    // show a finished deletion as pending.
    QVERIFY(!QSettings().contains(older));
}

// Each row after the first closes a single gate, so a batch that starts wrongly points to the gate
// that failed.
void TestConversationActions::batchGates_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("sending");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("starts");
    QTest::newRow("ready") << true << false << false << true;
    QTest::newRow("disconnected") << false << false << false << false;
    QTest::newRow("a send under way") << true << true << false << false;
    QTest::newRow("an action under way") << true << false << true << false;
}

void TestConversationActions::batchGates() {
    QFETCH(bool, connected);
    QFETCH(bool, sending);
    QFETCH(bool, busy);
    QFETCH(bool, starts);
    m_connected = connected;
    m_sending = sending;
    m_open.actionBusy = busy;
    // A read goes through the history, whose socket is not connected here: the item fails at once.
    m_actions->start({"301"}, QStringLiteral("read"), false);
    QVERIFY(TestWait::until([&] { return !m_batch.isBusy(); }, 10000));
    const QVariantMap state = m_batch.getState();
    // A total of 0 means that the batch was not started at all. With the gates open it counts its
    // one item, even though that item then fails.
    QCOMPARE(state.value("total").toInt(), starts ? 1 : 0);
    if (starts)
        QCOMPARE(state.value("error").toString(), QStringLiteral("Could not load the conversation’s unread messages."));
    // Reading must not touch visibility: no request to hide a conversation reaches the server in
    // any of the cases.
    QVERIFY(visibility().received().isEmpty());
}

TOLVAR_TEST_MAIN(TestConversationActions)
#include "tst_ConversationActions.moc"
