// The live chat's road to the portal on its own, against the local fake: one capability handshake at a time
// and the operations it permits, the answers given at once, and replies of an earlier context or from before a
// lock that never reach their caller.
#include <QTest>

#include "service/livechat/LiveChatChannel.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

// Drives one LiveChatChannel per test and records what comes back through its callbacks. The bench
// supplies the fake portal, the sign-in and the link that gives a channel its context, while
// links() turns the failed and accepted callbacks into m_failures and m_accepted. The handshake
// and the dropped-reply tests wait for the bench to settle before they count, so that a late call
// or reply would still show. The second test compares right after its last request instead,
// because there the answer has to come from inside the call.
class TestLiveChatChannel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void handshakeIsAskedOnceAndPermitsItsOperations();
    void answersAtOnceWithoutTransportOrForReadOnlyPosts();
    void repliesOfAnEarlierContextOrALockAreDropped_data();
    void repliesOfAnEarlierContextOrALockAreDropped();

private:
    [[nodiscard]] LiveChatChannel::Links links();

    std::unique_ptr<LiveChatBench> m_bench;
    // Replies for a channel of a finished test are dropped with it.
    std::unique_ptr<QObject> m_owner;
    QList<int> m_failures;
    int m_accepted = 0;
};

void TestLiveChatChannel::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
}

void TestLiveChatChannel::init() {
    m_bench->reset();
    QVERIFY(m_bench->signIn());
    m_owner = std::make_unique<QObject>();
    m_failures.clear();
    m_accepted = 0;
}

void TestLiveChatChannel::cleanup() {
    m_owner.reset();
    m_bench->tearDown();
}

LiveChatChannel::Links TestLiveChatChannel::links() {
    // Both callbacks write to members of the fixture, so init() has to clear them before a test
    // builds its channel.
    return {.failed = [this](int status) { m_failures.append(status); }, .accepted = [this] { ++m_accepted; }};
}

void TestLiveChatChannel::handshakeIsAskedOnceAndPermitsItsOperations() {
    m_bench->portal().setCapabilities(
        {{"version", 3}, {"category", "livechat"}, {"operations", QJsonArray{"list", "messages"}}});
    // Handshakes made while signing in would otherwise count toward the single one expected below.
    m_bench->portal().clearCalls();
    LiveChatChannel channel(m_owner.get(), links());
    // Signed out there is nothing to ask.
    channel.discover();
    QVERIFY(m_bench->portal().calls("capabilities").isEmpty());
    m_bench->link(channel);
    channel.discover();
    // Either outcome ends the wait, so a refused handshake fails at the comparison of m_accepted
    // and does not use up the 20 seconds. Settling afterwards gives a second handshake time to
    // appear in the call count.
    QVERIFY(TestWait::until([this] { return m_accepted + m_failures.size() > 0; }, 20000));
    QVERIFY(TestWait::until([this] { return m_bench->settled(); }, 20000));
    QCOMPARE(m_bench->portal().calls("capabilities").size(), 1);
    QCOMPARE(m_accepted, 1);
    QVERIFY(channel.permits("list"));
    QVERIFY(channel.permits("messages"));
    QVERIFY(!channel.permits("send"));
    // A lock takes back what the handshake granted: "list" was permitted just before.
    channel.lock();
    QVERIFY(!channel.permits("list"));
}

void TestLiveChatChannel::answersAtOnceWithoutTransportOrForReadOnlyPosts() {
    LiveChatChannel channel(m_owner.get(), links());
    QList<int> statuses;
    const auto record = [&statuses](int status, const QJsonObject &) { statuses.append(status); };
    // The channel is not connected yet, which is what yields the 401.
    channel.request("list", {}, {}, false, record);
    QVERIFY(m_bench->connect(channel));
    // Set around this one call and removed before the comparison: a failing QCOMPARE returns at
    // once and would leave the variable set for later tests.
    qputenv(LiveChatChannel::kReadOnlyVariable, "1");
    channel.request("send", {}, {{"id", LiveChatBench::kOpen}}, true, record);
    qunsetenv(LiveChatChannel::kReadOnlyVariable);
    QCOMPARE(statuses, (QList<int>{401, 405}));
    QVERIFY(m_bench->portal().calls("send").isEmpty());
}

void TestLiveChatChannel::repliesOfAnEarlierContextOrALockAreDropped_data() {
    QTest::addColumn<bool>("lock");
    QTest::newRow("another context") << false;
    QTest::newRow("lock") << true;
}

void TestLiveChatChannel::repliesOfAnEarlierContextOrALockAreDropped() {
    QFETCH(bool, lock);
    LiveChatChannel channel(m_owner.get(), links());
    QVERIFY(m_bench->connect(channel));
    const int generation = channel.generation();
    int answered = 0;
    // No wait stands between this request and the change below, so its reply is still outstanding
    // when the generation moves on.
    channel.request("sites", {}, {}, false, [&answered](int, const QJsonObject &) { ++answered; });
    if (lock)
        channel.lock();
    else
        QVERIFY(channel.setContext("other-scope", channel.portal(), channel.deviceId(), channel.dataFolder(), {}));
    // Both rows must end with a new generation, a channel that is not ready and no permission
    // left; only the lock row also reports it as locked.
    QVERIFY(channel.generation() != generation);
    QVERIFY(!channel.isReady());
    QVERIFY(!channel.permits("sites"));
    QCOMPARE(channel.isLocked(), lock);
    QVERIFY(TestWait::until([this] { return m_bench->settled(); }, 20000));
    QCOMPARE(answered, 0);
}

TOLVAR_TEST_MAIN(TestLiveChatChannel)
#include "tst_LiveChatChannel.moc"
