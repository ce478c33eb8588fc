// The operator's live-chat presence on its own, against the local fake: what the heartbeat reports, that
// "away" is not repeated, and an active application that counts only while the desktop is unlocked.
#include <QTest>

#include "desktop/DesktopLock.hpp"
#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatPresence.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

class TestLiveChatPresence : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void heartbeatReportsTheWantedPresence();
    void lockedDesktopIsNotActive();

private:
    struct Parts {
        explicit Parts(TestLiveChatPresence &test)
            : channel(test.m_owner.get(), LiveChatBench::channelLinks())
            , presence({.channel = channel,
                        .failed = [&test](int status) { test.m_failures.append(status); },
                        .accepted = [] {},
                        .changed = [] {}}) {}
        LiveChatChannel channel;
        LiveChatPresence presence;
    };
    [[nodiscard]] QStringList reported() const;

    std::unique_ptr<LiveChatBench> m_bench;
    std::unique_ptr<QObject> m_owner;
    QList<int> m_failures;
};

void TestLiveChatPresence::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
}

void TestLiveChatPresence::init() {
    m_bench->reset();
    m_owner = std::make_unique<QObject>();
    m_failures.clear();
}

void TestLiveChatPresence::cleanup() {
    m_owner.reset();
    m_bench->tearDown();
}

QStringList TestLiveChatPresence::reported() const {
    QStringList statuses;
    for (const auto &call : m_bench->portal().calls("presence"))
        statuses.append(call.body.value("status").toString());
    return statuses;
}

void TestLiveChatPresence::heartbeatReportsTheWantedPresence() {
    QVERIFY(m_bench->signIn());
    Parts parts(*this);
    // Nothing to leave before the handshake.
    QVERIFY(!parts.presence.leave());
    QVERIFY(m_bench->connect(parts.channel));
    m_bench->portal().clearCalls();
    QVERIFY(parts.presence.setActive(true));
    QVERIFY(!parts.presence.setActive(true));
    QVERIFY(TestWait::until([&parts] { return parts.presence.presence() == "available"; }, 20000));
    // Changes while a report is under way: only what is wanted when it is answered follows.
    parts.presence.setAway(true);
    parts.presence.setAway(false);
    parts.presence.setAway(true);
    QVERIFY(
        TestWait::until([&parts, this] { return parts.presence.presence() == "away" && m_bench->settled(); }, 20000));
    parts.presence.heartbeat();
    QVERIFY(parts.presence.leave());
    QVERIFY(TestWait::until([this] { return m_bench->settled(); }, 20000));
    QCOMPARE(reported(), (QStringList{"available", "away"}));
    QCOMPARE(m_bench->portal().calls("presence").first().body.value("deviceId").toString(), parts.channel.deviceId());
    QVERIFY(m_failures.isEmpty());
}

void TestLiveChatPresence::lockedDesktopIsNotActive() {
    Parts parts(*this);
    desktop::DesktopLock::setOverride(false);
    QVERIFY(!parts.presence.setActive(true));
    QVERIFY(!parts.presence.isActive());
    QVERIFY(parts.presence.setVisible(true));
    QVERIFY(!parts.presence.onScreen());
    desktop::DesktopLock::setOverride(true);
    QVERIFY(parts.presence.setActive(true));
    QVERIFY(parts.presence.onScreen());
}

TOLVAR_TEST_MAIN(TestLiveChatPresence)
#include "tst_LiveChatPresence.moc"
