// The live chat's page state on its own: when the composer takes a reply and when it can be sent, from the
// open conversation, its draft and the site's capabilities.
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatPageState.hpp"
#include "service/livechat/LiveChatPresence.hpp"
#include "service/livechat/LiveChatSites.hpp"
#include "service/livechat/list/LiveChatInbox.hpp"
#include "service/livechat/list/LiveChatUnread.hpp"
#include "service/livechat/reply/LiveChatOutbox.hpp"
#include "service/livechat/thread/LiveChatThread.hpp"
#include "service/livechat/thread/LiveChatThreadActions.hpp"
#include "support/TestRunner.hpp"
#include "support/business/LiveChatBench.hpp"

class TestLiveChatPageState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void canSend_data();
    void canSend();

private:
    std::unique_ptr<LiveChatBench> m_bench;
};

void TestLiveChatPageState::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
    m_bench->reset();
    QVERIFY(m_bench->signIn());
}

void TestLiveChatPageState::cleanupTestCase() {
    m_bench->tearDown();
}

void TestLiveChatPageState::canSend_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("file");
    QTest::addColumn<QJsonObject>("capabilities");
    QTest::addColumn<bool>("composerEnabled");
    QTest::addColumn<bool>("canSend");
    const QJsonObject both{{"text", true}, {"attachments", QJsonArray{"image/png"}}};
    const QJsonObject textOnly{{"text", true}, {"attachments", QJsonArray{}}};
    QTest::newRow("no conversation") << false << "Hi" << false << both << false << false;
    QTest::newRow("empty draft") << true << "" << false << both << true << false;
    QTest::newRow("blank draft") << true << "  \n" << false << both << true << false;
    QTest::newRow("text") << true << "Hi" << false << both << true << true;
    QTest::newRow("a file alone") << true << "" << true << both << true << true;
    QTest::newRow("a file the site no longer takes") << true << "Hi" << true << textOnly << true << false;
    QTest::newRow("a site without text") << true << "Hi" << false << QJsonObject{{"text", false}} << false << false;
}

void TestLiveChatPageState::canSend() {
    QFETCH(bool, open);
    QFETCH(QString, text);
    QFETCH(bool, file);
    QFETCH(QJsonObject, capabilities);
    QFETCH(bool, composerEnabled);
    QFETCH(bool, canSend);
    QObject owner;
    QTemporaryDir folder;
    LiveChatChannel channel(&owner, LiveChatBench::channelLinks());
    LiveChatInbox inbox(LiveChatBench::inboxLinks(channel));
    LiveChatUnread unread({.channel = channel,
                           .inbox = inbox,
                           .failed = [](int) {},
                           .arrived = [](const QJsonObject &, const QString &, const QString &) {},
                           .changed = [] {}});
    LiveChatThread thread(LiveChatBench::threadLinks(channel));
    LiveChatThreadActions actions({.channel = channel,
                                   .thread = thread,
                                   .inbox = inbox,
                                   .siteId = [] { return QString(); },
                                   .failed = [](int, const QString &, bool) {},
                                   .done = [] {},
                                   .changed = [] {}});
    LiveChatOutbox outbox({.channel = channel,
                           .thread = thread,
                           .attachmentTypes = [] { return QJsonArray{"image/png"}; },
                           .failed = [](int, const QString &, bool) {},
                           .setError = [](const QString &) {},
                           .showError = [](const QString &) {},
                           .delivered = [](const QString &, const QJsonObject &) {},
                           .finished = [] {},
                           .changed = [] {}});
    LiveChatSites sites({.channel = channel,
                         .failed = [](int) {},
                         .loaded = [](const QSet<QString> &) {},
                         .showError = [](const QString &) {},
                         .changed = [] {}});
    LiveChatPresence presence({.channel = channel, .failed = [](int) {}, .accepted = [] {}, .changed = [] {}});
    QVERIFY(m_bench->connect(channel));
    if (open)
        thread.open(LiveChatBench::conversation(LiveChatBench::kOpen));
    outbox.draft(text);
    if (file) {
        const QString path = folder.filePath("a.png");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path, "PNG"));
        outbox.chooseFiles({QUrl::fromLocalFile(path)});
    }
    const QJsonObject site{{"id", LiveChatBench::kSiteA}, {"capabilities", capabilities}};
    const QHash<QString, QUrl> media;
    LiveChatPageState page;
    page.rebuild({.channel = channel,
                  .inbox = inbox,
                  .unread = unread,
                  .thread = thread,
                  .actions = actions,
                  .outbox = outbox,
                  .sites = sites,
                  .presence = presence,
                  .media = media,
                  .site = site,
                  .readReceipts = true,
                  .visitorTyping = false});
    QCOMPARE(page.map().value("composerEnabled").toBool(), composerEnabled);
    QCOMPARE(page.canSend(), canSend);
    QCOMPARE(page.map().value("draft").toString(), open ? text : QString());
    page.setError("Shown");
    QCOMPARE(page.map().value("error").toString(), QStringLiteral("Shown"));
}

TOLVAR_TEST_MAIN(TestLiveChatPageState)
#include "tst_LiveChatPageState.moc"
