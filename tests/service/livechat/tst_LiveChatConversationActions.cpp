// The live chat's conversation actions: read up to the last message listed when the batch started,
// and deletion through a saved command that repeats its request id until a reply confirms it.
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "desktop/DesktopLock.hpp"
#include "service/ConversationCommands.hpp"
#include "service/TolvarService.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
// The newest conversations of the development fixture.
const QString kFirst = QStringLiteral("04dee4f5-daf5-520f-813e-94c3ede5b13c");
const QString kSecond = QStringLiteral("b54ec219-ae75-52ea-a427-4ac767f0e915");
const QString kNotConfirmed = QStringLiteral("Deletion was not confirmed. Retry checks the saved request.");

// Keeps the order of the rows. A state without threads gives an empty list, which makes a
// contains() check false.
QStringList listedIds(const QVariantMap &state) {
    QStringList ids;
    for (const QVariant &row : state.value("threads").toList())
        ids.append(row.toMap().value("id").toString());
    return ids;
}
} // namespace

// Runs conversation actions through a whole TolvarService against the fake portal. Each test
// prepares the portal, signs in, starts a batch with run() and reads the outcome from three
// places: the state the batch ends with, the calls the portal logged and, for deletions, the
// command kept in QSettings. The order matters, because signIn() already loads the list and what
// the portal offers must be in place by then.
class TestLiveChatConversationActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void read_data();
    void read();
    void readNotConfirmed();
    void deletionRepeatsItsRequestId();
    void deletionNeedsTheCapability();

private:
    [[nodiscard]] BusinessFakeLiveChat &portal() { return m_bench->fake().liveChat(); }
    [[nodiscard]] TolvarLiveChatService *liveChat() const {
        // A null pointer if the service hands out another type; signIn() and the tests use the
        // result unchecked.
        return qobject_cast<TolvarLiveChatService *>(m_service->getLiveChat());
    }
    [[nodiscard]] bool signIn();
    [[nodiscard]] QVariantMap run(const QVariantList &ids, const QString &action);

    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
};

void TestLiveChatConversationActions::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestLiveChatConversationActions::init() {
    m_bench->reset();
    // The lock override and the inactive application state are set before the service is made, so
    // it starts under both.
    desktop::DesktopLock::setOverride(true);
    QVERIFY(setApplicationState(Qt::ApplicationInactive));
    m_service = m_bench->makeService();
}

void TestLiveChatConversationActions::cleanup() {
    // Signed out while the service still exists; the override is lifted last, so the service never
    // outlives it.
    m_service->signOut();
    m_service.reset();
    desktop::DesktopLock::setOverride(std::nullopt);
}

bool TestLiveChatConversationActions::signIn() {
    // Two stages with up to 20 seconds each: first an active number, then an inbox that is ready,
    // idle and lists kFirst. Without the last condition a batch could start before its
    // conversation is known and be refused as not in the list.
    if (!ServiceBench::signInDemo(*m_service) ||
        !TestWait::until([this] { return !m_service->property("activeNumber").toString().isEmpty(); }, 20000))
        return false;
    return TestWait::until(
        [this] {
            const QVariantMap state = liveChat()->getState();
            return state.value("ready").toBool() && !state.value("inboxBusy").toBool() &&
                   listedIds(state).contains(kFirst);
        },
        20000);
}

QVariantMap TestLiveChatConversationActions::run(const QVariantList &ids, const QString &action) {
    // The action goes in as a callable, so finishBatch starts it itself and returns the state from
    // which the tests read error, succeeded and remaining.
    return MessagingProbe::finishBatch(liveChat(), [&] { liveChat()->conversationAction(ids, action); });
}

void TestLiveChatConversationActions::read_data() {
    QTest::addColumn<QString>("id");
    // Undefined leaves the fixture's conversations as they are, null removes last_message_id, and
    // any other value replaces it.
    QTest::addColumn<QJsonValue>("lastMessage");
    QTest::addColumn<QString>("error");
    // The messageId expected in the request; 0 stands for no request at all.
    QTest::addColumn<qint64>("sent");
    QTest::newRow("up to the last message")
        << kFirst << QJsonValue(QJsonValue::Undefined) << QString() << qint64(90000);
    // With no message to read up to, the batch ends without an error and without a call, the same
    // as when the field is missing.
    QTest::newRow("last message 0") << kFirst << QJsonValue(0) << QString() << qint64(0);
    QTest::newRow("last message missing") << kFirst << QJsonValue(QJsonValue::Null) << QString() << qint64(0);
    QTest::newRow("not a uuid") << "conversation-1" << QJsonValue(QJsonValue::Undefined) << "Invalid conversation."
                                << qint64(0);
    // A well-formed id that no listed conversation has: it passes the format check and is refused
    // for not being in the list.
    QTest::newRow("not in the list") << "00000000-0000-4000-8000-000000000001" << QJsonValue(QJsonValue::Undefined)
                                     << "Refresh the conversation list and try again." << qint64(0);
}

void TestLiveChatConversationActions::read() {
    QFETCH(QString, id);
    QFETCH(QJsonValue, lastMessage);
    QFETCH(QString, error);
    QFETCH(qint64, sent);
    if (!lastMessage.isUndefined()) {
        // A few conversations, so that the changed one is on the first page whatever its last message.
        QJsonArray conversations;
        const QJsonArray all = portal().conversations();
        // Relies on kFirst being among the first five; otherwise signIn() would wait for it in
        // vain and time out.
        for (qsizetype i = 0; i < 5; ++i) {
            QJsonObject conversation = all.at(i).toObject();
            if (conversation.value("id").toString() == kFirst) {
                if (lastMessage.isNull())
                    conversation.remove("last_message_id");
                else
                    conversation.insert("last_message_id", lastMessage);
            }
            conversations.append(conversation);
        }
        // Has to come before signIn(), which loads the list the batch takes its last message from.
        portal().setConversations(conversations);
    }
    QVERIFY(signIn());
    // Drops the list calls made while signing in, so that the list call awaited at the end can
    // only be a new one.
    portal().clearCalls();
    const QVariantMap state = run({id}, "read");
    QCOMPARE(state.value("error").toString(), error);
    const auto calls = portal().calls("read");
    QCOMPARE(calls.size(), sent > 0 ? 1 : 0);
    if (sent == 0)
        return;
    // The whole body is compared, so an additional field would fail as well.
    QCOMPARE(calls.at(0).body, (QJsonObject{{"id", id}, {"messageId", sent}}));
    // Confirmed: the list and the unread total are loaded again.
    QTRY_VERIFY(!portal().calls("list").isEmpty());
}

void TestLiveChatConversationActions::readNotConfirmed() {
    QVERIFY(signIn());
    // A 200 with success true is not enough: data.read has to be true for the action to count as
    // confirmed.
    portal().answerNext("read", ServiceBench::json(200, R"({"success":true,"data":{"read":false}})"));
    const QVariantMap state = run({kFirst, kSecond}, "read");
    QCOMPARE(state.value("error").toString(), QStringLiteral("Mark as read was not confirmed."));
    // Both ids stay, in their order: the one that was refused and the one queued behind it.
    QCOMPARE(state.value("remaining").toList(), (QVariantList{kFirst, kSecond}));
}

void TestLiveChatConversationActions::deletionRepeatsItsRequestId() {
    QVERIFY(signIn());
    // The key depends on the scope, so it is built after signing in.
    const QString key = conversationCommandKey(liveChat()->scope(), "livechat", kFirst);
    // The portal hides the conversation, but its answer is lost.
    portal().answerNext("conversation-visibility", ServiceBench::json(502, "{}"), true);
    QVariantMap state = run({kFirst}, "delete");
    QCOMPARE(state.value("error").toString(), kNotConfirmed);
    // Read between the two attempts, because the confirmed one removes the entry. The stored value
    // is the bare request id, as the comparison with requestId below shows.
    const QString saved = QSettings().value(key).toString();
    QVERIFY(!saved.isEmpty());

    state = run({kFirst}, "delete");
    QCOMPARE(state.value("succeeded").toList(), QVariantList{kFirst});
    const auto calls = portal().calls("conversation-visibility");
    QCOMPARE(calls.size(), 2);
    // The lost answer and the retry must carry the same body. A new id on the second attempt would
    // fail here.
    for (const auto &call : calls)
        QCOMPARE(call.body,
                 (QJsonObject{{"conversationIds", QJsonArray{kFirst}}, {"hide", true}, {"requestId", saved}}));
    QVERIFY(!QSettings().contains(key));
    // Checked without waiting: the row is gone from the state as soon as the batch has succeeded,
    // before any new list is needed.
    QVERIFY(!listedIds(liveChat()->getState()).contains(kFirst));
    // The list loaded again leaves it out too.
    QTRY_VERIFY(!liveChat()->getState().value("inboxBusy").toBool() &&
                listedIds(liveChat()->getState()).contains(kSecond));
    QVERIFY(!listedIds(liveChat()->getState()).contains(kFirst));
}

void TestLiveChatConversationActions::deletionNeedsTheCapability() {
    // Every operation the other tests need except conversation-visibility, the one deletion calls.
    const QJsonObject capabilities{{"version", 3},
                                   {"category", "livechat"},
                                   {"operations", QJsonArray{"list", "messages", "read", "typing", "send"}}};
    portal().setCapabilities(capabilities);
    QVERIFY(signIn());
    const QVariantMap state = run({kFirst}, "delete");
    QCOMPARE(state.value("error").toString(),
             QStringLiteral("Conversation deletion is unavailable on this server. Refresh and try again."));
    // The refusal is decided locally, without a request to the portal.
    QVERIFY(portal().calls("conversation-visibility").isEmpty());
}

TOLVAR_TEST_MAIN(TestLiveChatConversationActions)
#include "tst_LiveChatConversationActions.moc"
