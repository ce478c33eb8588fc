// What the operator does to the open live-chat conversation, on its own against the local fake: transfers
// only to an agent of the site's availability, the two statuses, one action at a time.
#include <QTest>

#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/list/LiveChatInbox.hpp"
#include "service/livechat/thread/LiveChatThread.hpp"
#include "service/livechat/thread/LiveChatThreadActions.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

class TestLiveChatThreadActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void assign_data();
    void assign();
    void statusOneAtATime();

private:
    struct Parts {
        explicit Parts(TestLiveChatThreadActions &test)
            : channel(test.m_owner.get(), LiveChatBench::channelLinks())
            , inbox(LiveChatBench::inboxLinks(channel))
            , thread(LiveChatBench::threadLinks(channel))
            , actions({.channel = channel,
                       .thread = thread,
                       .inbox = inbox,
                       .siteId = [] { return LiveChatBench::kSiteA; },
                       .failed = [&test](int status, const QString &, bool) { test.m_failures.append(status); },
                       .done = [&test] { ++test.m_done; },
                       .changed = [] {}}) {}
        LiveChatChannel channel;
        LiveChatInbox inbox;
        LiveChatThread thread;
        LiveChatThreadActions actions;
    };
    // Signed in with the open conversation and the site's availability loaded.
    [[nodiscard]] bool ready(Parts &parts);

    std::unique_ptr<LiveChatBench> m_bench;
    std::unique_ptr<QObject> m_owner;
    QList<int> m_failures;
    int m_done = 0;
};

void TestLiveChatThreadActions::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
}

void TestLiveChatThreadActions::init() {
    m_bench->reset();
    m_bench->portal().setAvailability({{"agents", QJsonArray{QJsonObject{{"id", 7}, {"name", "Bo"}}}}});
    m_owner = std::make_unique<QObject>();
    m_failures.clear();
    m_done = 0;
}

void TestLiveChatThreadActions::cleanup() {
    m_owner.reset();
    m_bench->tearDown();
}

bool TestLiveChatThreadActions::ready(Parts &parts) {
    if (!m_bench->signIn() || !m_bench->connect(parts.channel))
        return false;
    parts.thread.open(LiveChatBench::conversation(LiveChatBench::kOpen));
    parts.actions.load();
    const bool loaded = TestWait::until([&parts] { return !parts.actions.availability().isEmpty(); }, 20000);
    m_bench->portal().clearCalls();
    return loaded;
}

void TestLiveChatThreadActions::assign_data() {
    QTest::addColumn<QVariant>("actor");
    QTest::addColumn<QJsonValue>("sent");
    const QJsonValue none = QJsonValue::Undefined;
    QTest::newRow("an agent of the site") << QVariant(7) << QJsonValue(7);
    QTest::newRow("its id as text") << QVariant("7") << QJsonValue(7);
    QTest::newRow("an agent elsewhere") << QVariant(8) << none;
    QTest::newRow("not a number") << QVariant("bo") << none;
    QTest::newRow("null unassigns") << QVariant::fromValue(nullptr) << QJsonValue(QJsonValue::Null);
    QTest::newRow("empty unassigns") << QVariant("") << QJsonValue(QJsonValue::Null);
}

void TestLiveChatThreadActions::assign() {
    QFETCH(QVariant, actor);
    QFETCH(QJsonValue, sent);
    Parts parts(*this);
    QVERIFY(ready(parts));
    parts.actions.assign(actor);
    QCOMPARE(parts.actions.isBusy(), !sent.isUndefined());
    QVERIFY(TestWait::until([&parts] { return !parts.actions.isBusy(); }, 20000));
    const auto calls = m_bench->portal().calls("assign");
    QCOMPARE(calls.size(), sent.isUndefined() ? 0 : 1);
    if (!calls.isEmpty()) {
        QCOMPARE(calls.first().body.value("actorId"), sent);
        QCOMPARE(calls.first().body.value("id").toString(), LiveChatBench::kOpen);
        QCOMPARE(m_done, 1);
    }
    QVERIFY(m_failures.isEmpty());
}

void TestLiveChatThreadActions::statusOneAtATime() {
    Parts parts(*this);
    QVERIFY(ready(parts));
    parts.actions.setStatus("pending");
    QVERIFY(!parts.actions.isBusy());
    parts.actions.setStatus("resolved");
    parts.actions.setStatus("open");
    parts.actions.assign(7);
    QVERIFY(TestWait::until([&parts] { return !parts.actions.isBusy(); }, 20000));
    const auto calls = m_bench->portal().calls("status");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().body.value("status").toString(), QStringLiteral("resolved"));
    QVERIFY(m_bench->portal().calls("assign").isEmpty());

    // An answer for a conversation left meanwhile is dropped.
    parts.actions.setStatus("open");
    parts.thread.clear();
    parts.actions.clear();
    QVERIFY(TestWait::until([this] { return m_bench->settled(); }, 20000));
    QCOMPARE(m_done, 1);
}

TOLVAR_TEST_MAIN(TestLiveChatThreadActions)
#include "tst_LiveChatThreadActions.moc"
