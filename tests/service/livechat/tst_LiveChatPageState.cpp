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

namespace {
// The parts of the live chat with quiet links, as the page state reads them.
struct QuietParts {
    QuietParts()
        : channel(&owner, LiveChatBench::channelLinks())
        , inbox(LiveChatBench::inboxLinks(channel))
        , unread({.channel = channel,
                  .inbox = inbox,
                  .failed = [](int) {},
                  .arrived = [](const QJsonObject &, const QString &, const QString &) {},
                  .changed = [] {}})
        , thread(LiveChatBench::threadLinks(channel))
        , actions({.channel = channel,
                   .thread = thread,
                   .inbox = inbox,
                   .siteId = [] { return QString(); },
                   .failed = [](int, const QString &, bool) {},
                   .done = [] {},
                   .changed = [] {}})
        , outbox({.channel = channel,
                  .thread = thread,
                  .attachmentTypes = [] { return QJsonArray{"image/png"}; },
                  .failed = [](int, const QString &, bool) {},
                  .setError = [](const QString &) {},
                  .showError = [](const QString &) {},
                  .delivered = [](const QString &, const QJsonObject &) {},
                  .finished = [] {},
                  .changed = [] {}})
        , sites({.channel = channel,
                 .failed = [](int) {},
                 .loaded = [](const QSet<QString> &) {},
                 .showError = [](const QString &) {},
                 .changed = [] {}})
        , presence({.channel = channel, .failed = [](int) {}, .accepted = [] {}, .changed = [] {}}) {}

    void rebuild(LiveChatPageState &page, const QJsonObject &site) {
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
    }

    QObject owner;
    LiveChatChannel channel;
    LiveChatInbox inbox;
    LiveChatUnread unread;
    LiveChatThread thread;
    LiveChatThreadActions actions;
    LiveChatOutbox outbox;
    LiveChatSites sites;
    LiveChatPresence presence;
    const QHash<QString, QUrl> media;
};
} // namespace

void TestLiveChatPageState::canSend_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("file");
    QTest::addColumn<QJsonObject>("capabilities");
    // The keys of the page's map that these inputs decide.
    QTest::addColumn<QVariantMap>("expected");
    const QJsonObject both{{"text", true}, {"attachments", QJsonArray{"image/png"}}};
    const QJsonObject textOnly{{"text", true}, {"attachments", QJsonArray{}}};
    const auto state = [](bool composerEnabled, bool canSend, const QString &draft, bool canAttach,
                          const QString &fileMime) {
        return QVariantMap{{"composerEnabled", composerEnabled},
                           {"canSend", canSend},
                           {"draft", draft},
                           {"canAttach", canAttach},
                           {"fileMime", fileMime},
                           {"pending", false},
                           {"muted", false},
                           {"readReceipts", true},
                           {"visitorTyping", false}};
    };
    QTest::newRow("no conversation") << false << "Hi" << false << both << state(false, false, "", true, "");
    QTest::newRow("empty draft") << true << "" << false << both << state(true, false, "", true, "");
    QTest::newRow("blank draft") << true << "  \n" << false << both << state(true, false, "  \n", true, "");
    QTest::newRow("text") << true << "Hi" << false << both << state(true, true, "Hi", true, "");
    QTest::newRow("a file alone") << true << "" << true << both << state(true, true, "", true, "image/png");
    QTest::newRow("a file the site no longer takes")
        << true << "Hi" << true << textOnly << state(true, false, "Hi", false, "image/png");
    QTest::newRow("a site without text") << true << "Hi" << false << QJsonObject{{"text", false}}
                                         << state(false, false, "Hi", false, "");
}

void TestLiveChatPageState::canSend() {
    QFETCH(bool, open);
    QFETCH(QString, text);
    QFETCH(bool, file);
    QFETCH(QJsonObject, capabilities);
    QFETCH(QVariantMap, expected);
    QTemporaryDir folder;
    QuietParts parts;
    QVERIFY(m_bench->connect(parts.channel));
    if (open)
        parts.thread.open(LiveChatBench::conversation(LiveChatBench::kOpen));
    parts.outbox.draft(text);
    if (file) {
        const QString path = folder.filePath("a.png");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path, "PNG"));
        parts.outbox.chooseFiles({QUrl::fromLocalFile(path)});
    }
    LiveChatPageState page;
    parts.rebuild(page, {{"id", LiveChatBench::kSiteA}, {"capabilities", capabilities}});
    for (auto key = expected.cbegin(); key != expected.cend(); ++key)
        QVERIFY2(page.map().value(key.key()) == key.value(), qPrintable(key.key()));
    QCOMPARE(page.canSend(), expected.value("canSend").toBool());
    page.setError("Shown");
    QCOMPARE(page.map().value("error").toString(), QStringLiteral("Shown"));
}

TOLVAR_TEST_MAIN(TestLiveChatPageState)
#include "tst_LiveChatPageState.moc"
