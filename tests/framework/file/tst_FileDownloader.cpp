/*
 * Runs FileDownloader against a local HTTP server with prepared responses and checks its signals,
 * its byte counters and the files left in a temporary folder. The server starts once and is
 * shared, while each data row gets a new folder, so a test adds its own paths to the server and
 * finds no files from an earlier run. Most tests set url and folder, attach signal spies, call
 * download() and wait in the event loop for an outcome. Where a second report would be an error,
 * they wait for quiet() and then compare the counts again.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "framework/file/FileDownloader.hpp"
#include "framework/utils/Utils.hpp"
#include "support/HttpTestServer.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"

#include <QNetworkReply>
#include <QTimer>

namespace {

// Nothing left that could still report: no stall check running and no reply alive.
bool quiet(const FileDownloader &downloader) {
    // Only timers and replies parented to the downloader, directly or deeper, are found. A reply
    // released with deleteLater() stays a child until the event loop runs, so callers poll this
    // with QTRY_VERIFY instead of asking once.
    const auto timers = downloader.findChildren<QTimer *>();
    return std::none_of(timers.begin(), timers.end(), [](const QTimer *timer) { return timer->isActive(); }) &&
           downloader.findChildren<QNetworkReply *>().isEmpty();
}

} // namespace

class tst_FileDownloader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void landsUnderFreeName_data();
    void landsUnderFreeName();
    void checksum_data();
    void checksum();
    void silentServerFailsOnce();
    void transferStallingLaterFails();
    void redirects_data();
    void redirects();
    void serverErrorFails();
    void unwritableFolderFails();
    void urlFrozenWhileDownloading();
    void retryFromTheFailureSlot();

private:
    // Lists plain files sorted by name, so the result compares directly with a literal list.
    // Subfolders and hidden files are left out.
    [[nodiscard]] QStringList files() const { return QDir(m_folder->path()).entryList(QDir::Files, QDir::Name); }

    TestEnvironment m_environment;
    // Shared by all tests of the class and not reset between them, so special responses go under
    // paths of their own.
    HttpTestServer m_server;
    // Empty until init() runs. Assigning a new folder destroys the previous one and deletes its
    // content from disk.
    std::unique_ptr<QTemporaryDir> m_folder;
    // 14 bytes repeated 200 times make 2800 bytes, the size the byte counters are compared with.
    const QByteArray m_payload = QByteArray("codec payload ").repeated(200);
};

// Runs once before the first test; if the server can't listen, Qt Test skips the test functions.
void tst_FileDownloader::initTestCase() {
    QVERIFY(m_server.listen());
    HttpTestServer::Response ok;
    ok.body = m_payload;
    m_server.setResponse(QStringLiteral("*"), ok);
}

// Runs before each data row, not just each function, so names taken in one row are free again in
// the next.
void tst_FileDownloader::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void tst_FileDownloader::landsUnderFreeName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free name") << "/files/codec.zip" << QStringList() << "codec.zip";
    // With codec.zip and codec(1).zip present the counter has to go on to 2, and it stands before
    // the extension.
    QTest::newRow("first two taken") << "/files/codec.zip" << QStringList{"codec.zip", "codec(1).zip"}
                                     << "codec(2).zip";
    // Nothing follows the last slash, so the URL offers no name and the default one is expected.
    QTest::newRow("path ending with a slash") << "/files/" << QStringList() << "download";
    QTest::newRow("taken default name") << "/files/" << QStringList{"download"} << "download(1)";
    // Decoded, the name is "..", which would mean the parent folder if it were used as a file
    // name.
    QTest::newRow("dot-dot name") << "/files/%2E%2E" << QStringList() << "download";
    // %5C decodes to a backslash, a path separator on Windows. Each one has to become an
    // underscore, so that the whole text stays a single file name.
    QTest::newRow("encoded backslashes") << "/files/a%5C..%5Cb.txt" << QStringList() << "a_.._b.txt";
}

void tst_FileDownloader::landsUnderFreeName() {
    QFETCH(QString, path);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    for (const QString &name : existing) {
        QFile file(m_folder->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    FileDownloader downloader;
    downloader.setUrl(QUrl(m_server.url(QString()).toString() + path));
    downloader.setDownloadFolder(m_folder->path());
    QSignalSpy finished(&downloader, &FileDownloader::downloadFinished);
    QSignalSpy failed(&downloader, &FileDownloader::downloadFailed);
    QSignalSpy downloading(&downloader, &FileDownloader::downloadingChanged);
    downloader.download();
    // The state has to change inside download() itself, as the event loop has not run yet.
    QVERIFY(downloader.getDownloading());
    QVERIFY(finished.wait(5000));
    QCOMPARE(failed.count(), 0);
    const QString written = finished.at(0).at(0).toString();
    QCOMPARE(QFileInfo(written).fileName(), expected);
    // Proves that the file lies directly in the chosen folder; this matters for the rows with dots
    // and backslashes in the name.
    QCOMPARE(QFileInfo(written).absolutePath(), QFileInfo(m_folder->path()).absoluteFilePath());
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), m_payload);
    QCOMPARE(downloader.getReadBytes(), qint64(m_payload.size()));
    // One change when the download starts and one when it ends.
    QCOMPARE(downloading.count(), 2);
    QVERIFY(!downloader.getDownloading());
    // The files that held the wanted names must still have their old content.
    for (const QString &name : existing) {
        QFile old(m_folder->filePath(name));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }
}

void tst_FileDownloader::checksum_data() {
    QTest::addColumn<QString>("checksum");
    QTest::addColumn<bool>("succeeds");
    // Computed from the payload, so the rows stay right when m_payload changes.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(m_payload, QCryptographicHash::Sha256).toHex());
    QTest::newRow("no checksum") << QString() << true;
    QTest::newRow("right digest") << digest << true;
    // The comparison is expected to be case-sensitive: the right digest in capitals counts as a
    // mismatch.
    QTest::newRow("upper-case digest") << digest.toUpper() << false;
    QTest::newRow("wrong digest") << QString(64, QLatin1Char('0')) << false;
}

void tst_FileDownloader::checksum() {
    QFETCH(QString, checksum);
    QFETCH(bool, succeeds);
    FileDownloader downloader;
    downloader.setUrl(m_server.url(QStringLiteral("/files/codec.zip")));
    downloader.setDownloadFolder(m_folder->path());
    downloader.setChecksum(checksum);
    QSignalSpy finished(&downloader, &FileDownloader::downloadFinished);
    QSignalSpy failed(&downloader, &FileDownloader::downloadFailed);
    // Besides hiding the message, ignoreMessage() fails the test when the message doesn't come, so
    // this also checks the log.
    if (!succeeds)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Bad checksum [0-9a-f]{64}$"));
    downloader.download();
    // Waiting for the sum lets either outcome end the wait; the next line then tells at once
    // whether it was the right one.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, 5000);
    QCOMPARE(finished.count(), succeeds ? 1 : 0);
    // A file whose checksum doesn't match must not stay in the folder.
    QCOMPARE(files(), succeeds ? QStringList{"codec.zip"} : QStringList());
}

void tst_FileDownloader::silentServerFailsOnce() {
    HttpTestServer::Response silent;
    silent.silent = true;
    m_server.setResponse(QStringLiteral("/silent.bin"), silent);
    FileDownloader downloader;
    downloader.setStallInterval(800);
    downloader.setDownloadFolder(m_folder->path());
    QSignalSpy finished(&downloader, &FileDownloader::downloadFinished);
    QSignalSpy failed(&downloader, &FileDownloader::downloadFailed);
    // A download before it: the silent one still fails at its first stall check.
    downloader.setUrl(m_server.url(QStringLiteral("/files/codec.zip")));
    downloader.download();
    QVERIFY(finished.wait(5000));
    // Removed so that the empty folder checked at the end speaks for the second download alone.
    QVERIFY(QFile::remove(finished.at(0).at(0).toString()));

    downloader.setUrl(m_server.url(QStringLiteral("/silent.bin")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[FileDownloader\\]: Download of .* failed: timeout\\.$"));
    QElapsedTimer clock;
    clock.start();
    downloader.download();
    // The previous download read 2800 bytes; the counter has to be back at zero as soon as the
    // next one starts.
    QCOMPARE(downloader.getReadBytes(), qint64(0));
    QVERIFY(failed.wait(5000));
    // The check is due after 800 ms. 700 leaves room for a timer that fires a little early, and
    // 1500 stays below 1600, when a second check would be due.
    QVERIFY(clock.elapsed() >= 700);
    QVERIFY2(clock.elapsed() < 1500, "fails at the first check, not the second");
    // Once no timer and no reply is left, a repeated failure would already have been counted.
    QTRY_VERIFY(quiet(downloader));
    QCOMPARE(failed.count(), 1);
    // This one is from the first download; the silent one adds none.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!downloader.getDownloading());
    QCOMPARE(files(), QStringList());
}

void tst_FileDownloader::transferStallingLaterFails() {
    HttpTestServer::Response partial;
    partial.body = m_payload;
    // Announces 5600 bytes but supplies 2800, so the transfer starts normally and then waits for a
    // second half that doesn't come.
    partial.announcedLength = m_payload.size() * 2;
    m_server.setResponse(QStringLiteral("/partial.bin"), partial);
    FileDownloader downloader;
    downloader.setStallInterval(300);
    downloader.setUrl(m_server.url(QStringLiteral("/partial.bin")));
    downloader.setDownloadFolder(m_folder->path());
    QSignalSpy failed(&downloader, &FileDownloader::downloadFailed);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed: timeout\\.$"));
    downloader.download();
    QVERIFY(failed.wait(5000));
    // The counters keep the state at the moment of failure, 2800 of 5600, while the partial file
    // has to be gone.
    QCOMPARE(downloader.getReadBytes(), qint64(m_payload.size()));
    QCOMPARE(downloader.getTotalBytes(), qint64(m_payload.size() * 2));
    QCOMPARE(files(), QStringList());
}

void tst_FileDownloader::redirects_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("follow");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("302 without a target") << 302 << QByteArray() << true << false;
    QTest::newRow("305 towards an unreachable proxy") << 305 << QByteArray("http://127.0.0.1:1/proxy") << true << false;
    // The location is relative and has to be resolved against the server's address.
    QTest::newRow("307 to the same server is followed") << 307 << QByteArray("/files/codec.zip") << true << true;
    QTest::newRow("307 refused when redirects are not followed")
        << 307 << QByteArray("/files/codec.zip") << false << false;
}

void tst_FileDownloader::redirects() {
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    QFETCH(bool, follow);
    QFETCH(bool, succeeds);
    HttpTestServer::Response redirect;
    redirect.status = status;
    // The redirect carries the full payload too, so a downloader that saved this body as the
    // result would be caught by the file check.
    redirect.body = m_payload;
    // An empty location means no Location header at all, as in the 302 row.
    if (!location.isEmpty())
        redirect.headers.append({"Location", location});
    m_server.setResponse(QStringLiteral("/moved.bin"), redirect);
    FileDownloader downloader;
    downloader.setUrl(m_server.url(QStringLiteral("/moved.bin")));
    downloader.setDownloadFolder(m_folder->path());
    downloader.setFollowRedirects(follow);
    QSignalSpy finished(&downloader, &FileDownloader::downloadFinished);
    QSignalSpy failed(&downloader, &FileDownloader::downloadFailed);
    // A refused redirect has its own fixed warning, other failures the general one. The row that
    // succeeds registers no message.
    if (!follow)
        QTest::ignoreMessage(QtWarningMsg, "[FileDownloader]: Request was redirected.");
    else if (!succeeds)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^\\[FileDownloader\\]: Download of .*moved.bin failed: .+"));
    downloader.download();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, 5000);
    // Lets the replies and timers finish before counting again, so that a failure reported twice
    // doesn't go unnoticed.
    QTRY_VERIFY(quiet(downloader));
    QCOMPARE(finished.count() + failed.count(), 1);
    // On success the file is named after the requested URL, moved.bin, and not after the target
    // codec.zip.
    QCOMPARE(finished.count(), succeeds ? 1 : 0);
    // The file opened for the download is gone when the redirect fails.
    QCOMPARE(files(), succeeds ? QStringList{"moved.bin"} : QStringList());
}

void tst_FileDownloader::serverErrorFails() {
    FileDownloader downloader;
    downloader.setUrl(m_server.url(QStringLiteral("/missing.zip")));
    downloader.setDownloadFolder(m_folder->path());
    QSignalSpy failed(&downloader, &FileDownloader::downloadFailed);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[FileDownloader\\]: Download of .* failed: .+"));
    downloader.download();
    QVERIFY(failed.wait(5000));
    QCOMPARE(files(), QStringList());
    QVERIFY(!downloader.getDownloading());
}

void tst_FileDownloader::unwritableFolderFails() {
    FileDownloader downloader;
    downloader.setUrl(m_server.url(QStringLiteral("/files/codec.zip")));
    // Neither "missing" nor "folder" exists, and the downloader is expected to fail instead of
    // creating them.
    downloader.setDownloadFolder(m_folder->filePath(QStringLiteral("missing/folder")));
    QSignalSpy failed(&downloader, &FileDownloader::downloadFailed);
    QSignalSpy finished(&downloader, &FileDownloader::downloadFinished);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^\\[FileDownloader\\]: Could not write into `.*codec\\.zip`"));
    downloader.download();
    // Polls the count because the signal may come from within download(); QSignalSpy::wait() would
    // then wait for another one.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
    QTRY_VERIFY(quiet(downloader));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!downloader.getDownloading());
}

void tst_FileDownloader::urlFrozenWhileDownloading() {
    FileDownloader downloader;
    const QUrl url = m_server.url(QStringLiteral("/files/codec.zip"));
    QSignalSpy urlChanged(&downloader, &FileDownloader::urlChanged);
    downloader.setUrl(url);
    // Setting the same url again must not emit urlChanged.
    downloader.setUrl(url);
    QCOMPARE(urlChanged.count(), 1);
    downloader.setDownloadFolder(m_folder->path());
    QSignalSpy finished(&downloader, &FileDownloader::downloadFinished);
    downloader.download();
    // Each message has to be registered before the call that logs it. Both calls are made before
    // the event loop runs again, so the download is surely still in progress.
    QTest::ignoreMessage(QtWarningMsg, "[FileDownloader]: Unable to set url, a file is downloading.");
    downloader.setUrl(m_server.url(QStringLiteral("/other")));
    QTest::ignoreMessage(QtWarningMsg, "[FileDownloader]: Unable to download file. Already downloading!");
    downloader.download();
    QCOMPARE(downloader.getUrl(), url);
    QCOMPARE(urlChanged.count(), 1);
    QVERIFY(finished.wait(5000));
    QTRY_VERIFY(quiet(downloader));
    QCOMPARE(finished.count(), 1);
    // remove() deletes the file the finished download wrote.
    QVERIFY(downloader.remove());
    QCOMPARE(files(), QStringList());
}

void tst_FileDownloader::retryFromTheFailureSlot() {
    FileDownloader downloader;
    downloader.setUrl(m_server.url(QStringLiteral("/missing.zip")));
    downloader.setDownloadFolder(m_folder->path());
    QSignalSpy finished(&downloader, &FileDownloader::downloadFinished);
    QSignalSpy failed(&downloader, &FileDownloader::downloadFailed);
    // Test and downloader live in one thread, so this slot runs directly inside the emission of
    // downloadFailed. The downloader must have left its downloading state before it emits, or
    // setUrl() and download() would be refused here.
    connect(&downloader, &FileDownloader::downloadFailed, this, [&downloader, this]() {
        downloader.setUrl(m_server.url(QStringLiteral("/files/codec.zip")));
        downloader.download();
    });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("missing.zip failed: "));
    downloader.download();
    QVERIFY(finished.wait(5000));
    QTRY_VERIFY(quiet(downloader));
    // One failure from the first attempt and one success from the retry; cleanup of the first must
    // not disturb the second.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(finished.count(), 1);
    QFile file(finished.at(0).at(0).toString());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), m_payload);
    // Counts the bytes of the retry alone.
    QCOMPARE(downloader.getReadBytes(), qint64(m_payload.size()));
}

TOLVAR_TEST_GUILESS_MAIN(tst_FileDownloader)
#include "tst_FileDownloader.moc"
