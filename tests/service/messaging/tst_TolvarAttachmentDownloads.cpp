// Opening and saving attachments against the fake: the redirect rule, the guarded download and its
// failures, previews handed to the desktop, local files, and the reset at sign-out.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "framework/file/Paths.hpp"
#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
const QString kMaker = QStringLiteral("files.zarnith.example");
const QString kForeign = QString::fromLatin1(BusinessFakeStorage::kForeignHost);
// Shared by the failing remote rows, so a refused redirect, a 404 and a short body must look the
// same to the user.
const QString kFailed = QStringLiteral("The download did not finish. Try again.");
// 9 + 200000 = 200009 bytes. The rows that announce a larger length count on this size.
const QByteArray kBody = QByteArray("%PDF-1.4\n") + QByteArray(200000, 'r');

// One answer of the fake on a host and path.
struct Route {
    QString host;
    QString path;
    HttpResponse response;
};
using Routes = QList<Route>;

// Joins the parts without encoding anything, so the path must start with "/" and may bring its
// own, already escaped query.
QString https(const QString &host, const QString &path) {
    return QStringLiteral("https://") + host + path;
}

// The marker text keeps a file that cannot be opened apart from an empty one in the comparisons.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

// Lets Routes travel through a QTest data column and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Routes)

// Stands in for the desktop's file opener.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Has to remain a slot with this name and signature, because QDesktopServices calls it by the
    // name "open" given in initTestCase().
    void open(const QUrl &url) { urls.append(url); }
};

// One bench serves the whole class, while init() resets it and hands out an empty folder before
// each test or data row. A test makes its own service, sets answers on the fake server, calls the
// service and then reads its attachmentStatus and attachmentBusy properties, the captured URLs and
// the server's request list. The service is local to the test, so it is gone before the next
// init() resets the bench.
class TestTolvarAttachmentDownloads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void redirectHosts_data();
    void redirectHosts();
    void savesRemoteFiles_data();
    void savesRemoteFiles();
    void opensPreview();
    void signOutEndsDownloadAndPreviews();
    void onlyOpenableTypesOpen();
    void localFiles();
    void proposesSavedAttachmentsFolder();

private:
    [[nodiscard]] std::unique_ptr<TolvarService> signedInService();
    // Goes through m_bench, so it works from initTestCase() on. That covers the _data slots, which
    // Qt Test runs later.
    [[nodiscard]] QString storage() const { return m_bench->fake().storage().host(); }

    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<QTemporaryDir> m_folder;
    UrlCatcher m_opened;
};

void TestTolvarAttachmentDownloads::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
    // From here on a file URL passed to QDesktopServices::openUrl() lands in m_opened, so no
    // viewer starts and the tests can inspect the path.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");
}

void TestTolvarAttachmentDownloads::cleanupTestCase() {
    // Takes back the registration while m_opened, a member of this object, still exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestTolvarAttachmentDownloads::init() {
    m_bench->reset();
    m_bench->fake().messaging().reset();
    m_opened.urls.clear();
    // Replacing the old QTemporaryDir deletes its folder, so files saved by one row cannot affect
    // the next.
    m_folder = std::make_unique<QTemporaryDir>();
}

// Returns null when the sign-in or the waiting fails. QVERIFY cannot be used here, as it returns
// without a value, so callers must check the pointer themselves.
std::unique_ptr<TolvarService> TestTolvarAttachmentDownloads::signedInService() {
    auto service = m_bench->makeService();
    // The sign-in's own requests have ended before the test counts requests.
    if (!ServiceBench::signInDemo(*service) || !ServiceBench::waitDirectory(*service) ||
        !MessagingProbe::repliesHandled(*service))
        return nullptr;
    // The tests that expect an empty request list or an exact count start from zero here.
    m_bench->server().clearRequests();
    return service;
}

void TestTolvarAttachmentDownloads::redirectHosts_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("allowed");
    const QString bucket = QStringLiteral("https://bucket.s3.eu-1.objects.example/o/1");
    QTest::newRow("same host") << "https://cdn.elsewhere.example/a"
                               << "https://CDN.elsewhere.example/b" << true;
    // A written-out 443 is the https default port, so both addresses name the same place.
    QTest::newRow("same host, 443 written out") << "https://cdn.elsewhere.example:443/a"
                                                << "https://cdn.elsewhere.example/b" << true;
    // Refused although host and port agree on both sides: a port other than 443 rules the redirect
    // out.
    QTest::newRow("same host, other port") << "https://cdn.elsewhere.example:8443/a"
                                           << "https://cdn.elsewhere.example:8443/b" << false;
    QTest::newRow("maker to bucket") << "https://files.zarnith.example/a" << bucket << true;
    QTest::newRow("maker domain itself to bucket") << "https://zarnith.example/a" << bucket << true;
    QTest::newRow("bucket in capitals") << "https://files.zarnith.example/a"
                                        << "https://Bucket.S3.EU-1.Objects.Example/o" << true;
    // The "s3" label may come first in the host, so a bucket label in front of it is optional.
    QTest::newRow("store without bucket label") << "https://files.zarnith.example/a"
                                                << "https://s3.eu-1.objects.example/o" << true;
    QTest::newRow("foreign to bucket") << "https://cdn.elsewhere.example/a" << bucket << false;
    // The maker's domain has to be the end of the host name. Here it is merely followed by another
    // domain, and a plain search for the text would wrongly match.
    QTest::newRow("look-alike maker") << "https://files.zarnith.example.evil.example/a" << bucket << false;
    QTest::newRow("other provider") << "https://files.zarnith.example/a"
                                    << "https://bucket.s3.eu-1.objects.example.evil.example/o" << false;
    // Differs from the accepted bucket address in one label, "s4" for "s3", so the ending of the
    // host is not enough.
    QTest::newRow("no s3 label") << "https://files.zarnith.example/a"
                                 << "https://bucket.s4.eu-1.objects.example/o" << false;
    QTest::newRow("http target") << "https://files.zarnith.example/a"
                                 << "http://bucket.s3.eu-1.objects.example/o" << false;
    QTest::newRow("target with user") << "https://files.zarnith.example/a"
                                      << "https://u@bucket.s3.eu-1.objects.example/o" << false;
    // The first address must be https too, even when the host stays the same and the target is
    // https.
    QTest::newRow("http first, same host") << "http://cdn.elsewhere.example/a"
                                           << "https://cdn.elsewhere.example/b" << false;
}

void TestTolvarAttachmentDownloads::redirectHosts() {
    QFETCH(QString, first);
    QFETCH(QString, target);
    QFETCH(bool, allowed);
    // The rule is checked without signing in, since it depends on the two URLs alone.
    const auto service = m_bench->makeService();
    QCOMPARE(service->isAllowedRedirectHost(QUrl(first), QUrl(target)), allowed);
}

void TestTolvarAttachmentDownloads::savesRemoteFiles_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<Routes>("routes");
    QTest::addColumn<bool>("saved");
    const QString store = https(storage(), "/o/report.pdf");
    const HttpResponse file = BusinessFakeStorage::content(kBody, "application/pdf");
    // Builds a chain on one host, so the same-host rule holds and the number of redirects decides.
    // With hops = 3 it yields /r1 to /r2, /r2 to /r3, /r3 to /final and then the file: four
    // routes, three of them redirects.
    const auto chain = [](const QString &host, int hops) {
        Routes routes;
        for (int hop = 1; hop <= hops; ++hop)
            routes.append({host, QStringLiteral("/r%1").arg(hop),
                           BusinessFakeStorage::redirect(hop == hops ? QStringLiteral("/final")
                                                                     : QStringLiteral("/r%1").arg(hop + 1))});
        routes.append({host, "/final", BusinessFakeStorage::content(kBody, "application/pdf")});
        return routes;
    };
    HttpResponse redirectWithBody = BusinessFakeStorage::redirect(store);
    // These bytes belong to the redirect and must not end up in the saved file, which is compared
    // with kBody in full.
    redirectWithBody.body = "moved";
    HttpResponse missing;
    missing.status = 404;
    // The error answer has a body as well, so a download that looked at the bytes and not at the
    // status would save this text as the report.
    missing.body = "no such file";

    QTest::newRow("from the store") << store << Routes{{storage(), "/o/report.pdf", file}} << true;
    QTest::newRow("maker host redirects to the store")
        << https(kMaker, "/f/report.pdf")
        << Routes{{kMaker, "/f/report.pdf", BusinessFakeStorage::redirect(store)}, {storage(), "/o/report.pdf", file}}
        << true;
    // Same store and same file as the row before; just the first host differs, so the failure
    // comes from the host rule.
    QTest::newRow("foreign host redirects to the store")
        << https(kForeign, "/f/report.pdf")
        << Routes{{kForeign, "/f/report.pdf", BusinessFakeStorage::redirect(store)}, {storage(), "/o/report.pdf", file}}
        << false;
    QTest::newRow("third redirect followed") << https(kForeign, "/r1") << chain(kForeign, 3) << true;
    QTest::newRow("fourth redirect refused") << https(kForeign, "/r1") << chain(kForeign, 4) << false;
    QTest::newRow("redirect with a body")
        << https(kMaker, "/f/report.pdf")
        << Routes{{kMaker, "/f/report.pdf", redirectWithBody}, {storage(), "/o/report.pdf", file}} << true;
    QTest::newRow("60 000 000 bytes announced")
        << store << Routes{{storage(), "/o/report.pdf", BusinessFakeStorage::truncated(kBody, 60000000)}} << false;
    // 300000 bytes are announced and 200009 arrive. The missing 99991 must make the download fail
    // instead of leaving a cut file.
    QTest::newRow("short body") << store
                                << Routes{{storage(), "/o/report.pdf", BusinessFakeStorage::truncated(kBody, 300000)}}
                                << false;
    // A successful status without content counts as a failure, so an empty file does not replace
    // the old one.
    QTest::newRow("empty 200") << store
                               << Routes{{storage(), "/o/report.pdf", BusinessFakeStorage::content({}, "text/plain")}}
                               << false;
    QTest::newRow("not found") << store << Routes{{storage(), "/o/report.pdf", missing}} << false;
}

void TestTolvarAttachmentDownloads::savesRemoteFiles() {
    QFETCH(QString, link);
    QFETCH(Routes, routes);
    QFETCH(bool, saved);
    auto service = signedInService();
    QVERIFY(service);
    // The answers are set here and not in the _data slot because init() resets the bench after
    // that slot has run, before each row.
    for (const Route &route : std::as_const(routes))
        m_bench->server().setOverride(route.host, route.path, route.response);
    // The target exists beforehand, which lets the test show that a failed download leaves the old
    // content untouched and a good one replaces it.
    const QString target = m_folder->filePath("report.pdf");
    QFile previous(target);
    QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write("previous") == 8);
    previous.close();

    service->saveAttachment(QUrl(link + "?ffName=report&ffExt=pdf"), QUrl::fromLocalFile(target));
    // Read before the event loop runs again, so saveAttachment() must set the status and the busy
    // flag before it returns.
    QCOMPARE(service->property("attachmentStatus").toString(), QStringLiteral("Downloading…"));
    QVERIFY(service->property("attachmentBusy").toBool());
    // Runs the event loop until the download ends. The final status is read right afterwards, so
    // it must be in place by the time the busy flag is seen to drop.
    QTRY_VERIFY(!service->property("attachmentBusy").toBool());
    QCOMPARE(service->property("attachmentStatus").toString(), saved ? QStringLiteral("Saved.") : kFailed);
    QCOMPARE(readAll(target), saved ? kBody : QByteArray("previous"));
    if (saved)
        QCOMPARE(QFile::permissions(target), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Nothing is left beside the target.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"report.pdf"});
    // The download never carries the service's credentials (the lists' visibility walk does, to the chat API).
    for (const auto &request : m_bench->server().requests())
        QVERIFY(request.header("Authorization").isEmpty() ||
                request.path.startsWith(QLatin1String(BusinessFakeConversationVisibility::kPath)));
}

void TestTolvarAttachmentDownloads::opensPreview() {
    auto service = signedInService();
    QVERIFY(service);
    m_bench->server().setOverride(storage(), "/o/scan.pdf", BusinessFakeStorage::content(kBody, "application/pdf"));
    // The name decodes to "../scan" and gets ".pdf" added. As a safe name it loses the leading
    // dots and the slash becomes "_", which gives "_scan.pdf" in the pattern below.
    service->openAttachment(QUrl(https(storage(), "/o/scan.pdf?X-Token=t&ffName=..%2Fscan&ffExt=pdf")));
    QTRY_COMPARE(m_opened.urls.size(), 1);
    // A successful open leaves no message behind, unlike a save, which ends with "Saved.".
    QCOMPARE(service->property("attachmentStatus").toString(), QString());
    QVERIFY(!service->property("attachmentBusy").toBool());

    // The preview is this sign-in's, named by a fresh id and the safe name.
    const QFileInfo preview(m_opened.urls.first().toLocalFile());
    const QString folder = service->previewFolderPath();
    QVERIFY(!folder.isEmpty());
    QCOMPARE(preview.absolutePath(), QDir(folder).absolutePath());
    QCOMPARE(QFileInfo(folder).absolutePath(),
             QDir(Paths::getAppLocalDirPath()).absoluteFilePath("attachment-previews"));
    QVERIFY(QFileInfo(folder).fileName().startsWith("session-"));
    // The 36 characters are a UUID without braces, 32 hex digits and 4 hyphens. The fresh id keeps
    // previews of equal name apart in the shared folder.
    QVERIFY(QRegularExpression("^[0-9a-f-]{36}-_scan\\.pdf$").match(preview.fileName()).hasMatch());
    QCOMPARE(readAll(preview.filePath()), kBody);
    QCOMPARE(preview.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // A second preview shares the folder.
    service->openAttachment(QUrl(https(storage(), "/o/scan.pdf?ffName=scan&ffExt=pdf")));
    QTRY_COMPARE(m_opened.urls.size(), 2);
    QCOMPARE(QFileInfo(m_opened.urls.last().toLocalFile()).absolutePath(), preview.absolutePath());
}

void TestTolvarAttachmentDownloads::signOutEndsDownloadAndPreviews() {
    auto service = signedInService();
    QVERIFY(service);
    m_bench->server().setOverride(storage(), "/o/a.png", BusinessFakeStorage::content(kBody, "image/png"));
    service->openAttachment(QUrl(https(storage(), "/o/a.png")));
    QTRY_COMPARE(m_opened.urls.size(), 1);
    const QString folder = service->previewFolderPath();
    // Checked while signed in, so that the folder's absence after signOut() proves it was removed.
    QVERIFY(QFileInfo::exists(folder));

    // A download that never ends: busy, and nothing else starts meanwhile.
    HttpResponse never;
    // The fake gives no answer, so the service stays busy for as long as the test needs.
    never.silent = true;
    m_bench->server().setOverride(storage(), "/o/b.png", never);
    service->openAttachment(QUrl(https(storage(), "/o/b.png")));
    // Waits until the request has reached the server, so the sign-out below interrupts a download
    // that is really under way.
    QTRY_COMPARE(m_bench->server().requests("/o/b.png").size(), 1);
    QVERIFY(service->property("attachmentBusy").toBool());
    // Has no effect during a download, so the progress text stays.
    service->clearAttachmentStatus();
    QCOMPARE(service->property("attachmentStatus").toString(), QStringLiteral("Downloading…"));
    QSignalSpy proposals(service.get(), &TolvarService::attachmentSaveReady);
    service->requestAttachmentSave(QUrl(https(storage(), "/o/a.png")));
    service->openAttachment(QUrl(https(storage(), "/o/a.png")));
    QCOMPARE(proposals.size(), 0);
    // The single request is the one from the first preview; the call made while busy was ignored
    // and not queued.
    QCOMPARE(m_bench->server().requests("/o/a.png").size(), 1);

    service->signOut();
    QVERIFY(!service->property("attachmentBusy").toBool());
    QCOMPARE(service->property("attachmentStatus").toString(), QString());
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(service->previewFolderPath(), QString());
    // Gives late events of the ended download a chance to arrive. They must not bring back a
    // failure message or open a file.
    QCoreApplication::processEvents();
    QCOMPARE(service->property("attachmentStatus").toString(), QString());
    QCOMPARE(m_opened.urls.size(), 1);
    // Signed out, nothing opens.
    service->openAttachment(QUrl(https(storage(), "/o/a.png")));
    QCOMPARE(service->property("attachmentBusy").toBool(), false);
}

void TestTolvarAttachmentDownloads::onlyOpenableTypesOpen() {
    auto service = signedInService();
    QVERIFY(service);
    // The type is judged by the name: from the path for the zip, from ffName and ffExt for the
    // exe, and with no extension at all in the last link.
    for (const QString &link : {https(storage(), "/o/archive.zip"), https(storage(), "/o/x?ffName=setup&ffExt=exe"),
                                https(storage(), "/o/noextension")}) {
        service->openAttachment(QUrl(link));
        QCOMPARE(service->property("attachmentStatus").toString(),
                 QStringLiteral("Use Save as to save this type of file."));
        QVERIFY(!service->property("attachmentBusy").toBool());
    }
    // The refusal comes before any request, so nothing is fetched for a file that could not be
    // opened anyway.
    QVERIFY(m_bench->server().requests().isEmpty());
    QVERIFY(m_opened.urls.isEmpty());
    service->clearAttachmentStatus();
    QCOMPARE(service->property("attachmentStatus").toString(), QString());
}

void TestTolvarAttachmentDownloads::localFiles() {
    auto service = signedInService();
    QVERIFY(service);
    const QString notes = m_folder->filePath("notes.txt");
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("local notes") == 11);
    file.close();

    // Opened where it is, without a status.
    service->openAttachment(QUrl::fromLocalFile(notes));
    // The captured URL is the original one, so no preview copy is made for a file that is already
    // local.
    QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(notes)});
    QCOMPARE(service->property("attachmentStatus").toString(), QString());
    service->openAttachment(QUrl::fromLocalFile(m_folder->filePath("gone.txt")));
    QCOMPARE(service->property("attachmentStatus").toString(), QStringLiteral("The file could not be opened."));

    // Saved by copy, owner-only, without a download.
    const QString copy = m_folder->filePath("copy.txt");
    service->saveAttachment(QUrl::fromLocalFile(notes), QUrl::fromLocalFile(copy));
    QCOMPARE(service->property("attachmentStatus").toString(), QStringLiteral("Saved."));
    QCOMPARE(readAll(copy), QByteArray("local notes"));
    // The User flags describe the current user's own access and are masked out. What remains must
    // be exactly owner read and write, so a group or other bit would fail the comparison.
    QCOMPARE(QFile::permissions(copy) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!service->property("attachmentBusy").toBool());

    // The folder "no/such" does not exist and the save does not create it. The message points to
    // the folder, unlike the text for a failed download.
    service->saveAttachment(QUrl::fromLocalFile(notes), QUrl::fromLocalFile(m_folder->filePath("no/such/copy.txt")));
    QCOMPARE(service->property("attachmentStatus").toString(),
             QStringLiteral("Could not save the file. Check the selected folder."));
    // A destination that is not a local file is ignored.
    service->clearAttachmentStatus();
    // The status was cleared just before, so an empty text shows that this call set neither a
    // success nor an error.
    service->saveAttachment(QUrl::fromLocalFile(notes), QUrl(https(storage(), "/o/notes.txt")));
    QCOMPARE(service->property("attachmentStatus").toString(), QString());
    QVERIFY(m_bench->server().requests().isEmpty());
}

void TestTolvarAttachmentDownloads::proposesSavedAttachmentsFolder() {
    // Not signed in: proposing a place to save works without it, while opening a remote link does
    // not.
    auto service = m_bench->makeService();
    QSignalSpy proposals(service.get(), &TolvarService::attachmentSaveReady);
    // The name decodes to "Q3/report?", and both reserved characters become "_", hence
    // "Q3_report_.pdf" below.
    const QUrl link(https(storage(), "/o/1?ffName=Q3%2Freport%3F&ffExt=pdf"));
    service->requestAttachmentSave(link);
    QCOMPARE(proposals.size(), 1);
    QCOMPARE(proposals.first().at(0).toUrl(), link);
    const QString folder = QDir(Paths::getAppLocalDirPath()).absoluteFilePath("Saved attachments");
    // The folder must exist by the time the signal has been sent, since the proposed target lies
    // inside it.
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(proposals.first().at(1).toUrl(), QUrl::fromLocalFile(QDir(folder).filePath("Q3_report_.pdf")));
    // A plain http link is dropped without a signal, so the count stays at 1.
    service->requestAttachmentSave(QUrl("http://insecure.example/a.pdf"));
    QCOMPARE(proposals.size(), 1);
}

// UrlCatcher and the test class both use Q_OBJECT in this .cpp, so the .moc include has to follow
// them.
TOLVAR_TEST_MAIN(TestTolvarAttachmentDownloads)
#include "tst_TolvarAttachmentDownloads.moc"
