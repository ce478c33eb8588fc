/*
 * Tests the table of downloadable codecs and the way a codec is fetched, verified, unpacked and
 * put in place, with a local HTTP server as the source. The update and failure tests empty the
 * codecs folder, register an archive on the server and create a codec that points at it; signal
 * spies, the files on disk and request counts then tell how the run ended. The version file
 * H264.txt holds the address a codec came from, and an installed library is fetched again when
 * that address differs from the codec's. The update waits beside the old library as a .in file
 * until ToolModel::updateCodecs() puts it in place.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "core/payloadtype/DownloadablePayloadTypeCore.hpp"
#include "framework/file/FileDownloader.hpp"
#include "framework/file/Paths.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/HttpTestServer.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"

// The codec table and its update check against a local server.
class tst_DownloadablePayloadTypeCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void codecTable();
    void codecUpdate_data();
    void codecUpdate();
    void codecRefused_data();
    void codecRefused();
    void runFailures_data();
    void runFailures();

private:
    // The list must not be empty, as constFirst() needs an element. codecTable() checks that it
    // holds exactly one name.
    [[nodiscard]] static QString installName() { return ToolModel::getDownloadableCodecNames().constFirst(); }
    [[nodiscard]] QByteArray bzip2(const QByteArray &data) const;
    void writeFile(const QString &path, const QByteArray &content) const;

    TestEnvironment m_environment;
    HttpTestServer m_server;
};

void tst_DownloadablePayloadTypeCore::initTestCase() {
    QVERIFY(m_environment.isValid());
    QVERIFY(m_server.listen());
}

// Pipes the data through the external bzip2 program and returns what it prints. If the program
// cannot be started the result is empty, which is why callers check the archive before they use
// it.
QByteArray tst_DownloadablePayloadTypeCore::bzip2(const QByteArray &data) const {
    QProcess process;
    process.start(QStringLiteral("bzip2"), {QStringLiteral("-c")});
    process.write(data);
    // This gives bzip2 the end of its input. Without it the program would go on waiting for more
    // and never complete the archive.
    process.closeWriteChannel();
    process.waitForFinished(5000);
    return process.readAllStandardOutput();
}

// Creates missing folders and replaces an existing file. The file is closed when the function
// returns, so the code under test can read the full content straight after the call.
void tst_DownloadablePayloadTypeCore::writeFile(const QString &path, const QByteArray &content) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void tst_DownloadablePayloadTypeCore::codecTable() {
    const auto codecs = DownloadablePayloadTypeCore::getDownloadableCodecs();
    QCOMPARE(codecs.size(), 1);
    const auto &codec = codecs.first();
    QCOMPARE(codec->getFamily(), PayloadTypeCore::Video);
    QCOMPARE(codec->getMimeType(), QStringLiteral("H264"));
    QCOMPARE(codec->getEncoderDescription(), QStringLiteral("Provided by CISCO SYSTEM,INC"));
    QVERIFY(codec->getDownloadable());
    QVERIFY(!codec->getEnabled());
    // The platform's own library name, which the loader takes for a library.
    QVERIFY(QLibrary::isLibrary(codec->getInstallName()));
    QVERIFY(codec->getInstallName().contains(QStringLiteral("openh264")));
    const QUrl url(codec->getDownloadUrl());
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QVERIFY(url.path().contains(QStringLiteral("openh264-2.2.0-")));
    QCOMPARE(codec->thread(), QCoreApplication::instance()->thread());
    // One new object per call.
    QVERIFY(DownloadablePayloadTypeCore::getDownloadableCodecs().first() != codec);
    // The table and ToolModel must agree on the install name, since the other tests take it from
    // ToolModel.
    QCOMPARE(ToolModel::getDownloadableCodecNames(), QStringList{codec->getInstallName()});
}

// The first two columns lay out the folder, goodDigest chooses the checksum and downloads is the
// expected outcome. Without an installed library there is no update, whatever the version file
// says. With one, a missing version file or any difference beyond letter case, even a trailing
// line end, leads to a download.
void tst_DownloadablePayloadTypeCore::codecUpdate_data() {
    QTest::addColumn<bool>("libraryInstalled");
    QTest::addColumn<QString>("version"); // null: no version file; "%1": the current address
    QTest::addColumn<bool>("goodDigest");
    QTest::addColumn<bool>("downloads");
    QTest::newRow("not installed") << false << QString() << true << false;
    QTest::newRow("version file without library, up to date") << false << "%1" << true << false;
    QTest::newRow("up to date except letter case") << true << "%1-UPPER" << true << false;
    QTest::newRow("older address") << true << "https://old.example.org/codec.bz2" << true << true;
    QTest::newRow("trailing line end differs") << true << "%1\n" << true << true;
    QTest::newRow("library without version file") << true << QString() << true << true;
    QTest::newRow("archive with a wrong digest") << true << "https://old.example.org/codec.bz2" << false << true;
}

void tst_DownloadablePayloadTypeCore::codecUpdate() {
    QFETCH(bool, libraryInstalled);
    QFETCH(QString, version);
    QFETCH(bool, goodDigest);
    QFETCH(bool, downloads);
    const QString folder = Paths::getCodecsDirPath();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);

    // Fifty copies of this text go into the archive. They differ from the "old library" written as
    // the installed file, so the reads at the end show which of the two is in place.
    const QByteArray library("new codec library ");
    const QByteArray archive = bzip2(library.repeated(50));
    QVERIFY(!archive.isEmpty());
    // Gives each row its own path, /codec/1/ and then /codec/2/ and so on, so that the request
    // count of one row is not mixed with that of another.
    static int run = 0;
    const QString path = QStringLiteral("/codec/%1/%2.bz2").arg(++run).arg(installName());
    m_server.setResponse(path, {200, archive, {}});
    const QString address = m_server.url(path).toString();
    if (libraryInstalled)
        writeFile(folder + installName(), "old library");
    if (!version.isNull()) {
        QString text = version.contains(QStringLiteral("%1")) ? version.arg(address) : version;
        // For "%1-UPPER" the text is now the address followed by "-UPPER". Cutting off those six
        // characters and raising the rest to upper case leaves a version that differs from the
        // address in letter case alone.
        if (text.endsWith(QStringLiteral("-UPPER")))
            text = text.chopped(6).toUpper();
        writeFile(folder + QStringLiteral("H264.txt"), text.toUtf8());
    }
    QByteArray digest = QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex();
    // The digest of other bytes has the right form, 64 hex digits, but does not match the archive,
    // so the run gets as far as comparing checksums.
    if (!goodDigest)
        digest = QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex();

    auto codec = DownloadablePayloadTypeCore::create(PayloadTypeCore::Video, QStringLiteral("H264"),
                                                     QStringLiteral("test codec"), address, installName(),
                                                     QString::fromLatin1(digest));
    QSignalSpy extracted(codec.get(), &DownloadablePayloadTypeCore::extractSuccess);
    QSignalSpy loaded(codec.get(), &DownloadablePayloadTypeCore::loaded);
    QSignalSpy downloadError(codec.get(), &DownloadablePayloadTypeCore::downloadError);
    // The warning carries the digest computed from the archive, not the one the codec expects. It
    // has to be announced before the run, and QtTest fails the test if an announced message does
    // not come.
    if (downloads && !goodDigest)
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(
                "Bad checksum : " +
                QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex())));
    DownloadablePayloadTypeCore::checkDownloadedCodecsUpdates({codec});

    if (!downloads) {
        QCoreApplication::sendPostedEvents(); // a download would have started here
        QVERIFY(codec->findChildren<FileDownloader *>().isEmpty());
        QCOMPARE(m_server.requestCount(path), 0);
        QVERIFY(!QFile::exists(folder + installName() + QStringLiteral(".in")));
        return;
    }
    if (!goodDigest) {
        QTRY_COMPARE(downloadError.size(), 1);
        // Nothing was unpacked and the rejected archive is deleted, so no update is left waiting
        // beside the installed library.
        QVERIFY(!QFile::exists(folder + installName() + QStringLiteral(".in")));
        QVERIFY(!QFile::exists(folder + installName() + QStringLiteral(".bz2")));
        return;
    }
    QTRY_COMPARE(loaded.size(), 1);
    // The argument is false for an update that waits in the .in file. The proxy test, which
    // installs into an empty folder, gets true.
    QCOMPARE(loaded.first().first().toBool(), false);
    QCOMPARE(extracted.size(), 1);
    QCOMPARE(extracted.first().first().toString(), folder + installName() + QStringLiteral(".in"));
    QFile update(folder + installName() + QStringLiteral(".in"));
    QVERIFY(update.open(QIODevice::ReadOnly));
    QCOMPARE(update.readAll(), library.repeated(50));
    QFile versionFile(folder + QStringLiteral("H264.txt"));
    QVERIFY(versionFile.open(QIODevice::ReadOnly));
    // The address is stored without a line end, which is why the row with a trailing "\n" counts
    // as a different version.
    QCOMPARE(versionFile.readAll(), address.toUtf8());
    QVERIFY(!QFile::exists(folder + installName() + QStringLiteral(".bz2")));
    QCOMPARE(downloadError.size(), 0);

    // The next start puts the update in place.
    ToolModel::updateCodecs();
    QVERIFY(!QFile::exists(folder + installName() + QStringLiteral(".in")));
    QFile installed(folder + installName());
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QCOMPARE(installed.readAll(), library.repeated(50));
}

// Each row spoils one property of the codec: the address, the checksum or the install name.
void tst_DownloadablePayloadTypeCore::codecRefused_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("installName");
    QTest::addColumn<QString>("checksum");
    // As long as a SHA-256 digest in hex, so the rows that use it are refused for another reason
    // than a missing checksum.
    const QString digest = QString(64, QLatin1Char('a'));
    QTest::newRow("plain http to another host") << "http://codecs.example.org/openh264.bz2" << installName() << digest;
    QTest::newRow("other scheme") << "ftp://codecs.example.org/openh264.bz2" << installName() << digest;
    QTest::newRow("no digest") << "https://codecs.example.org/openh264.bz2" << installName() << QString();
    QTest::newRow("unknown codec name") << "https://codecs.example.org/evil.dll.bz2"
                                        << "evil.dll" << digest;
    // The part after "../" is a known codec name, so this row would get through a check that
    // looked at the last part of the path alone.
    QTest::newRow("name leaving the folder") << "https://codecs.example.org/x.bz2"
                                             << "../" + installName() << digest;
}

void tst_DownloadablePayloadTypeCore::codecRefused() {
    QFETCH(QString, address);
    QFETCH(QString, installName);
    QFETCH(QString, checksum);
    auto codec = DownloadablePayloadTypeCore::create(PayloadTypeCore::Video, QStringLiteral("H264"), QString(), address,
                                                     installName, checksum);
    QSignalSpy downloadError(codec.get(), &DownloadablePayloadTypeCore::downloadError);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Codec `H264` refused"));
    codec->downloadAndExtract(false);
    // Compared without waiting: the refusal is signalled before downloadAndExtract() returns.
    QCOMPARE(downloadError.size(), 1);
}

// extractionFails tells which signal ends the run: extractError for the archive that cannot be
// unpacked, downloadError for the other rows.
void tst_DownloadablePayloadTypeCore::runFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("extractionFails");
    QTest::addColumn<QString>("warning");
    QTest::newRow("wrong digest") << "digest" << false << "Bad checksum : ";
    QTest::newRow("redirect to the same archive") << "redirect" << false << "Request was redirected.";
    QTest::newRow("stalled server") << "stall" << false << "failed: timeout.";
    QTest::newRow("archive that does not unpack") << "broken" << true << "Unable to extract file with bzip2";
}

void tst_DownloadablePayloadTypeCore::runFailures() {
    QFETCH(QString, kind);
    QFETCH(bool, extractionFails);
    QFETCH(QString, warning);
    const QString folder = Paths::getCodecsDirPath();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);

    // The broken archive begins like a bzip2 file, and its digest is computed below from the same
    // bytes. It therefore passes the checksum and fails in the unpacking step.
    QByteArray archive = kind == QStringLiteral("broken") ? QByteArray("BZh9 not a bzip2 stream")
                                                          : bzip2(QByteArray("codec library ").repeated(40));
    QVERIFY(!archive.isEmpty());
    static int run = 0;
    const QString target = QStringLiteral("/failing/%1/%2.bz2").arg(++run).arg(installName());
    const QString path = kind == QStringLiteral("redirect") ? QStringLiteral("/moved/%1").arg(run) : target;
    m_server.setResponse(target, {200, archive, {}});
    // The target serves a good archive with a matching digest, so following the redirect would
    // succeed. The request count of 0 at the end shows that it was not followed.
    if (kind == QStringLiteral("redirect"))
        m_server.setResponse(path, {302, QByteArray(), {{"Location", m_server.url(target).toEncoded()}}});
    if (kind == QStringLiteral("stall")) {
        HttpTestServer::Response silent;
        silent.silent = true;
        m_server.setResponse(path, silent);
    }
    QByteArray digest = QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex();
    if (kind == QStringLiteral("digest"))
        digest = QCryptographicHash::hash("another archive", QCryptographicHash::Sha256).toHex();

    auto codec =
        DownloadablePayloadTypeCore::create(PayloadTypeCore::Video, QStringLiteral("H264"), QString(),
                                            m_server.url(path).toString(), installName(), QString::fromLatin1(digest));
    QSignalSpy downloadError(codec.get(), &DownloadablePayloadTypeCore::downloadError);
    QSignalSpy extractError(codec.get(), &DownloadablePayloadTypeCore::extractError);
    QSignalSpy loaded(codec.get(), &DownloadablePayloadTypeCore::loaded);
    // The server that never answers is given up on after half a second instead of five.
    if (kind == QStringLiteral("stall"))
        codec->setStallInterval(500);
    // The expected texts hold dots, which escape() makes literal. The pattern need not cover the
    // whole message, so "failed: timeout." matches whatever stands before it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    codec->downloadAndExtract(false);
    QSignalSpy &ending = extractionFails ? extractError : downloadError;
    QTRY_COMPARE_WITH_TIMEOUT(ending.size(), 1, 20000);
    // Counts the three possible endings together: with the expected signal already at 1, a sum of
    // 1 means that neither of the others was sent as well.
    QCOMPARE(downloadError.size() + extractError.size() + loaded.size(), 1);
    // Neither the archive nor a library nor a version is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    if (kind == QStringLiteral("redirect"))
        QCOMPARE(m_server.requestCount(target), 0);
}

TOLVAR_TEST_MAIN(tst_DownloadablePayloadTypeCore)
#include "tst_DownloadablePayloadTypeCore.moc"
