// The live chat's attachments as a part of their own, against the local fake of the portal: a download into the
// scope's owner-only cache of 20 files and its preview, opening and copying, links that are never fetched, downloads
// refused by size or content, a download of a conversation left meanwhile, the one renewal of an expired link, and
// saves that only ever copy a file of the cache.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "desktop/DefaultApplication.hpp"
#include "service/TolvarService.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "service/livechat/media/LiveChatMedia.hpp"
#include "support/TestRunner.hpp"
#include "support/business/LiveChatBench.hpp"

namespace {
const QString kMediaThread = LiveChatBench::kOpen;
const QString kLoadText = QStringLiteral("Could not load this attachment. Try again.");
// 5 MiB: 5 * 1024 * 1024 = 5242880 bytes.
constexpr qint64 kLargest = 5242880;

// A message with an image at that link.
QJsonObject imageAt(int id, const QString &link) {
    // The name contains a folder on purpose: previews and saves have to show it as "b.png".
    return LiveChatBench::withAttachments(id, {{link, "image/png", "a/b.png"}});
}
} // namespace

// Tests LiveChatMedia without the service's own conversation state. access() hands it callbacks
// that read and write the members below, so a test sets up messages or raises the thread
// generation directly and then reads the errors, failures, page queries and opened paths that were
// recorded. Downloads and renewals still go over the network to the fake portal. Results arrive
// through previewReady, saveReady and files(), whose keys are the message id and the attachment's
// index, as in "3:0".
class TestLiveChatMedia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void downloadIsCachedAndPreviewed();
    void previewAndOpen();
    void linksOutsideTheFilePathAreNotFetched_data();
    void linksOutsideTheFilePathAreNotFetched();
    void refusedDownloads_data();
    void refusedDownloads();
    void downloadOfALeftConversationIsDropped();
    void expiredLinkIsRenewedOnce();
    void cacheKeepsTwentyFiles();
    void copyChecksTheImageSize_data();
    void copyChecksTheImageSize();
    void savesCopyOnlyCachedFiles();
    void fileNamesAreCleaned_data();
    void fileNamesAreCleaned();

private:
    [[nodiscard]] BusinessFakeLiveChat &portal() { return m_bench->portal(); }
    [[nodiscard]] LiveChatMedia::Access access();
    [[nodiscard]] QString mediaFolder() const { return m_folder->path() + "/media"; }

    std::unique_ptr<LiveChatBench> m_bench;
    // Declared before m_media, so that the folder is destroyed after the object that keeps files
    // in it.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<LiveChatMedia> m_media;
    QJsonArray m_messages;
    // Raised by a test to act as if another conversation had been opened.
    int m_threadGeneration = 0;
    QStringList m_errors;
    QList<int> m_failures;
    // The queries of the pages asked for to renew a link; their number shows how many renewals
    // were tried.
    QList<QUrlQuery> m_pages;
    int m_changes = 0;
    QStringList m_opened;
};

void TestLiveChatMedia::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
    // Installed once for the whole run, so that no real application starts. Returning true reports
    // each file as opened.
    desktop::DefaultApplication::setOpener([this](const QString &path) {
        m_opened.append(path);
        return true;
    });
}

LiveChatMedia::Access TestLiveChatMedia::access() {
    // The callbacks look at the members at the time of the call, so messages changed after
    // construction are seen. addMessages replaces the list and does not merge, which is enough
    // here because a renewed page holds the one message the test uses.
    return {.messages = [this] { return m_messages; },
            .threadId = [] { return kMediaThread; },
            .portal = [this] { return m_bench->liveChat()->portal(); },
            .folder = [this] { return m_folder->path(); },
            .threadGeneration = [this] { return m_threadGeneration; },
            .requestGeneration = [] { return 1; },
            .messagesPage =
                [this](const QUrlQuery &query, JsonCompletion done) {
                    // Recorded first, then sent through the real service, so a renewal gets its
                    // answer from the fake portal.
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
    // A new folder for each test, so no cached file carries over from one test to the next.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_messages = {};
    m_threadGeneration = 0;
    m_errors.clear();
    m_failures.clear();
    m_pages.clear();
    m_changes = 0;
    m_opened.clear();
    m_media = std::make_unique<LiveChatMedia>(access());
    const TolvarServiceConfig &config = m_bench->service().config();
    // Downloads use the proxy and TLS settings of the bench's service, the same ones its own
    // requests are configured with.
    m_media->setNetwork(config.proxy, config.sslConfiguration());
}

void TestLiveChatMedia::cleanup() {
    // Destroyed before the bench is torn down, as its callbacks reach into the bench's service.
    m_media.reset();
    m_bench->tearDown();
}

void TestLiveChatMedia::downloadIsCachedAndPreviewed() {
    portal().setFile("a.png", LiveChatBench::png());
    m_messages = {imageAt(3, "/sms_chat_api/livechat/file/a.png")};
    QSignalSpy previews(m_media.get(), &LiveChatMedia::previewReady);
    // The first argument is the message id as text, the second the index of the attachment within
    // that message.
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
    // No wait here: the preview from the cache is signalled inside the call, and the portal still
    // counts one download.
    QCOMPARE(previews.size(), 2);
    QCOMPARE(portal().calls("file").size(), 1);

    // Releasing deletes the files on disk as well as the entries that point to them.
    m_media->release();
    QVERIFY(!QFile::exists(cached.toLocalFile()));
    QVERIFY(m_media->files().isEmpty());
}

// A name cleaned for the page, the owner-only cache of the scope, no credentials sent along; a cached file is
// presented again without a download; a PDF goes to the desktop's application, and only cache files do.
void TestLiveChatMedia::previewAndOpen() {
    portal().setFile("photo.png", LiveChatBench::png());
    portal().setFile("terms.pdf", LiveChatBench::pdf());
    // The name of the image combines both cases: everything up to the backslash goes, then the
    // angle brackets, which turns photo<1>.png into photo1.png.
    m_messages = {
        LiveChatBench::withAttachments(1, {{LiveChatBench::fileLink("photo.png"), "image/png", "..\\photo<1>.png"},
                                           {LiveChatBench::fileLink("terms.pdf"), "application/pdf", "terms.pdf"}})};
    QSignalSpy previews(m_media.get(), &LiveChatMedia::previewReady);
    QSignalSpy saves(m_media.get(), &LiveChatMedia::saveReady);

    m_media->attachment("1", 0, "preview");
    QTRY_COMPARE(previews.size(), 1);
    const QUrl image = previews.first().at(0).toUrl();
    QCOMPARE(previews.first().at(1).toString(), QString("image/png"));
    QCOMPARE(previews.first().at(2).toString(), QString("photo1.png"));
    QCOMPARE(QFileInfo(image.toLocalFile()).path(), mediaFolder());
    // Qt also reports the rights of the current user, which repeat the owner's here. With those
    // two masked out, anything left for group or others would fail the comparison.
    QCOMPARE(QFile::permissions(image.toLocalFile()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const BusinessFakeLiveChat::Call fetched = portal().calls("file").first();
    QCOMPARE(fetched.file, QString("photo.png"));
    QVERIFY(fetched.header("Authorization").isEmpty());
    QVERIFY(fetched.header("Cookie").isEmpty());

    m_media->attachment("1", 0, "save");
    // Signalled at once from the cached file, so the download count below stays at 1. The second
    // argument carries only the suggested name, without a folder.
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.first().at(1).toUrl(), QUrl::fromLocalFile("photo1.png"));
    QCOMPARE(portal().calls("file").size(), 1);

    m_media->attachment("1", 1, "preview");
    QTRY_COMPARE(m_opened.size(), 1);
    // A PDF is handed to the opener and not shown as a preview; the path it gets lies in the
    // cache.
    QCOMPARE(QFileInfo(m_opened.first()).path(), mediaFolder());
    QVERIFY(m_opened.first().endsWith(".pdf"));
    // The base name on disk has 36 characters where "terms" has 5, so the name from the message is
    // not used for the cached file.
    QCOMPARE(QFileInfo(m_opened.first()).completeBaseName().size(), 36);

    // The same PDF bytes, inside the scope's folder but beside the cache: only its location can be
    // the reason for not opening it.
    QFile elsewhere(m_folder->filePath("elsewhere.pdf"));
    QVERIFY(elsewhere.open(QIODevice::WriteOnly) && elsewhere.write(LiveChatBench::pdf()) > 0);
    elsewhere.close();
    m_media->openFile(QUrl::fromLocalFile(elsewhere.fileName()));
    QCOMPARE(m_opened.size(), 1);
}

void TestLiveChatMedia::linksOutsideTheFilePathAreNotFetched_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("another path") << "/app/api/v2/provisioning";
    QTest::newRow("another path of the portal") << "/app/api/v2/mobile/livechat/a.png";
    QTest::newRow("an absolute address") << "https://files.example/sms_chat_api/livechat/file/a.png";
    // Even the portal's own host is refused when it is written out; only a link that starts at the
    // root of the path is fetched.
    QTest::newRow("the portal's address in full") << "https://app.zarnith.example/sms_chat_api/livechat/file/a.png";
    // Two leading slashes name a host and not a path, although the rest looks like the permitted
    // file path.
    QTest::newRow("another host") << "//files.example/sms_chat_api/livechat/file/a.png";
    QTest::newRow("another host, elsewhere") << "//elsewhere.example/sms_chat_api/livechat/file/a.png";
    QTest::newRow("a fragment") << "/sms_chat_api/livechat/file/a.png#x";
    QTest::newRow("a fragment naming a page") << "/sms_chat_api/livechat/file/a.png#page";
    // The text starts with the permitted path, but the two steps up lead out of file and livechat,
    // so it resolves to app/a.png below sms_chat_api.
    QTest::newRow("up out of the path") << "/sms_chat_api/livechat/file/../../app/a.png";
    QTest::newRow("up out of a folder beside it") << "/sms_chat_api/livechat/other/../../x/a.png";
}

void TestLiveChatMedia::linksOutsideTheFilePathAreNotFetched() {
    QFETCH(QString, link);
    portal().setFile("a.png", LiveChatBench::png());
    m_messages = {imageAt(3, link)};
    QSignalSpy previews(m_media.get(), &LiveChatMedia::previewReady);
    m_media->attachment("3", 0, "preview");
    // A download of the file path after it, to know that the refused one never left.
    m_messages.append(imageAt(4, "/sms_chat_api/livechat/file/a.png"));
    m_media->attachment("4", 0, "preview");
    QTRY_COMPARE(previews.size(), 1);
    QCOMPARE(portal().calls("file").size(), 1);
    // A refused link is passed over silently: no file under "3:0", no message to the user and no
    // reported failure.
    QCOMPARE(m_media->files().keys(), QStringList{"4:0"});
    QVERIFY(m_errors.isEmpty());
    QVERIFY(m_failures.isEmpty());
}

void TestLiveChatMedia::refusedDownloads_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("declared");
    // A valid image header followed by 5242880 zero bytes, so the total passes the limit by the
    // size of the image itself and the type alone gives no reason to refuse it.
    QTest::newRow("past 5 MiB") << LiveChatBench::png() + QByteArray(kLargest, 0) << "image/png";
    // Small enough, but the content is a PDF while the message declares an image.
    QTest::newRow("bytes of another type") << LiveChatBench::pdf() << "image/png";
}

void TestLiveChatMedia::refusedDownloads() {
    QFETCH(QByteArray, content);
    QFETCH(QString, declared);
    portal().setFile("x.png", content);
    m_messages = {LiveChatBench::withAttachments(1, {{LiveChatBench::fileLink("x.png"), declared, "x.png"}})};
    m_media->attachment("1", 0, "preview");
    QTRY_COMPARE(m_errors, QStringList{kLoadText});
    QVERIFY(m_media->files().isEmpty());
    // The folder may never have been created; if it was, no partial file may remain in it.
    QVERIFY(!QDir(mediaFolder()).exists() || QDir(mediaFolder()).isEmpty());
}

void TestLiveChatMedia::downloadOfALeftConversationIsDropped() {
    portal().setFile("a.png", LiveChatBench::png());
    m_messages = {imageAt(3, "/sms_chat_api/livechat/file/a.png")};
    QSignalSpy previews(m_media.get(), &LiveChatMedia::previewReady);
    m_media->attachment("3", 0, "preview");
    // Raised right after the request and before its reply can be handled, so the download belongs
    // to an earlier generation when it arrives.
    ++m_threadGeneration;
    // Makes sure the first download has reached the portal before the second starts; without it
    // the test could pass although nothing was ever asked.
    QTRY_COMPARE(portal().calls("file").size(), 1);
    // A download of the conversation now open, answered after the one of the conversation left.
    portal().setFile("b.png", LiveChatBench::png());
    m_messages.append(imageAt(4, "/sms_chat_api/livechat/file/b.png"));
    m_media->attachment("4", 0, "preview");
    QTRY_COMPARE(previews.size(), 1);
    // Only the later download is kept. The dropped one leaves neither a cached file nor an error.
    QCOMPARE(m_media->files().keys(), QStringList{"4:0"});
    QVERIFY(m_errors.isEmpty());
}

void TestLiveChatMedia::expiredLinkIsRenewedOnce() {
    portal().setFile("a.png", LiveChatBench::png());
    m_messages = {imageAt(7, "/sms_chat_api/livechat/file/a.png")};
    // The portal needs the message too, since the renewal reads it from a page of the
    // conversation.
    portal().setMessages(kMediaThread, {imageAt(7, "/sms_chat_api/livechat/file/a.png")});
    QSignalSpy previews(m_media.get(), &LiveChatMedia::previewReady);
    portal().failNext("file", 403);
    m_media->attachment("7", 0, "preview");
    QTRY_COMPARE(previews.size(), 1);
    // One refused download and one after the renewal.
    QCOMPARE(portal().calls("file").size(), 2);
    QCOMPARE(m_pages.size(), 1);
    QCOMPARE(m_pages.at(0).queryItemValue("id"), kMediaThread);
    // The page is bounded to the single message: for id 7 the query asks before 8 and after 6.
    QCOMPARE(m_pages.at(0).queryItemValue("before"), QString("8"));
    QCOMPARE(m_pages.at(0).queryItemValue("after"), QString("6"));

    // Refused twice: given up after the one renewal.
    m_media->release();
    portal().failNext("file", 403, 2);
    m_media->attachment("7", 0, "preview");
    QTRY_COMPARE(m_errors.size(), 1);
    QCOMPARE(m_errors.at(0), QString("This attachment is unavailable. Refresh the conversation and try again."));
    // Counted over both halves of the test: one page for the first attempt and one for the second.
    // A further renewal after the second refusal would make it three.
    QCOMPARE(m_pages.size(), 2);
    QCOMPARE(previews.size(), 1);
}

void TestLiveChatMedia::cacheKeepsTwentyFiles() {
    for (int id = 1; id <= 21; ++id) {
        const QString name = QStringLiteral("p%1.png").arg(id);
        // Each image gets its own size, from 1 x 1 to 21 x 21, so that no two files have the same
        // content.
        portal().setFile(name, LiveChatBench::png(id, id));
        m_messages.append(LiveChatBench::withAttachments(id, {{LiveChatBench::fileLink(name), "image/png", name}}));
    }
    // One after the other, so the first is the oldest.
    for (int id = 1; id <= 20; ++id) {
        m_media->attachment(QString::number(id), 0, "thumbnail");
        QTRY_VERIFY(m_media->files().contains(QStringLiteral("%1:0").arg(id)));
    }
    const QString first = m_media->files().value("1:0").toLocalFile();
    QVERIFY(QFile::exists(first));
    // The file over the limit: 20 are cached, the 21st comes in and the entry of message 1 gives
    // way.
    m_media->attachment("21", 0, "thumbnail");
    QTRY_VERIFY(m_media->files().contains("21:0"));
    QCOMPARE(m_media->files().size(), 20);
    QVERIFY(!m_media->files().contains("1:0"));
    QVERIFY(!QFile::exists(first));
    // The folder is counted as well as the entries, so a file that was dropped from the list but
    // left on disk would show.
    QCOMPARE(QDir(mediaFolder()).entryList(QDir::Files).size(), 20);
}

void TestLiveChatMedia::copyChecksTheImageSize_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("copied");
    QTest::newRow("small") << QSize(64, 48) << true;
    // 8000 x 6000 makes 48 million pixels. The next row has only 2 million, so it is its width of
    // 20000 that is refused.
    QTest::newRow("8000 x 6000 is too many pixels") << QSize(8000, 6000) << false;
    QTest::newRow("20000 x 100 is too wide") << QSize(20000, 100) << false;
}

void TestLiveChatMedia::copyChecksTheImageSize() {
    QFETCH(QSize, size);
    QFETCH(bool, copied);
    portal().setFile("c.png", LiveChatBench::png(size.width(), size.height()));
    m_messages = {LiveChatBench::withAttachments(1, {{LiveChatBench::fileLink("c.png"), "image/png", "c.png"}})};
    // A known text to tell the cases apart: a refused copy has to leave it untouched.
    QGuiApplication::clipboard()->setText("before");
    m_media->attachment("1", 0, "copy");
    // The download itself succeeds in every row; only the step from the cache to the clipboard
    // depends on the size.
    QTRY_VERIFY(m_media->files().contains("1:0"));
    if (copied)
        QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), size);
    else
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
}

void TestLiveChatMedia::savesCopyOnlyCachedFiles() {
    portal().setFile("a.png", LiveChatBench::png());
    m_messages = {imageAt(3, "/sms_chat_api/livechat/file/a.png")};
    QSignalSpy saves(m_media.get(), &LiveChatMedia::saveReady);
    // Nothing is cached yet, so the file is downloaded first and saveReady follows with its cache
    // address and the suggested name.
    m_media->attachment("3", 0, "save");
    QTRY_COMPARE(saves.size(), 1);
    const QUrl cached = saves.at(0).at(0).toUrl();
    QCOMPARE(saves.at(0).at(1).toUrl(), QUrl::fromLocalFile("b.png"));

    // Onto itself: the cached file stays as it is.
    m_media->saveFile(cached, cached);
    QFile kept(cached.toLocalFile());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), LiveChatBench::png());

    const QString copy = m_folder->filePath("copy.png");
    m_media->saveFile(cached, QUrl::fromLocalFile(copy));
    QFile saved(copy);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), LiveChatBench::png());

    // A file of elsewhere is never copied.
    const QString outside = m_folder->filePath("outside.png");
    // The source is a true copy of the cached image, but it lies outside the media folder. The
    // request is dropped without an error message.
    m_media->saveFile(QUrl::fromLocalFile(copy), QUrl::fromLocalFile(outside));
    QVERIFY(!QFile::exists(outside));
    QVERIFY(m_errors.isEmpty());
}

void TestLiveChatMedia::fileNamesAreCleaned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("clean");
    QTest::newRow("a path") << "a/b/c.pdf"
                            << "c.pdf";
    QTest::newRow("a Windows path") << "C:\\x\\c.pdf"
                                    << "c.pdf";
    // The characters are removed and not replaced, so what is left closes up to "ab.png".
    QTest::newRow("reserved characters") << "a<b>:\"|?*.png"
                                         << "ab.png";
    QTest::newRow("control characters") << QString("a\nb\t.png") << "ab.png";
    // Nothing follows the last slash, and an empty name falls back to "attachment".
    QTest::newRow("nothing left") << "a/"
                                  << "attachment";
    // Cut to the first 180 of 300 characters.
    QTest::newRow("too long") << QString(300, QLatin1Char('x')) << QString(180, QLatin1Char('x'));
}

void TestLiveChatMedia::fileNamesAreCleaned() {
    QFETCH(QString, name);
    QFETCH(QString, clean);
    // The cleaning is static and depends on the name alone, so neither the portal nor a message is
    // needed.
    QCOMPARE(LiveChatMedia::cleanFileName(name), clean);
}

TOLVAR_TEST_MAIN(TestLiveChatMedia)
#include "tst_LiveChatMedia.moc"
