// The live chat's clocks on their own: the back-off after failures, the poll's next interval chosen after
// each poll, and which timers stop with a lock and with another context.
#include <QTest>
#include <QTimer>

#include "service/livechat/LiveChatPolling.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

class TestLiveChatPolling : public QObject {
    Q_OBJECT
private slots:
    void init();

    void backOffDoublesUpToAMinute_data();
    void backOffDoublesUpToAMinute();
    void nextPollFollowsTheScreenAndTheBackOff_data();
    void nextPollFollowsTheScreenAndTheBackOff();
    void stoppingKeepsOrStopsTheTick();

private:
    [[nodiscard]] LiveChatPolling::Links links();
    [[nodiscard]] QTimer *timer(const char *name) { return m_owner->findChild<QTimer *>(QString::fromLatin1(name)); }

    std::unique_ptr<QObject> m_owner;
    bool m_onScreen = false;
    int m_polls = 0;
    int m_heartbeats = 0;
    int m_ticks = 0;
};

void TestLiveChatPolling::init() {
    m_owner = std::make_unique<QObject>();
    m_onScreen = false;
    m_polls = m_heartbeats = m_ticks = 0;
}

LiveChatPolling::Links TestLiveChatPolling::links() {
    return {.poll = [this] { ++m_polls; },
            .heartbeat = [this] { ++m_heartbeats; },
            .tick = [this] { ++m_ticks; },
            .onScreen = [this] { return m_onScreen; }};
}

void TestLiveChatPolling::backOffDoublesUpToAMinute_data() {
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("delay");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 10000;
    QTest::newRow("two") << 2 << 20000;
    QTest::newRow("three") << 3 << 40000;
    QTest::newRow("four, capped") << 4 << 60000;
    QTest::newRow("many") << 12 << 60000;
}

void TestLiveChatPolling::backOffDoublesUpToAMinute() {
    QFETCH(int, failures);
    QFETCH(int, delay);
    LiveChatPolling polling(m_owner.get(), links());
    for (int i = 0; i < failures; ++i)
        polling.backOff();
    QCOMPARE(polling.retryDelay(), delay);
    polling.clearRetry();
    QCOMPARE(polling.retryDelay(), 0);
}

void TestLiveChatPolling::nextPollFollowsTheScreenAndTheBackOff_data() {
    QTest::addColumn<bool>("onScreen");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("interval");
    QTest::newRow("hidden") << false << 0 << int(LiveChatPolling::kPollHiddenMs);
    QTest::newRow("on screen") << true << 0 << int(LiveChatPolling::kPollVisibleMs);
    QTest::newRow("on screen after a failure") << true << 1 << int(LiveChatPolling::kFirstRetryMs);
    QTest::newRow("hidden after failures") << false << 3 << 40000;
}

void TestLiveChatPolling::nextPollFollowsTheScreenAndTheBackOff() {
    QFETCH(bool, onScreen);
    QFETCH(int, failures);
    QFETCH(int, interval);
    LiveChatPolling polling(m_owner.get(), links());
    polling.setTimeDivisor(1000);
    m_onScreen = onScreen;
    for (int i = 0; i < failures; ++i)
        polling.backOff();
    polling.start();
    QCOMPARE(polling.pollInterval(), int(LiveChatPolling::kPollVisibleMs));
    QVERIFY(timer("livechatPoll")->isSingleShot());
    QVERIFY(TestWait::until([this] { return m_polls >= 1; }));
    QCOMPARE(polling.pollInterval(), interval);
    QVERIFY(timer("livechatPoll")->isActive());
}

void TestLiveChatPolling::stoppingKeepsOrStopsTheTick() {
    LiveChatPolling polling(m_owner.get(), links());
    polling.setTimeDivisor(1000);
    polling.start();
    QVERIFY(TestWait::until([this] { return m_heartbeats >= 1 && m_ticks >= 1; }));
    polling.stopTimers();
    QVERIFY(!timer("livechatPoll")->isActive());
    QVERIFY(!timer("livechatHeartbeat")->isActive());
    QVERIFY(timer("livechatTick")->isActive());
    polling.backOff();
    polling.stopAll();
    QVERIFY(!timer("livechatTick")->isActive());
    QCOMPARE(polling.retryDelay(), 0);
}

TOLVAR_TEST_MAIN(TestLiveChatPolling)
#include "tst_LiveChatPolling.moc"
