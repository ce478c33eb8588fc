// The live chat's road to the portal on its own, against the local fake: the capability handshake and what
// it accepts, the answers given at once, and replies of an earlier context or from before a lock that never
// reach their caller.
#include <QTest>

#include "service/livechat/LiveChatChannel.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

class TestLiveChatChannel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void handshakeAcceptsOnlyLiveChatCapabilities_data();
    void handshakeAcceptsOnlyLiveChatCapabilities();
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
    return {.failed = [this](int status) { m_failures.append(status); }, .accepted = [this] { ++m_accepted; }};
}

void TestLiveChatChannel::handshakeAcceptsOnlyLiveChatCapabilities_data() {
    QTest::addColumn<QJsonValue>("version");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("version 2") << QJsonValue(2) << "livechat" << true;
    QTest::newRow("version 5") << QJsonValue(5) << "livechat" << true;
    QTest::newRow("version 1") << QJsonValue(1) << "livechat" << false;
    QTest::newRow("version 6") << QJsonValue(6) << "livechat" << false;
    QTest::newRow("fraction") << QJsonValue(2.5) << "livechat" << false;
    QTest::newRow("version as text") << QJsonValue("3") << "livechat" << false;
    QTest::newRow("another category") << QJsonValue(3) << "social" << false;
}

void TestLiveChatChannel::handshakeAcceptsOnlyLiveChatCapabilities() {
    QFETCH(QJsonValue, version);
    QFETCH(QString, category);
    QFETCH(bool, accepted);
    m_bench->portal().setCapabilities(
        {{"version", version}, {"category", category}, {"operations", QJsonArray{"list", "messages"}}});
    LiveChatChannel channel(m_owner.get(), links());
    QVERIFY(!channel.permits("list"));
    m_bench->link(channel);
    QVERIFY(TestWait::until([this] { return m_accepted + m_failures.size() > 0; }, 20000));
    QCOMPARE(channel.isReady(), accepted);
    QCOMPARE(m_failures, accepted ? QList<int>() : QList<int>{503});
    QCOMPARE(channel.permits("list"), accepted);
    QVERIFY(!channel.permits("send"));
}

void TestLiveChatChannel::answersAtOnceWithoutTransportOrForReadOnlyPosts() {
    LiveChatChannel channel(m_owner.get(), links());
    QList<int> statuses;
    const auto record = [&statuses](int status, const QJsonObject &) { statuses.append(status); };
    channel.request("list", {}, {}, false, record);
    QVERIFY(m_bench->connect(channel));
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
    channel.request("sites", {}, {}, false, [&answered](int, const QJsonObject &) { ++answered; });
    if (lock)
        channel.lock();
    else
        QVERIFY(channel.setContext("other-scope", channel.portal(), channel.deviceId(), channel.dataFolder(), {}));
    QVERIFY(channel.generation() != generation);
    QVERIFY(!channel.isReady());
    QVERIFY(!channel.permits("sites"));
    QCOMPARE(channel.isLocked(), lock);
    QVERIFY(TestWait::until([this] { return m_bench->settled(); }, 20000));
    QCOMPARE(answered, 0);
}

TOLVAR_TEST_MAIN(TestLiveChatChannel)
#include "tst_LiveChatChannel.moc"
