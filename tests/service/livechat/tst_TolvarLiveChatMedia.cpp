// Live-chat attachments against the local fake of the portal (choosing reply files, the download cache
// of received ones, preview, save and copy), and the operator's presence, transfer, resolve, mute and
// notification preferences.
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "desktop/DefaultApplication.hpp"
#include "desktop/DesktopLock.hpp"
#include "service/TolvarService.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

namespace {
const QString kOpen = LiveChatBench::kOpen;
const QString kSiteA = LiveChatBench::kSiteA;
const QString kSizeText = QStringLiteral("Choose PNG, JPEG, WebP or PDF files up to 5 MB each.");
const QString kTypeText = QStringLiteral("This website does not support that attachment type.");
const QString kLoadText = QStringLiteral("Could not load this attachment. Try again.");
constexpr qint64 kLargest = 5242880;
using NamedFiles = QList<QPair<QString, QByteArray>>;

QByteArray png(int width = 8, int height = 8) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pdf() {
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
}

// A message of the open conversation with one attachment per link.
QJsonObject withAttachments(int id, const QList<std::tuple<QString, QString, QString>> &files) {
    QJsonArray attachments;
    for (const auto &[link, mime, name] : files)
        attachments.append(QJsonObject{{"data_url", link}, {"mime", mime}, {"name", name}});
    return LiveChatBench::message(id, {{"attachments", attachments}});
}

QString fileLink(const QString &name) {
    return QStringLiteral("/sms_chat_api/livechat/file/") + name;
}
} // namespace

class TestTolvarLiveChatMedia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chooseFiles_data();
    void chooseFiles();
    void linksOutsideThePortalAreNotFetched_data();
    void linksOutsideThePortalAreNotFetched();
    void previewAndOpen();
    void refusedDownloads_data();
    void refusedDownloads();
    void expiredLinkIsRefreshedOnce();
    void cacheKeepsTwentyFiles();
    void copyChecksTheImageSize_data();
    void copyChecksTheImageSize();
    void saveOnlyFromTheCache();

    void away();
    void heartbeatFailures();
    void actions();
    void assignAnswered404ClosesTheConversation();
    void mute();
    void muteThatCannotBeSaved();
    void sitePreferences();

private:
    bool openWith(const QJsonArray &messages);
    [[nodiscard]] TolvarLiveChatService *liveChat() const { return m_bench->liveChat(); }
    [[nodiscard]] QVariantMap state() const { return m_bench->state(); }
    [[nodiscard]] BusinessFakeLiveChat &portal() { return m_bench->portal(); }
    [[nodiscard]] QString mediaFolder() const {
        return liveChat()->dataFolder() + '/' + liveChat()->scope() + "/media";
    }
    [[nodiscard]] QString write(const QString &name, const QByteArray &content);

    std::unique_ptr<LiveChatBench> m_bench;
    QTemporaryDir m_files;
    QStringList m_opened;
};

void TestTolvarLiveChatMedia::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
    QVERIFY(m_files.isValid());
    desktop::DefaultApplication::setOpener([this](const QString &path) {
        m_opened.append(path);
        return true;
    });
}

void TestTolvarLiveChatMedia::init() {
    m_bench->reset();
    m_opened.clear();
}

void TestTolvarLiveChatMedia::cleanup() {
    m_bench->tearDown();
}

bool TestTolvarLiveChatMedia::openWith(const QJsonArray &messages) {
    portal().setMessages(kOpen, messages);
    return m_bench->signIn() && m_bench->open(kOpen);
}

QString TestTolvarLiveChatMedia::write(const QString &name, const QByteArray &content) {
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return file.fileName();
}

// --- Reply files --------------------------------------------------------------------------------------

void TestTolvarLiveChatMedia::chooseFiles_data() {
    QTest::addColumn<int>("chosenBefore");
    QTest::addColumn<NamedFiles>("files");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("mimes");
    const QByteArray image = png();
    QTest::newRow("a PNG named .pdf is a PNG")
        << 0 << NamedFiles{{"shot.pdf", image}} << QString() << QStringList{"image/png"};
    QTest::newRow("text named .png") << 0 << NamedFiles{{"notes.png", "just text\n"}} << kTypeText << QStringList();
    QTest::newRow("0 bytes") << 0 << NamedFiles{{"empty.png", QByteArray()}} << kSizeText << QStringList();
    QTest::newRow("5 MiB passes") << 0 << NamedFiles{{"big.png", image + QByteArray(kLargest - image.size(), 0)}}
                                  << QString() << QStringList{"image/png"};
    QTest::newRow("one byte more") << 0 << NamedFiles{{"huge.png", image + QByteArray(kLargest + 1 - image.size(), 0)}}
                                   << kSizeText << QStringList();
    NamedFiles eight;
    for (int i = 0; i < 8; ++i)
        eight.append({QStringLiteral("more%1.pdf").arg(i), pdf()});
    QTest::newRow("8 onto 3") << 3 << eight << QString("Choose up to 10 attachments.")
                              << QStringList{"image/png", "image/png", "image/png"};
    QTest::newRow("one file twice") << 0 << NamedFiles{{"twice.png", image}, {"twice.png", image}}
                                    << QString("This file is already selected.") << QStringList();
    QTest::newRow("a refusal keeps all of the call out")
        << 1 << NamedFiles{{"fine.pdf", pdf()}, {"bad.png", "text"}} << kTypeText << QStringList{"image/png"};
}

void TestTolvarLiveChatMedia::chooseFiles() {
    QFETCH(int, chosenBefore);
    QFETCH(NamedFiles, files);
    QFETCH(QString, error);
    QFETCH(QStringList, mimes);
    QVERIFY(openWith({}));
    QList<QUrl> before;
    for (int i = 0; i < chosenBefore; ++i)
        before.append(QUrl::fromLocalFile(write(QStringLiteral("before%1.png").arg(i), png(8 + i))));
    if (!before.isEmpty())
        liveChat()->chooseFiles(before);
    QList<QUrl> urls;
    for (const auto &[name, content] : files)
        urls.append(QUrl::fromLocalFile(write(name, content)));
    liveChat()->chooseFiles(urls);
    QCOMPARE(state().value("error").toString(), error);
    QStringList chosen;
    for (const QVariant &file : state().value("draftFiles").toList())
        chosen.append(file.toMap().value("mime").toString());
    QCOMPARE(chosen, mimes);

    // Nothing changes while a reply waits in the outbox.
    if (!error.isEmpty())
        return;
    portal().answerNext("send", ServiceBench::json(500, R"({"success": false})"));
    liveChat()->send();
    QTRY_VERIFY(!state().value("sending").toBool());
    QVERIFY(state().value("pending").toBool());
    const QVariantList draft = state().value("draftFiles").toList();
    liveChat()->chooseFile(QUrl::fromLocalFile(write("late.pdf", pdf())));
    liveChat()->removeFileAt(0);
    QCOMPARE(state().value("draftFiles").toList(), draft);
}

// --- Received attachments -----------------------------------------------------------------------------

void TestTolvarLiveChatMedia::linksOutsideThePortalAreNotFetched_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("absolute") << "https://app.zarnith.example/sms_chat_api/livechat/file/a.png";
    QTest::newRow("with a fragment") << "/sms_chat_api/livechat/file/a.png#page";
    QTest::newRow("outside the file path") << "/app/api/v2/mobile/livechat/a.png";
    QTest::newRow("another host without scheme") << "//elsewhere.example/sms_chat_api/livechat/file/a.png";
    QTest::newRow("climbing out of the file path") << "/sms_chat_api/livechat/other/../../x/a.png";
}

void TestTolvarLiveChatMedia::linksOutsideThePortalAreNotFetched() {
    QFETCH(QString, link);
    portal().setFile("a.png", png());
    QVERIFY(openWith({withAttachments(1, {{link, "image/png", "a.png"}})}));
    QSignalSpy previews(liveChat(), &TolvarLiveChatService::previewReady);
    liveChat()->attachment("1", 0);
    QTRY_VERIFY(m_bench->settled());
    QVERIFY(portal().calls("file").isEmpty());
    QCOMPARE(previews.size(), 0);
    QVERIFY(state().value("error").toString().isEmpty());
}

void TestTolvarLiveChatMedia::previewAndOpen() {
    portal().setFile("photo.png", png());
    portal().setFile("terms.pdf", pdf());
    QVERIFY(openWith({withAttachments(1, {{fileLink("photo.png"), "image/png", "..\\photo<1>.png"},
                                          {fileLink("terms.pdf"), "application/pdf", "terms.pdf"}})}));
    QSignalSpy previews(liveChat(), &TolvarLiveChatService::previewReady);
    QSignalSpy saves(liveChat(), &TolvarLiveChatService::saveReady);

    liveChat()->attachment("1", 0);
    QTRY_COMPARE(previews.size(), 1);
    const QUrl image = previews.first().at(0).toUrl();
    QCOMPARE(previews.first().at(1).toString(), QString("image/png"));
    QCOMPARE(previews.first().at(2).toString(), QString("photo1.png"));
    QCOMPARE(QFileInfo(image.toLocalFile()).path(), mediaFolder());
    QCOMPARE(QFile::permissions(image.toLocalFile()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(state().value("media").toMap().value("1:0").toUrl(), image);
    const BusinessFakeLiveChat::Call fetched = portal().calls("file").first();
    QCOMPARE(fetched.file, QString("photo.png"));
    QVERIFY(fetched.header("Authorization").isEmpty());
    QVERIFY(fetched.header("Cookie").isEmpty());

    // A cached file is presented again without a download.
    liveChat()->attachment("1", 0, "save");
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.first().at(1).toUrl(), QUrl::fromLocalFile("photo1.png"));
    QCOMPARE(portal().calls("file").size(), 1);

    // A PDF goes to the desktop's application, as the cache file named by the service.
    liveChat()->attachment("1", 1);
    QTRY_COMPARE(m_opened.size(), 1);
    QCOMPARE(QFileInfo(m_opened.first()).path(), mediaFolder());
    QVERIFY(m_opened.first().endsWith(".pdf"));
    QCOMPARE(QFileInfo(m_opened.first()).completeBaseName().size(), 36);

    // Only cache files are opened.
    liveChat()->openFile(QUrl::fromLocalFile(write("elsewhere.pdf", pdf())));
    QCOMPARE(m_opened.size(), 1);
}

void TestTolvarLiveChatMedia::refusedDownloads_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("declared");
    QTest::newRow("past 5 MiB") << png() + QByteArray(kLargest, 0) << "image/png";
    QTest::newRow("bytes of another type") << pdf() << "image/png";
}

void TestTolvarLiveChatMedia::refusedDownloads() {
    QFETCH(QByteArray, content);
    QFETCH(QString, declared);
    portal().setFile("x.png", content);
    QVERIFY(openWith({withAttachments(1, {{fileLink("x.png"), declared, "x.png"}})}));
    liveChat()->attachment("1", 0);
    QTRY_COMPARE(state().value("error").toString(), kLoadText);
    QVERIFY(state().value("media").toMap().isEmpty());
    QVERIFY(!QDir(mediaFolder()).exists() || QDir(mediaFolder()).isEmpty());
}

void TestTolvarLiveChatMedia::expiredLinkIsRefreshedOnce() {
    portal().setFile("fresh.png", png());
    QVERIFY(openWith({withAttachments(7, {{fileLink("fresh.png"), "image/png", "fresh.png"}})}));
    QSignalSpy previews(liveChat(), &TolvarLiveChatService::previewReady);
    const int pages = portal().calls("messages").size();
    portal().failNext("file", 403);
    liveChat()->attachment("7", 0);
    QTRY_COMPARE(previews.size(), 1);
    QCOMPARE(portal().calls("file").size(), 2);
    const BusinessFakeLiveChat::Call refresh = portal().calls("messages").at(pages);
    QCOMPARE(refresh.item("before"), QString("8"));
    QCOMPARE(refresh.item("after"), QString("6"));

    // Refused again after the refresh: the link is given up.
    portal().setMessages(kOpen, {withAttachments(8, {{fileLink("gone.png"), "image/png", "gone.png"}})});
    liveChat()->openThread(kOpen);
    QTRY_VERIFY(m_bench->settled());
    portal().failNext("file", 403, 2);
    liveChat()->attachment("8", 0);
    QTRY_COMPARE(state().value("error").toString(),
                 QString("This attachment is unavailable. Refresh the conversation and try again."));
    QCOMPARE(previews.size(), 1);
}

void TestTolvarLiveChatMedia::cacheKeepsTwentyFiles() {
    QJsonArray messages;
    for (int id = 1; id <= 21; ++id) {
        const QString name = QStringLiteral("p%1.png").arg(id);
        portal().setFile(name, png(id, id));
        messages.append(withAttachments(id, {{fileLink(name), "image/png", name}}));
    }
    QVERIFY(openWith(messages));
    // One after the other, so the first is the oldest.
    for (int id = 1; id <= 20; ++id) {
        liveChat()->attachment(QString::number(id), 0, "thumbnail");
        QTRY_VERIFY(state().value("media").toMap().contains(QStringLiteral("%1:0").arg(id)));
    }
    const QString first = state().value("media").toMap().value("1:0").toUrl().toLocalFile();
    QVERIFY(QFile::exists(first));
    liveChat()->attachment("21", 0, "thumbnail");
    QTRY_VERIFY(state().value("media").toMap().contains("21:0"));
    QCOMPARE(state().value("media").toMap().size(), 20);
    QVERIFY(!state().value("media").toMap().contains("1:0"));
    QVERIFY(!QFile::exists(first));
    QCOMPARE(QDir(mediaFolder()).entryList(QDir::Files).size(), 20);
}

void TestTolvarLiveChatMedia::copyChecksTheImageSize_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("copied");
    QTest::newRow("small") << QSize(64, 48) << true;
    QTest::newRow("8000 x 6000 is too many pixels") << QSize(8000, 6000) << false;
    QTest::newRow("20000 x 100 is too wide") << QSize(20000, 100) << false;
}

void TestTolvarLiveChatMedia::copyChecksTheImageSize() {
    QFETCH(QSize, size);
    QFETCH(bool, copied);
    portal().setFile("c.png", png(size.width(), size.height()));
    QVERIFY(openWith({withAttachments(1, {{fileLink("c.png"), "image/png", "c.png"}})}));
    QGuiApplication::clipboard()->setText("before");
    liveChat()->attachment("1", 0, "copy");
    QTRY_VERIFY(state().value("media").toMap().contains("1:0"));
    if (copied)
        QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), size);
    else
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
}

void TestTolvarLiveChatMedia::saveOnlyFromTheCache() {
    portal().setFile("s.png", png());
    QVERIFY(openWith({withAttachments(1, {{fileLink("s.png"), "image/png", "s.png"}})}));
    liveChat()->attachment("1", 0, "thumbnail");
    QTRY_VERIFY(state().value("media").toMap().contains("1:0"));
    const QUrl cached = state().value("media").toMap().value("1:0").toUrl();

    liveChat()->saveFile(cached, cached);
    const QUrl outside = QUrl::fromLocalFile(write("outside.png", png()));
    const QUrl target = QUrl::fromLocalFile(m_files.filePath("target.png"));
    liveChat()->saveFile(outside, target);
    QVERIFY(!QFile::exists(target.toLocalFile()));
    QVERIFY(state().value("error").toString().isEmpty());

    liveChat()->saveFile(cached, target);
    QFile saved(target.toLocalFile());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), png());
}

// --- Presence, actions and preferences ----------------------------------------------------------------

void TestTolvarLiveChatMedia::away() {
    QVERIFY(m_bench->signIn());
    QVERIFY(m_bench->onScreen());
    QTRY_COMPARE(state().value("presence").toString(), QString("available"));
    QTRY_VERIFY(m_bench->settled());
    portal().clearCalls();
    liveChat()->setAway(true);
    liveChat()->setAway(true);
    QTRY_COMPARE(state().value("presence").toString(), QString("away"));
    QTRY_VERIFY(m_bench->settled());
    QCOMPARE(portal().calls("presence").size(), 1);
    QCOMPARE(portal().calls("presence").first().body.value("status").toString(), QString("away"));
    QVERIFY(state().value("away").toBool());
    liveChat()->setAway(false);
    QTRY_COMPARE(state().value("presence").toString(), QString("available"));
    QCOMPARE(portal().calls("presence").size(), 2);
}

void TestTolvarLiveChatMedia::heartbeatFailures() {
    QVERIFY(m_bench->signIn());
    QVERIFY(m_bench->onScreen());
    QTRY_COMPARE(state().value("presence").toString(), QString("available"));
    QTRY_VERIFY(m_bench->settled());
    // A server error is silent; the presence stays as confirmed.
    portal().failNext("presence", 500);
    liveChat()->setAway(true);
    QTRY_VERIFY(m_bench->settled());
    QCOMPARE(state().value("presence").toString(), QString("available"));
    QVERIFY(state().value("error").toString().isEmpty());
    QVERIFY(state().value("ready").toBool());

    portal().failNext("presence", 403);
    liveChat()->setAway(false);
    liveChat()->setAway(true);
    QTRY_VERIFY(!state().value("ready").toBool());
    QCOMPARE(state().value("error").toString(), QString("Live Chat access is unavailable for this account."));
}

void TestTolvarLiveChatMedia::actions() {
    portal().setAvailability({{"agents", QJsonArray{QJsonObject{{"id", 12}, {"name", "Bo"}, {"status", "online"}}}}});
    QVERIFY(openWith({LiveChatBench::message(1)}));
    QTRY_COMPARE(state().value("availability").toMap().value("agents").toList().size(), 1);
    QCOMPARE(portal().calls("availability").last().item("siteId"), kSiteA);

    liveChat()->assign(QVariant());
    QTRY_COMPARE(portal().calls("assign").size(), 1);
    QCOMPARE(portal().calls("assign").first().body, (QJsonObject{{"id", kOpen}, {"actorId", QJsonValue::Null}}));
    QTRY_VERIFY(!state().value("actionBusy").toBool());
    QTRY_VERIFY(m_bench->settled());

    liveChat()->assign(99);
    liveChat()->assign("twelve");
    liveChat()->setStatus("Resolved");
    QVERIFY(!state().value("actionBusy").toBool());
    liveChat()->assign("12");
    QVERIFY(state().value("actionBusy").toBool());
    // One action at a time.
    liveChat()->setStatus("resolved");
    QTRY_VERIFY(!state().value("actionBusy").toBool());
    QCOMPARE(portal().calls("assign").size(), 2);
    QCOMPARE(portal().calls("assign").last().body.value("actorId"), QJsonValue(12));
    QVERIFY(portal().calls("status").isEmpty());

    liveChat()->setStatus("resolved");
    QTRY_COMPARE(state().value("thread").toMap().value("status").toString(), QString("resolved"));
    QCOMPARE(portal().calls("status").size(), 1);
}

void TestTolvarLiveChatMedia::assignAnswered404ClosesTheConversation() {
    QVERIFY(openWith({LiveChatBench::message(1)}));
    portal().failNext("assign", 404);
    liveChat()->assign(QVariant());
    QTRY_VERIFY(liveChat()->threadId().isEmpty());
    QCOMPARE(state().value("error").toString(), QString("This website or conversation is no longer available."));
    QCOMPARE(state().value("threads").toList().size(), 1);
}

void TestTolvarLiveChatMedia::mute() {
    QVERIFY(openWith({}));
    liveChat()->setMuted(true);
    QVERIFY(state().value("muted").toBool());
    const QString file = liveChat()->dataFolder() + '/' + liveChat()->scope() + "/preferences.ini";
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("muted").toStringList(), QStringList{kOpen});

    // Signed out and in again, the conversation is still muted.
    const QString scope = liveChat()->scope();
    m_bench->service().signOut();
    QTRY_VERIFY(liveChat()->scope().isEmpty());
    QVERIFY(m_bench->signIn());
    QCOMPARE(liveChat()->scope(), scope);
    QVERIFY(m_bench->open(kOpen));
    QVERIFY(state().value("muted").toBool());
    liveChat()->setMuted(false);
    QVERIFY(!state().value("muted").toBool());
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("muted").toStringList(), QStringList());
}

void TestTolvarLiveChatMedia::muteThatCannotBeSaved() {
    QVERIFY(openWith({}));
    // A folder where the file must be: no write succeeds, not even as root.
    QVERIFY(QDir().mkpath(liveChat()->dataFolder() + '/' + liveChat()->scope() + "/preferences.ini"));
    liveChat()->setMuted(true);
    QVERIFY(!state().value("muted").toBool());
    QCOMPARE(state().value("error").toString(), QString("Could not save this setting on this computer."));
}

void TestTolvarLiveChatMedia::sitePreferences() {
    QVERIFY(m_bench->signIn());
    QTRY_VERIFY(m_bench->settled());
    const int siteLoads = portal().calls("sites").size();
    liveChat()->preferences("00000000-0000-0000-0000-000000000000", false, true);
    liveChat()->preferences(kSiteA, false, true);
    QTRY_COMPARE(portal().calls("sites").size(), siteLoads + 1);
    QCOMPARE(portal().calls("preferences").size(), 1);
    QCOMPARE(portal().calls("preferences").first().body,
             (QJsonObject{{"siteId", kSiteA}, {"push", false}, {"email", true}}));
    QTRY_VERIFY(m_bench->settled());
    const QVariantList rows = state().value("preferences").toList();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [](const QVariant &entry) { return entry.toMap().value("siteId") == kSiteA; });
    QVERIFY(row != rows.end());
    QVERIFY(!row->toMap().value("push").toBool());
}

TOLVAR_TEST_MAIN(TestTolvarLiveChatMedia)
#include "tst_TolvarLiveChatMedia.moc"
