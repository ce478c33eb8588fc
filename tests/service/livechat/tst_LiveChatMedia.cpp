// The live chat's attachments as a part of their own, against the local fake of the portal: a download into the
// scope's cache and its preview, links that are never fetched, a download of a conversation left meanwhile, the
// one renewal of an expired link, and saves that only ever copy a file of the cache.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "service/livechat/media/LiveChatMedia.hpp"
#include "support/TestRunner.hpp"
#include "support/business/LiveChatBench.hpp"

namespace {
const QString kMediaThread = LiveChatBench::kOpen;

QByteArray pngBytes() {
    QImage image(8, 8, QImage::Format_Mono);
    image.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QJsonObject messageWith(int id, const QString &link) {
    return {{"id", id},
            {"conversation_id", kMediaThread},
            {"attachments", QJsonArray{QJsonObject{{"data_url", link}, {"mime", "image/png"}, {"name", "a/b.png"}}}}};
}
} // namespace

class TestLiveChatMedia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void downloadIsCachedAndPreviewed();
    void linksOutsideTheFilePathAreNotFetched_data();
    void linksOutsideTheFilePathAreNotFetched();
    void downloadOfALeftConversationIsDropped();
    void expiredLinkIsRenewedOnce();
    void savesCopyOnlyCachedFiles();
    void fileNamesAreCleaned_data();
    void fileNamesAreCleaned();

private:
    [[nodiscard]] BusinessFakeLiveChat &portal() { return m_bench->portal(); }
    [[nodiscard]] LiveChatMedia::Access access();

    std::unique_ptr<LiveChatBench> m_bench;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<LiveChatMedia> m_media;
    QJsonArray m_messages;
    int m_threadGeneration = 0;
    QStringList m_errors;
    QList<int> m_failures;
    QList<QUrlQuery> m_pages;
    int m_changes = 0;
};

void TestLiveChatMedia::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
}

LiveChatMedia::Access TestLiveChatMedia::access() {
    return {.messages = [this] { return m_messages; },
            .threadId = [] { return kMediaThread; },
            .portal = [this] { return m_bench->liveChat()->portal(); },
            .folder = [this] { return m_folder->path(); },
            .threadGeneration = [this] { return m_threadGeneration; },
            .requestGeneration = [] { return 1; },
            .messagesPage =
                [this](const QUrlQuery &query, JsonCompletion done) {
                    m_pages.append(query);
                    m_bench->liveChat()->request(QStringLiteral("messages"), query, {}, false, std::move(done));
                },
            .fail = [this](int status) { m_failures.append(status); },
            .showError = [this](const QString &text) { m_errors.append(text); },
            .changed = [this] { ++m_changes; },
            .addMessages = [this](const QJsonArray &messages) { m_messages = messages; }};
}

void TestLiveChatMedia::init() {
    m_bench->reset();
    QVERIFY(m_bench->signIn());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_messages = {};
    m_threadGeneration = 0;
    m_errors.clear();
    m_failures.clear();
    m_pages.clear();
    m_changes = 0;
    m_media = std::make_unique<LiveChatMedia>(access());
    const TolvarServiceConfig &config = m_bench->service().config();
    m_media->setNetwork(config.proxy, config.sslConfiguration());
}

void TestLiveChatMedia::cleanup() {
    m_media.reset();
    m_bench->tearDown();
}

void TestLiveChatMedia::downloadIsCachedAndPreviewed() {
    portal().setFile("a.png", pngBytes());
    m_messages = {messageWith(3, "/sms_chat_api/livechat/file/a.png")};
    QSignalSpy previews(m_media.get(), &LiveChatMedia::previewReady);
    m_media->attachment("3", 0, "preview");
    QTRY_COMPARE(previews.size(), 1);
    const QUrl cached = previews.at(0).at(0).toUrl();
    QCOMPARE(previews.at(0).at(1).toString(), QString("image/png"));
    QCOMPARE(previews.at(0).at(2).toString(), QString("b.png"));
    QVERIFY(cached.toLocalFile().startsWith(m_folder->path() + "/media/"));
    QCOMPARE(m_media->files().value("3:0"), cached);
    QVERIFY(m_changes > 0);

    // A second preview is answered from the cache.
    m_media->attachment("3", 0, "preview");
    QCOMPARE(previews.size(), 2);
    QCOMPARE(portal().calls("file").size(), 1);

    m_media->release();
    QVERIFY(!QFile::exists(cached.toLocalFile()));
    QVERIFY(m_media->files().isEmpty());
}

void TestLiveChatMedia::linksOutsideTheFilePathAreNotFetched_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("another path") << "/app/api/v2/provisioning";
    QTest::newRow("an absolute address") << "https://files.example/sms_chat_api/livechat/file/a.png";
    QTest::newRow("another host") << "//files.example/sms_chat_api/livechat/file/a.png";
    QTest::newRow("a fragment") << "/sms_chat_api/livechat/file/a.png#x";
    QTest::newRow("up out of the path") << "/sms_chat_api/livechat/file/../../app/a.png";
}

void TestLiveChatMedia::linksOutsideTheFilePathAreNotFetched() {
    QFETCH(QString, link);
    portal().setFile("a.png", pngBytes());
    m_messages = {messageWith(3, link)};
    QSignalSpy previews(m_media.get(), &LiveChatMedia::previewReady);
    m_media->attachment("3", 0, "preview");
    // A download of the file path after it, to know that the refused one never left.
    m_messages.append(messageWith(4, "/sms_chat_api/livechat/file/a.png"));
    m_media->attachment("4", 0, "preview");
    QTRY_COMPARE(previews.size(), 1);
    QCOMPARE(portal().calls("file").size(), 1);
    QCOMPARE(m_media->files().keys(), QStringList{"4:0"});
}

void TestLiveChatMedia::downloadOfALeftConversationIsDropped() {
    portal().setFile("a.png", pngBytes());
    m_messages = {messageWith(3, "/sms_chat_api/livechat/file/a.png")};
    QSignalSpy previews(m_media.get(), &LiveChatMedia::previewReady);
    m_media->attachment("3", 0, "preview");
    ++m_threadGeneration;
    QTRY_COMPARE(portal().calls("file").size(), 1);
    // A download of the conversation now open, answered after the one of the conversation left.
    portal().setFile("b.png", pngBytes());
    m_messages.append(messageWith(4, "/sms_chat_api/livechat/file/b.png"));
    m_media->attachment("4", 0, "preview");
    QTRY_COMPARE(previews.size(), 1);
    QCOMPARE(m_media->files().keys(), QStringList{"4:0"});
    QVERIFY(m_errors.isEmpty());
}

void TestLiveChatMedia::expiredLinkIsRenewedOnce() {
    portal().setFile("a.png", pngBytes());
    m_messages = {messageWith(7, "/sms_chat_api/livechat/file/a.png")};
    portal().setMessages(kMediaThread, {messageWith(7, "/sms_chat_api/livechat/file/a.png")});
    QSignalSpy previews(m_media.get(), &LiveChatMedia::previewReady);
    portal().failNext("file", 403);
    m_media->attachment("7", 0, "preview");
    QTRY_COMPARE(previews.size(), 1);
    QCOMPARE(m_pages.size(), 1);
    QCOMPARE(m_pages.at(0).queryItemValue("id"), kMediaThread);
    QCOMPARE(m_pages.at(0).queryItemValue("before"), QString("8"));
    QCOMPARE(m_pages.at(0).queryItemValue("after"), QString("6"));

    // Refused twice: given up after the one renewal.
    m_media->release();
    portal().failNext("file", 403, 2);
    m_media->attachment("7", 0, "preview");
    QTRY_COMPARE(m_errors.size(), 1);
    QCOMPARE(m_errors.at(0), QString("This attachment is unavailable. Refresh the conversation and try again."));
    QCOMPARE(m_pages.size(), 2);
    QCOMPARE(previews.size(), 1);
}

void TestLiveChatMedia::savesCopyOnlyCachedFiles() {
    portal().setFile("a.png", pngBytes());
    m_messages = {messageWith(3, "/sms_chat_api/livechat/file/a.png")};
    QSignalSpy saves(m_media.get(), &LiveChatMedia::saveReady);
    m_media->attachment("3", 0, "save");
    QTRY_COMPARE(saves.size(), 1);
    const QUrl cached = saves.at(0).at(0).toUrl();
    QCOMPARE(saves.at(0).at(1).toUrl(), QUrl::fromLocalFile("b.png"));

    const QString copy = m_folder->filePath("copy.png");
    m_media->saveFile(cached, QUrl::fromLocalFile(copy));
    QFile saved(copy);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), pngBytes());

    // A file of elsewhere is never copied.
    const QString outside = m_folder->filePath("outside.png");
    m_media->saveFile(QUrl::fromLocalFile(copy), QUrl::fromLocalFile(outside));
    QVERIFY(!QFile::exists(outside));
}

void TestLiveChatMedia::fileNamesAreCleaned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("clean");
    QTest::newRow("a path") << "a/b/c.pdf"
                            << "c.pdf";
    QTest::newRow("a Windows path") << "C:\\x\\c.pdf"
                                    << "c.pdf";
    QTest::newRow("reserved characters") << "a<b>:\"|?*.png"
                                         << "ab.png";
    QTest::newRow("control characters") << QString("a\nb\t.png") << "ab.png";
    QTest::newRow("nothing left") << "a/"
                                  << "attachment";
    QTest::newRow("too long") << QString(300, QLatin1Char('x')) << QString(180, QLatin1Char('x'));
}

void TestLiveChatMedia::fileNamesAreCleaned() {
    QFETCH(QString, name);
    QFETCH(QString, clean);
    QCOMPARE(LiveChatMedia::cleanFileName(name), clean);
}

TOLVAR_TEST_MAIN(TestLiveChatMedia)
#include "tst_LiveChatMedia.moc"
