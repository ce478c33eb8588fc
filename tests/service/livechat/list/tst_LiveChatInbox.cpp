// The live chat's conversation list on its own, against the local fake: which filters it takes, pages that
// list each conversation once, and the read mark of a listed conversation.
#include <QTest>

#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/list/LiveChatInbox.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

namespace {
QString uuidOf(int i) {
    return QStringLiteral("6e2d1c0b-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}
} // namespace

class TestLiveChatInbox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void pagesListEachConversationOnce();
    void readMarkLeavesNewerRowsUnread();

private:
    struct Parts {
        explicit Parts(TestLiveChatInbox &test)
            : channel(test.m_owner.get(), LiveChatBench::channelLinks())
            , inbox({.channel = channel,
                     .failed = [&test](int status) { test.m_failures.append(status); },
                     .answered = [] {},
                     .changed = [] {}}) {}
        LiveChatChannel channel;
        LiveChatInbox inbox;
    };
    [[nodiscard]] bool load(LiveChatInbox &inbox, bool more);

    std::unique_ptr<LiveChatBench> m_bench;
    std::unique_ptr<QObject> m_owner;
    QList<int> m_failures;
};

void TestLiveChatInbox::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
}

void TestLiveChatInbox::init() {
    m_bench->reset();
    m_owner = std::make_unique<QObject>();
    m_failures.clear();
}

void TestLiveChatInbox::cleanup() {
    m_owner.reset();
    m_bench->tearDown();
}

bool TestLiveChatInbox::load(LiveChatInbox &inbox, bool more) {
    inbox.load(more);
    return inbox.isBusy() && TestWait::until([&inbox] { return !inbox.isBusy(); }, 20000) && m_failures.isEmpty();
}

void TestLiveChatInbox::filters_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("kept");
    QTest::newRow("unchanged") << ""
                               << ""
                               << "" << false << "";
    QTest::newRow("only blanks") << "   "
                                 << ""
                                 << "" << false << "";
    QTest::newRow("search trimmed") << "  ada "
                                    << ""
                                    << "" << true << "ada";
    QTest::newRow("long search cut") << QString(300, 'x') << ""
                                     << "" << true << QString(200, 'x');
    QTest::newRow("site") << "" << LiveChatBench::kSiteA << "open" << true << "";
    QTest::newRow("site not a uuid") << ""
                                     << "site-a"
                                     << "" << false << "";
    QTest::newRow("unknown status") << ""
                                    << ""
                                    << "pending" << false << "";
}

void TestLiveChatInbox::filters() {
    QFETCH(QString, search);
    QFETCH(QString, site);
    QFETCH(QString, status);
    QFETCH(bool, taken);
    QFETCH(QString, kept);
    Parts parts(*this);
    const int generation = parts.inbox.generation();
    QCOMPARE(parts.inbox.setFilters(search, site, status, false, false), taken);
    QCOMPARE(parts.inbox.search(), kept);
    QCOMPARE(parts.inbox.site(), taken ? site : QString());
    QCOMPARE(parts.inbox.generation() != generation, taken);
}

void TestLiveChatInbox::pagesListEachConversationOnce() {
    QJsonArray conversations;
    for (int i = 0; i < 55; ++i)
        conversations.append(LiveChatBench::conversation(uuidOf(i), {{"last_message_id", 1000 - i}}));
    conversations.append(LiveChatBench::conversation(uuidOf(0), {{"last_message_id", 1000}, {"name", "Copy"}}));
    conversations.append(LiveChatBench::conversation("not-a-uuid"));
    conversations.append(QJsonObject{{"id", 42}, {"last_message_id", 999}});
    // The service's own list is loaded before the portal lists these.
    QVERIFY(m_bench->signIn());
    m_bench->portal().setConversations(conversations);
    Parts parts(*this);
    QVERIFY(m_bench->connect(parts.channel));
    parts.inbox.forget(uuidOf(3));
    QVERIFY(load(parts.inbox, false));
    QVERIFY(parts.inbox.hasMore());
    while (parts.inbox.hasMore())
        QVERIFY(load(parts.inbox, true));
    QSet<QString> ids;
    for (const QJsonValue &row : parts.inbox.rows())
        ids.insert(row.toObject().value("id").toString());
    QCOMPARE(parts.inbox.rows().size(), 54);
    QCOMPARE(ids.size(), 54);
    QVERIFY(!ids.contains(uuidOf(3)));
    QVERIFY(parts.inbox.isGone(uuidOf(3)));
}

void TestLiveChatInbox::readMarkLeavesNewerRowsUnread() {
    QVERIFY(m_bench->signIn());
    m_bench->portal().setConversations({LiveChatBench::conversation(
        LiveChatBench::kOpen, {{"last_message_id", 20}, {"unread", true}, {"unreadCount", 2}})});
    Parts parts(*this);
    QVERIFY(m_bench->connect(parts.channel));
    QVERIFY(load(parts.inbox, false));
    parts.inbox.markRead(LiveChatBench::kOpen, 19);
    QCOMPARE(parts.inbox.row(LiveChatBench::kOpen).value("unread"), QJsonValue(true));
    parts.inbox.markRead(LiveChatBench::kOpen, 20);
    QCOMPARE(parts.inbox.row(LiveChatBench::kOpen).value("unread"), QJsonValue(false));
    QCOMPARE(parts.inbox.row(LiveChatBench::kOpen).value("unreadCount"), QJsonValue(0));
    QCOMPARE(parts.inbox.lastMessages().value(LiveChatBench::kOpen), 20);
}

TOLVAR_TEST_MAIN(TestLiveChatInbox)
#include "tst_LiveChatInbox.moc"
