// The open live-chat conversation on its own, against the local fake: how pages of messages merge, the
// refresh point past entries that are not shown, and the read mark that is sent only for a shown message.
#include <QTest>

#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/thread/LiveChatThread.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

namespace {
QList<qint64> idsOf(const QJsonArray &messages) {
    QList<qint64> ids;
    for (const QJsonValue &message : messages)
        ids.append(message.toObject().value("id").toVariant().toLongLong());
    return ids;
}
} // namespace

class TestLiveChatThread : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void merge_data();
    void merge();
    void refreshStartsPastEntriesNotShown();
    void readMarkOfAShownMessage();

private:
    struct Parts {
        explicit Parts(TestLiveChatThread &test)
            : channel(test.m_owner.get(), LiveChatBench::channelLinks())
            , thread({.channel = channel,
                      .failed = [&test](int status, const QString &, bool) { test.m_failures.append(status); },
                      .loaded = [] {},
                      .read =
                          [&test](const QString &, qint64 id, bool whole) {
                              test.m_reads.append({id, whole});
                          },
                      .onScreen = [&test] { return test.m_onScreen; },
                      .typingEnabled = [] { return true; },
                      .changed = [] {}}) {}
        LiveChatChannel channel;
        LiveChatThread thread;
    };
    [[nodiscard]] bool open(Parts &parts);

    std::unique_ptr<LiveChatBench> m_bench;
    std::unique_ptr<QObject> m_owner;
    QList<int> m_failures;
    QList<std::pair<qint64, bool>> m_reads;
    bool m_onScreen = false;
};

void TestLiveChatThread::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
}

void TestLiveChatThread::init() {
    m_bench->reset();
    m_owner = std::make_unique<QObject>();
    m_failures.clear();
    m_reads.clear();
    m_onScreen = false;
}

void TestLiveChatThread::cleanup() {
    m_owner.reset();
    m_bench->tearDown();
}

bool TestLiveChatThread::open(Parts &parts) {
    if (!m_bench->signIn() || !m_bench->connect(parts.channel))
        return false;
    parts.thread.open(LiveChatBench::conversation(LiveChatBench::kOpen));
    parts.thread.load(false);
    return TestWait::until([&parts] { return !parts.thread.isBusy(); }, 20000) && m_failures.isEmpty();
}

void TestLiveChatThread::merge_data() {
    QTest::addColumn<QJsonArray>("first");
    QTest::addColumn<QJsonArray>("second");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("contentOf2");
    const auto message = [](const QJsonValue &id, const char *content = "") {
        return LiveChatBench::message(id, {{"content", content}});
    };
    QTest::newRow("interleaved") << QJsonArray{message(3), message(1)} << QJsonArray{message(2, "new")}
                                 << QList<qint64>{1, 2, 3} << "new";
    QTest::newRow("the later copy wins") << QJsonArray{message(2, "old")} << QJsonArray{message(2, "new")}
                                         << QList<qint64>{2} << "new";
    QTest::newRow("numeric text ids") << QJsonArray{message("10")} << QJsonArray{message(2, "new"), message("9")}
                                      << QList<qint64>{2, 9, 10} << "new";
    QTest::newRow("ids below one dropped") << QJsonArray{message(0), message(-4), message("x")}
                                           << QJsonArray{message(2, "new")} << QList<qint64>{2} << "new";
}

void TestLiveChatThread::merge() {
    QFETCH(QJsonArray, first);
    QFETCH(QJsonArray, second);
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, contentOf2);
    const QJsonArray merged = LiveChatThread::merge(first, second);
    QCOMPARE(idsOf(merged), ids);
    for (const QJsonValue &message : merged)
        if (message.toObject().value("id").toVariant().toLongLong() == 2)
            QCOMPARE(message.toObject().value("content").toString(), contentOf2);
}

void TestLiveChatThread::refreshStartsPastEntriesNotShown() {
    m_bench->portal().setMessages(LiveChatBench::kOpen,
                                  {LiveChatBench::message(1), LiveChatBench::message(2, {{"direction", "activity"}}),
                                   LiveChatBench::message(3, {{"hiddenForMe", true}})});
    Parts parts(*this);
    QVERIFY(open(parts));
    QCOMPARE(idsOf(parts.thread.messages()), QList<qint64>{1});
    m_bench->portal().clearCalls();
    parts.thread.load(false);
    QVERIFY(TestWait::until([&parts] { return !parts.thread.isBusy(); }, 20000));
    const auto calls = m_bench->portal().calls("messages");
    QCOMPARE(calls.size(), 1);
    // The newest entry, not shown, is asked again so that an edited copy would replace it.
    QCOMPARE(calls.first().item("after"), QStringLiteral("2"));
}

void TestLiveChatThread::readMarkOfAShownMessage() {
    m_bench->portal().setMessages(LiveChatBench::kOpen, {LiveChatBench::message(1), LiveChatBench::message(2)});
    Parts parts(*this);
    QVERIFY(open(parts));
    m_bench->portal().clearCalls();
    parts.thread.markDisplayed("2");
    m_onScreen = true;
    parts.thread.markDisplayed("7");
    parts.thread.markDisplayed("two");
    QVERIFY(TestWait::until([this] { return m_bench->settled(); }, 20000));
    QVERIFY(m_bench->portal().calls("read").isEmpty());

    parts.thread.markDisplayed("1");
    QVERIFY(TestWait::until([this] { return m_reads.size() == 1; }, 20000));
    parts.thread.markDisplayed("1");
    parts.thread.markDisplayed("2");
    QVERIFY(TestWait::until([this] { return m_reads.size() == 2; }, 20000));
    QCOMPARE(m_reads, (QList<std::pair<qint64, bool>>{{1, false}, {2, true}}));
    QCOMPARE(m_bench->portal().calls("read").size(), 2);
    QCOMPARE(parts.thread.conversation().value("unread"), QJsonValue(false));
}

TOLVAR_TEST_MAIN(TestLiveChatThread)
#include "tst_LiveChatThread.moc"
