// The live chat's unread snapshot on its own, against the local fake: how a count is read, the capped total,
// and which new messages are announced.
#include <QTest>

#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/list/LiveChatInbox.hpp"
#include "service/livechat/list/LiveChatUnread.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

class TestLiveChatUnread : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void counts_data();
    void counts();
    void onlyNewMessagesOfACompleteSnapshotArrive();

private:
    struct Parts {
        explicit Parts(TestLiveChatUnread &test)
            : channel(test.m_owner.get(), LiveChatBench::channelLinks())
            , inbox(LiveChatBench::inboxLinks(channel))
            , unread({.channel = channel,
                      .inbox = inbox,
                      .failed = [](int) {},
                      .arrived =
                          [&test](const QJsonObject &, const QString &id, const QString &lastMessageId) {
                              test.m_arrived.append(id + '/' + lastMessageId);
                          },
                      .changed = [&test] { ++test.m_snapshots; }}) {}
        LiveChatChannel channel;
        LiveChatInbox inbox;
        LiveChatUnread unread;
    };
    [[nodiscard]] bool snapshot(LiveChatUnread &unread);

    std::unique_ptr<LiveChatBench> m_bench;
    std::unique_ptr<QObject> m_owner;
    QStringList m_arrived;
    int m_snapshots = 0;
};

void TestLiveChatUnread::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
}

void TestLiveChatUnread::init() {
    m_bench->reset();
    QVERIFY(m_bench->signIn());
    m_owner = std::make_unique<QObject>();
    m_arrived.clear();
    m_snapshots = 0;
}

void TestLiveChatUnread::cleanup() {
    m_owner.reset();
    m_bench->tearDown();
}

bool TestLiveChatUnread::snapshot(LiveChatUnread &unread) {
    const int before = m_snapshots;
    unread.snapshot(QString(), QString());
    return TestWait::until([this, before] { return m_snapshots > before; }, 20000);
}

void TestLiveChatUnread::counts_data() {
    QTest::addColumn<QJsonValue>("first");
    QTest::addColumn<QJsonValue>("second");
    QTest::addColumn<int>("total");
    QTest::newRow("numbers") << QJsonValue(2) << QJsonValue(3) << 5;
    QTest::newRow("numeric text") << QJsonValue("4") << QJsonValue(1) << 5;
    QTest::newRow("a bool counts one") << QJsonValue(true) << QJsonValue(false) << 1;
    QTest::newRow("fraction and negative count nothing") << QJsonValue(2.5) << QJsonValue(-3) << 0;
    QTest::newRow("above the range counts nothing") << QJsonValue(4294967296.0) << QJsonValue(1) << 1;
    QTest::newRow("total capped") << QJsonValue(2147483647) << QJsonValue(2147483647) << 2147483647;
}

void TestLiveChatUnread::counts() {
    QFETCH(QJsonValue, first);
    QFETCH(QJsonValue, second);
    QFETCH(int, total);
    m_bench->portal().setConversations(
        {LiveChatBench::conversation(LiveChatBench::kOpen,
                                     {{"last_message_id", 5}, {"unread", true}, {"unreadCount", first}}),
         LiveChatBench::conversation(LiveChatBench::kOther,
                                     {{"last_message_id", 4}, {"unread", true}, {"unreadCount", second}})});
    Parts parts(*this);
    QVERIFY(m_bench->connect(parts.channel));
    QVERIFY(snapshot(parts.unread));
    QCOMPARE(parts.unread.total(), total);
    parts.unread.remove(LiveChatBench::kOther);
    parts.unread.clear();
    QCOMPARE(parts.unread.total(), 0);
}

void TestLiveChatUnread::onlyNewMessagesOfACompleteSnapshotArrive() {
    const auto unreadAt = [](const QString &id, int last) {
        return LiveChatBench::conversation(id, {{"last_message_id", last}, {"unread", true}, {"unreadCount", 1}});
    };
    m_bench->portal().setConversations({unreadAt(LiveChatBench::kOpen, 5), unreadAt(LiveChatBench::kOther, 4)});
    Parts parts(*this);
    QVERIFY(m_bench->connect(parts.channel));
    // The first snapshot only learns what is there.
    QVERIFY(snapshot(parts.unread));
    QVERIFY(m_arrived.isEmpty());
    QCOMPARE(parts.unread.total(), 2);

    // The operator's own message is no news; the visitor's next one is, once.
    parts.unread.setLastMessage(LiveChatBench::kOther, "6");
    m_bench->portal().setConversations({unreadAt(LiveChatBench::kOpen, 7), unreadAt(LiveChatBench::kOther, 6)});
    QVERIFY(snapshot(parts.unread));
    QCOMPARE(m_arrived, QStringList{LiveChatBench::kOpen + "/7"});
    QVERIFY(snapshot(parts.unread));
    QCOMPARE(m_arrived.size(), 1);

    // A snapshot that became stale while it ran leaves the counts as they were.
    m_bench->portal().setConversations({unreadAt(LiveChatBench::kOpen, 7)});
    parts.unread.snapshot(QString(), QString());
    parts.unread.invalidate();
    const int before = m_snapshots;
    QVERIFY(TestWait::until([this, before] { return m_snapshots > before; }, 20000));
    QCOMPARE(parts.unread.total(), 2);
}

TOLVAR_TEST_MAIN(TestLiveChatUnread)
#include "tst_LiveChatUnread.moc"
