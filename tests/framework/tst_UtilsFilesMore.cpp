/*
 * Tests the parts of Utils that turn texts, paths and state values into file names, links, icons
 * and colours, and follows a codec archive from a local HTTP server to the extracted library.
 * initTestCase() runs first, because the codec update needs the listening server and the presence
 * texts need the installed translation. Most tests take their rows from the matching _data method.
 * Picture and file-type rows share the folder m_files, so their paths must differ, while each
 * codec update row empties the codecs folder before it starts. Packing the test archive relies on
 * an external bzip2 program.
 */
#include <QBuffer>
#include <QColor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrlQuery>

#include "core/payloadtype/DownloadablePayloadTypeCore.hpp"
#include "framework/Utils.hpp"
#include "model/core/Paths.hpp"
#include "support/ExifJpeg.hpp"
#include "support/HttpTestServer.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"

using Presence = VorlaneEnums::Presence;
using RegistrationState = VorlaneEnums::RegistrationState;

// Receives the links that the desktop would open.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // Grows by one entry per call, which lets a test check that exactly one link was opened.
    QList<QUrl> urls;
public slots:
    // Has to be a slot taking a QUrl, since QDesktopServices finds it at run time by its name
    // "open".
    void open(const QUrl &url) { urls.append(url); }
};

// Saved-file names, free paths, the mail link, file-type tests, the codec table and its update check, and the
// style lookups.
class tst_UtilsFilesMore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sanitizeFileName_data();
    void sanitizeFileName();
    void savedFilename();
    void safeFilePath_data();
    void safeFilePath();
    void safeFilePathExhausted();
    void mailLink_data();
    void mailLink();
    void filename_data();
    void filename();
    void fileTypes_data();
    void fileTypes();
    void image_data();
    void image();
    void resourceImage();
    void codecTable();
    void codecUpdate_data();
    void codecUpdate();
    void codecRefused_data();
    void codecRefused();
    void styleColor_data();
    void styleColor();
    void appIcon();
    void presence_data();
    void presence();
    void registrationIcon_data();
    void registrationIcon();

private:
    // Packs data with the command-line program; the result is empty if that program cannot be
    // started.
    [[nodiscard]] QByteArray bzip2(const QByteArray &data) const;
    void writeFile(const QString &path, const QByteArray &content) const;

    // Declared first, so it is built before the server, translator and folder below and destroyed
    // after them.
    TestEnvironment m_environment;
    // Serves the codec update rows, each under a path of its own.
    HttpTestServer m_server;
    // A member because installTranslator() does not take ownership: the object must live as long
    // as its texts are needed.
    QTranslator m_translator;
    // Shared by fileTypes() and image(), and deleted together with the test object.
    QTemporaryDir m_files;
};

namespace {

// A 1×1 GIF with two frames.
QByteArray animatedGif() {
    // One frame block is used twice, so the two frames look alike; the tests need their number,
    // not a visible movement.
    const QByteArray frame = QByteArray::fromHex("21f904000a0000002c0000000001000100000202440100");
    return QByteArray::fromHex("474946383961010001008000000000"
                               "00ffffff"
                               "21ff0b4e45545343415045322e300301000000") +
           frame + frame + QByteArray::fromHex("3b");
}

// Builds the picture in memory. Callers that check sizes pass unequal sides, such as 6 by 3, so
// that swapped sides would show.
QByteArray png(const QSize &size = QSize(4, 4)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix from which QImage could derive it.
    image.save(&buffer, "PNG");
    return data;
}

} // namespace

// Qt Test calls this once before the first test and runs none of the tests if it fails.
void tst_UtilsFilesMore::initTestCase() {
    QVERIFY(m_environment.isValid());
    QVERIFY(m_files.isValid());
    QVERIFY(m_server.listen());
    // getPresenceStatus() is compared with English texts such as "Idle/Away", so the English
    // catalogue is loaded whatever the language of the machine.
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

QByteArray tst_UtilsFilesMore::bzip2(const QByteArray &data) const {
    QProcess process;
    // With -c and no file name, the program reads standard input and writes the archive to
    // standard output.
    process.start(QStringLiteral("bzip2"), {QStringLiteral("-c")});
    process.write(data);
    // Signals the end of the input. Without it bzip2 would go on waiting for data and the wait
    // below would use up its 5 seconds.
    process.closeWriteChannel();
    process.waitForFinished(5000);
    return process.readAllStandardOutput();
}

void tst_UtilsFilesMore::writeFile(const QString &path, const QByteArray &content) const {
    // Creates missing parent folders, which the images/ paths and the codecs folder depend on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed check here returns from this helper alone: the test is marked as failed, but its
    // caller carries on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Unwanted characters are dropped here, whereas getContainedFilePath() puts an underscore in their
// place.
void tst_UtilsFilesMore::sanitizeFileName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The colon, underscore and hyphen go, while the at sign and the dot stay.
    QTest::newRow("address") << "sip:alice_b-c@example.org"
                             << "sipalicebc@example.org";
    QTest::newRow("wildcards and separators") << R"(a<b>c:"d/e\f?g*h+i|j)"
                                              << "abcdefghij";
    // The two slashes disappear and the four dots remain, so the text no longer names a parent
    // folder.
    QTest::newRow("climbing out") << "../../etc"
                                  << "....etc";
    QTest::newRow("control characters") << QString("a\nb\tc\x7f") << "abc";
    // The result can be empty, so a caller cannot count on getting a usable name.
    QTest::newRow("nothing left") << "_-/"
                                  << "";
}

void tst_UtilsFilesMore::sanitizeFileName() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Utils::sanitizeFileName(text), expected);
}

void tst_UtilsFilesMore::savedFilename() {
    const QString name = Utils::generateSavedFilename(QStringLiteral("sip:alice_b-c"), QStringLiteral("bob?"));
    // The time differs on each run, so the name is matched by shape: date, time, then both names
    // after sanitizing. As sanitizing removes underscores and hyphens, those in the result come
    // from the format itself.
    static const QRegularExpression format(QStringLiteral(R"(^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_sipalicebc_bob$)"));
    QVERIFY2(format.match(name).hasMatch(), qPrintable(name));
}

void tst_UtilsFilesMore::safeFilePath_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free path") << "a.txt" << QStringList() << "a.txt";
    // The first number that is free is taken: a.txt and a (1).txt exist, so the result is a
    // (2).txt.
    QTest::newRow("two taken") << "a.txt" << QStringList{"a.txt", "a (1).txt"} << "a (2).txt";
    // The number goes before the first dot and after a space; getFreeFilePath() would place it
    // before the last suffix.
    QTest::newRow("double suffix") << "archive.tar.gz" << QStringList{"archive.tar.gz"} << "archive (1).tar.gz";
    QTest::newRow("no dot") << "notes" << QStringList{"notes"} << "notes (1).";
}

void tst_UtilsFilesMore::safeFilePath() {
    QFETCH(QString, name);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const QString &file : existing)
        writeFile(dir.filePath(file), QByteArray());
    // Starts as false, so the check below proves that the call set it.
    bool ok = false;
    QCOMPARE(Utils::getSafeFilePath(dir.filePath(name), &ok), dir.filePath(expected));
    QVERIFY(ok);
}

void tst_UtilsFilesMore::safeFilePathExhausted() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.txt")), QByteArray());
    // With a.txt itself, 100 names are now taken, and the search must give up after (99).
    for (int n = 1; n <= 99; ++n)
        writeFile(dir.filePath(QStringLiteral("a (%1).txt").arg(n)), QByteArray());
    // Starts as true this time, so that the failing call has to clear it.
    bool ok = true;
    QCOMPARE(Utils::getSafeFilePath(dir.filePath(QStringLiteral("a.txt")), &ok), QString());
    QVERIFY(!ok);
    // The success flag may be left out; the empty path then is the sign of failure.
    QCOMPARE(Utils::getSafeFilePath(dir.filePath(QStringLiteral("a.txt"))), QString());
}

void tst_UtilsFilesMore::mailLink_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("receiver");
    QTest::newRow("subject only") << "Contact" << QString() << QString();
    // Unencoded, each ampersand would begin a new field and the hash sign would cut off the rest
    // as a fragment.
    QTest::newRow("field separators in the texts") << "a&to=evil@x.org"
                                                   << "b?c#d&body=e"
                                                   << "bob@example.org";
    QTest::newRow("spaces and line breaks") << "two words"
                                            << "line 1\r\nline 2"
                                            << "a@x.org, b@y.org";
    QTest::newRow("non-ASCII") << "Café ☎"
                               << "Grüße 😀"
                               << "zoë@example.org";
    // The text %20 must come back as these three characters and not as a space, so the percent
    // sign itself has to be encoded.
    QTest::newRow("percent and plus") << "100% + 1"
                                      << "%20 stays" << QString();
}

void tst_UtilsFilesMore::mailLink() {
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, receiver);
    MailCatcher catcher;
    // Sends mailto links to the catcher, so no mail program starts during the test.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    Utils::shareByEmail(subject, body, QStringLiteral("/tmp/contact.vcf"), receiver);
    // Done before the checks, because a failing check returns at once and would leave the handler
    // set for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(url);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    // To, subject and body are present even when empty, and in this order. The file path passed
    // above adds no field of its own.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0), qMakePair(QStringLiteral("to"), receiver));
    QCOMPARE(items.at(1), qMakePair(QStringLiteral("subject"), subject));
    QCOMPARE(items.at(2), qMakePair(QStringLiteral("body"), body));
    // Stays empty for the body with a hash sign too, which shows that the sign was encoded.
    QVERIFY(url.fragment().isEmpty());
    QVERIFY(!url.toEncoded().contains(' '));
}

void tst_UtilsFilesMore::filename_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("expected");
    QTest::newRow("local file") << QUrl::fromLocalFile("/tmp/a b.png") << "a b.png";
    // The last path segment is decoded and the query is left out.
    QTest::newRow("encoded segment") << QUrl("https://x.org/f/r%C3%A9sum%C3%A9%20v2.pdf?x=1") << "résumé v2.pdf";
    // A path that ends in a slash has an empty last segment, hence no name.
    QTest::newRow("folder") << QUrl("https://x.org/f/") << "";
}

void tst_UtilsFilesMore::filename() {
    QFETCH(QUrl, url);
    QFETCH(QString, expected);
    QCOMPARE(Utils::getFilename(url), expected);
}

void tst_UtilsFilesMore::fileTypes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("thumbnail");
    // name, exists, content: image, animated, video, pdf, text, thumbnail
    QTest::newRow("still picture") << "still.png" << true << png() << true << false << false << false << false << true;
    // Still and animated pictures exclude each other: this one is not an image for isImage(), yet
    // it can have a thumbnail.
    QTest::newRow("animated picture") << "moving.gif" << true << animatedGif() << false << true << false << false
                                      << false << true;
    // There is no content to look at, so the suffix alone makes this a picture.
    QTest::newRow("picture not downloaded yet")
        << "later.jpg" << false << QByteArray() << true << false << false << false << false << true;
    // Once the file exists its content counts, and the .png suffix no longer helps.
    QTest::newRow("text named like a picture")
        << "fake.png" << true << QByteArray("not a picture") << false << false << false << false << false << false;
    QTest::newRow("video") << "clip.mp4" << false << QByteArray() << false << false << true << false << false << true;
    QTest::newRow("pdf") << "doc.pdf" << true << QByteArray("%PDF-1.4\n%\xe2\xe3\n") << false << false << false << true
                         << false << false;
    QTest::newRow("plain text") << "notes.txt" << true << QByteArray("hello\n") << false << false << false << false
                                << true << false;
    // The MIME type of .odt files ends in "text", which is enough for isText() even without the
    // file.
    QTest::newRow("type name containing text")
        << "report.odt" << false << QByteArray() << false << false << false << false << true << false;
    QTest::newRow("empty path") << "" << false << QByteArray() << false << false << false << false << false << false;
}

void tst_UtilsFilesMore::fileTypes() {
    QFETCH(QString, name);
    QFETCH(bool, create);
    QFETCH(QByteArray, content);
    // An empty name has to stay an empty path; filePath() would turn it into a path based on the
    // folder.
    const QString path = name.isEmpty() ? QString() : m_files.filePath(name);
    if (create)
        writeFile(path, content);
    QCOMPARE(Utils::fileExists(path), create);
    // QTEST compares with the named column of the current row, so these columns need no QFETCH.
    QTEST(Utils::isImage(path), "image");
    QTEST(Utils::isAnimatedImage(path), "animated");
    QTEST(Utils::isVideo(path), "video");
    QTEST(Utils::isPdf(path), "pdf");
    QTEST(Utils::isText(path), "text");
    QTEST(Utils::canHaveThumbnail(path), "thumbnail");
}

void tst_UtilsFilesMore::image_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("plain picture") << "plain.png" << png(QSize(6, 3)) << QSize(6, 3);
    // Stored as 8 by 4 with an orientation tag; the loaded picture must already be turned, hence 4
    // by 8.
    QTest::newRow("rotated by its tag") << "rotated.jpg" << makeExifJpeg(QSize(8, 4), 6) << QSize(4, 8);
    // The reader has to go by the content, as the suffix names the wrong format.
    QTest::newRow("misleading suffix") << "really-png.jpg" << png(QSize(5, 2)) << QSize(5, 2);
    QTest::newRow("not a picture") << "text.png" << QByteArray("hello") << QSize();
}

void tst_UtilsFilesMore::image() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QSize, expected);
    // The subfolder keeps these pictures apart from the files that fileTypes() creates.
    const QString path = m_files.filePath(QStringLiteral("images/") + name);
    writeFile(path, content);
    const QImage image = Utils::getImage(path);
    // A null QImage reports 0 by 0 but QSize() is -1 by -1, so the null case is mapped to the
    // value in the table.
    QCOMPARE(image.isNull() ? QSize() : image.size(), expected);
}

void tst_UtilsFilesMore::resourceImage() {
    QVERIFY(!Utils::getImage(QStringLiteral(":/data/image/zarnith-app-icon.svg")).isNull());
    // Qt's file classes understand the ":/" form but not "qrc:/", so getImage() has to accept both
    // spellings.
    QVERIFY(!Utils::getImage(QStringLiteral("qrc:/data/image/zarnith-app-icon.svg")).isNull());
}

void tst_UtilsFilesMore::codecTable() {
    // Keeps the codec objects alive to the end of the test, so the later comparison of two objects
    // cannot meet a reused address.
    const auto codecs = Utils::getDownloadableCodecs();
    QCOMPARE(codecs.size(), 1);
    const auto &codec = codecs.first();
    QCOMPARE(codec->getFamily(), 1);
    QCOMPARE(codec->getMimeType(), QStringLiteral("H264"));
    QCOMPARE(codec->getEncoderDescription(), QStringLiteral("Provided by CISCO SYSTEM,INC"));
    QCOMPARE(codec->getInstallName(), QStringLiteral("openh264.dll"));
    const QUrl url(codec->getDownloadUrl());
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    // Just the end of the path is fixed, which leaves the host and the leading folders open.
    QVERIFY(url.path().endsWith(QStringLiteral("/openh264-2.2.0-win64.dll.bz2")));
    // The object belongs to the application's main thread.
    QCOMPARE(codec->thread(), QCoreApplication::instance()->thread());
    // One new object per call.
    QVERIFY(Utils::getDownloadableCodecs().first() != codec);
    // The names are the install names, not the MIME types.
    QCOMPARE(Utils::getDownloadableCodecNames(), QStringList{QStringLiteral("openh264.dll")});
}

void tst_UtilsFilesMore::codecUpdate_data() {
    QTest::addColumn<bool>("libraryInstalled");
    QTest::addColumn<QString>("version"); // null: no version file; "%1": the current address
    QTest::addColumn<bool>("goodDigest");
    QTest::addColumn<bool>("downloads");
    // An update needs something to update: with no library installed, nothing is fetched.
    QTest::newRow("not installed") << false << QString() << true << false;
    QTest::newRow("version file without library, up to date") << false << "%1" << true << false;
    // The stored address is compared without regard to case, so an upper-case copy still counts as
    // current.
    QTest::newRow("up to date except letter case") << true << "%1-UPPER" << true << false;
    QTest::newRow("older address") << true << "https://old.example.org/codec.bz2" << true << true;
    // The stored text is not trimmed: one line end is a difference and causes a download.
    QTest::newRow("trailing line end differs") << true << "%1\n" << true << true;
    // A library whose origin is not recorded counts as outdated.
    QTest::newRow("library without version file") << true << QString() << true << true;
    // The download takes place, but the archive is then rejected and no update file may remain.
    QTest::newRow("archive with a wrong digest") << true << "https://old.example.org/codec.bz2" << false << true;
}

void tst_UtilsFilesMore::codecUpdate() {
    QFETCH(bool, libraryInstalled);
    QFETCH(QString, version);
    QFETCH(bool, goodDigest);
    QFETCH(bool, downloads);
    const QString folder = Paths::getCodecsDirPath();
    // Removes what the previous row left, or an old library or version file would change the
    // outcome.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);

    const QByteArray library("new codec library ");
    // The 18 bytes repeated 50 times give a library of 900 bytes, against which the extracted file
    // is compared later.
    const QByteArray archive = bzip2(library.repeated(50));
    // Stops here if bzip2 is not available, before an empty archive could cause misleading
    // failures.
    QVERIFY(!archive.isEmpty());
    // Counts the rows, so each has its own address (/codec/1/, /codec/2/ and so on) and its
    // request count starts at zero.
    static int run = 0;
    const QString path = QStringLiteral("/codec/%1/openh264.dll.bz2").arg(++run);
    m_server.setResponse(path, {200, archive, {}});
    const QString address = m_server.url(path).toString();
    if (libraryInstalled)
        writeFile(folder + QStringLiteral("openh264.dll"), "old library");
    // A null string means that no version file is written, which differs from writing an empty
    // one.
    if (!version.isNull()) {
        // The address is known only now, as the server supplies it. arg() is skipped without a
        // placeholder, since Qt would print a warning.
        QString text = version.contains(QStringLiteral("%1")) ? version.arg(address) : version;
        // Cuts off the 6 characters of "-UPPER" after the address was filled in, then raises the
        // case of the address alone.
        if (text.endsWith(QStringLiteral("-UPPER")))
            text = text.chopped(6).toUpper();
        writeFile(folder + QStringLiteral("H264.txt"), text.toUtf8());
    }
    // The digest covers the compressed archive as it is downloaded, not the library inside it.
    QByteArray digest = QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex();
    if (!goodDigest)
        digest = QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex();

    auto codec = DownloadablePayloadTypeCore::create(1, QStringLiteral("H264"), QStringLiteral("test codec"), address,
                                                     QStringLiteral("openh264.dll"), QString::fromLatin1(digest));
    // The spies are connected before the check starts, so an early signal is not missed.
    QSignalSpy extracted(codec.get(), &DownloadablePayloadTypeCore::extractSuccess);
    QSignalSpy loaded(codec.get(), &DownloadablePayloadTypeCore::loaded);
    QSignalSpy downloadError(codec.get(), &DownloadablePayloadTypeCore::downloadError);
    // The warning quotes the digest of the received archive, not the expected one. It is announced
    // for this case alone, because an announced message that stays away fails the test.
    if (downloads && !goodDigest)
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(
                "Bad checksum : " +
                QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex())));
    Utils::checkDownloadedCodecsUpdates({codec});

    if (!downloads) {
        // Gives the event loop 50 ms in which an unwanted request could still go out; checking at
        // once would prove little.
        QTest::qWait(50);
        QCOMPARE(m_server.requestCount(path), 0);
        QVERIFY(!QFile::exists(folder + QStringLiteral("openh264.dll.in")));
        return;
    }
    if (!goodDigest) {
        // Runs the event loop until the error arrives or the time limit ends. Neither the
        // extracted file nor the archive may be left then.
        QTRY_COMPARE(downloadError.size(), 1);
        QVERIFY(!QFile::exists(folder + QStringLiteral("openh264.dll.in")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("openh264.dll.bz2")));
        return;
    }
    // Waiting for this signal is enough: the extraction signal and the files checked below must be
    // there by then.
    QTRY_COMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().first().toBool(), false);
    QCOMPARE(extracted.size(), 1);
    // The new library is placed in the folder under its install name plus .in.
    QCOMPARE(extracted.first().first().toString(), folder + QStringLiteral("openh264.dll.in"));
    QFile update(folder + QStringLiteral("openh264.dll.in"));
    QVERIFY(update.open(QIODevice::ReadOnly));
    QCOMPARE(update.readAll(), library.repeated(50));
    QFile versionFile(folder + QStringLiteral("H264.txt"));
    QVERIFY(versionFile.open(QIODevice::ReadOnly));
    // The current address is recorded, so the next update check would find the codec up to date.
    QCOMPARE(versionFile.readAll(), address.toUtf8());
    QVERIFY(!QFile::exists(folder + QStringLiteral("openh264.dll.bz2")));
    QCOMPARE(downloadError.size(), 0);
}

void tst_UtilsFilesMore::codecRefused_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("installName");
    QTest::addColumn<QString>("checksum");
    // Has the length of a SHA-256 digest in hex, so the rows that use it are refused for their
    // address or name and not for a missing digest.
    const QString digest = QString(64, QLatin1Char('a'));
    QTest::newRow("plain http to another host") << "http://codecs.example.org/openh264.dll.bz2"
                                                << "openh264.dll" << digest;
    QTest::newRow("other scheme") << "ftp://codecs.example.org/openh264.dll.bz2"
                                  << "openh264.dll" << digest;
    QTest::newRow("no digest") << "https://codecs.example.org/openh264.dll.bz2"
                               << "openh264.dll" << QString();
    // The address is https and a digest is given; the install name, which is not in the codec
    // table, is the reason.
    QTest::newRow("unknown codec name") << "https://codecs.example.org/evil.dll.bz2"
                                        << "evil.dll" << digest;
    // The parent step would put the library outside the codecs folder, although the rest of the
    // name is a known one.
    QTest::newRow("name leaving the folder") << "https://codecs.example.org/x.bz2"
                                             << "../openh264.dll" << digest;
}

void tst_UtilsFilesMore::codecRefused() {
    QFETCH(QString, address);
    QFETCH(QString, installName);
    QFETCH(QString, checksum);
    auto codec =
        DownloadablePayloadTypeCore::create(1, QStringLiteral("H264"), QString(), address, installName, checksum);
    QSignalSpy downloadError(codec.get(), &DownloadablePayloadTypeCore::downloadError);
    // Each refusal logs a warning with the codec's MIME type, whatever its reason.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Codec `H264` refused"));
    codec->downloadAndExtract(false);
    // Counted without waiting: the refusal is reported before downloadAndExtract() returns.
    QCOMPARE(downloadError.size(), 1);
}

void tst_UtilsFilesMore::styleColor_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("badge disc") << "main1_100" << QColor("#EEF1FF");
    QTest::newRow("badge digits") << "main1_500_main" << QColor("#4053C8");
    QTest::newRow("success") << "success_500_main" << QColor("#4FAE80");
    QTest::newRow("warning") << "warning_600" << QColor("#DBB820");
    QTest::newRow("danger") << "danger_500_main" << QColor("#DD5F5F");
    QTest::newRow("main2") << "main2_500_main" << QColor("#6C7A87");
    QTest::newRow("link") << "info_500_main" << QColor("#4AA8FF");
    // QColor itself knows this name, so an invalid result shows that the lookup accepts style
    // properties alone.
    QTest::newRow("transparent is no property") << "transparent" << QColor();
    QTest::newRow("unknown name") << "no_such_colour" << QColor();
}

void tst_UtilsFilesMore::styleColor() {
    QFETCH(QString, name);
    QFETCH(QColor, expected);
    const QColor color = Utils::getDefaultStyleColor(name);
    // An unknown name must give an invalid colour, which a caller can tell apart from black.
    QCOMPARE(color.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(color, expected);
}

void tst_UtilsFilesMore::appIcon() {
    QCOMPARE(Utils::getAppIcon(QStringLiteral("logo")), QUrl("image://internal/zarnith-app-icon.svg"));
    QCOMPARE(Utils::getAppIcon(QStringLiteral("phone")), QUrl("image://internal/phone.svg"));
    // The name of an icon and its file can differ, so callers must not build the address from the
    // name.
    QCOMPARE(Utils::getAppIcon(QStringLiteral("endCall")), QUrl("image://internal/phone-disconnect.svg"));
    // Unknown names give an empty URL, not an address that leads nowhere.
    QCOMPARE(Utils::getAppIcon(QStringLiteral("noSuchIcon")), QUrl());
    // The three logo names share the application icon's file.
    QCOMPARE(Utils::getAppIcon(QStringLiteral("welcomeVorlaneLogo")), Utils::getAppIcon(QStringLiteral("logo")));
    QCOMPARE(Utils::getAppIcon(QStringLiteral("splashscreenLogo")), Utils::getAppIcon(QStringLiteral("logo")));
    QCOMPARE(Utils::getAppIcon(QStringLiteral("trustedMask")), QUrl("image://internal/trusted-mask.svg"));
}

void tst_UtilsFilesMore::presence_data() {
    QTest::addColumn<Presence>("presence");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QUrl>("icon");
    QTest::addColumn<QString>("status");
    // Undefined has invalid colours, an empty icon and no text.
    QTest::newRow("undefined") << Presence::Undefined << QColor() << QColor() << QUrl() << QString();
    QTest::newRow("online") << Presence::Online << QColor("#2A7050") << QColor("#E4F4EC")
                            << QUrl("image://internal/presence_online.svg") << "Available";
    QTest::newRow("busy") << Presence::Busy << QColor("#B03A3A") << QColor("#FBE9E9")
                          << QUrl("image://internal/presence_busy.svg") << "Busy";
    QTest::newRow("do not disturb has the busy colour")
        << Presence::DoNotDisturb << QColor("#B03A3A") << QColor("#FBE9E9")
        << QUrl("image://internal/presence_do_not_disturb.svg") << "Do not disturb";
    QTest::newRow("offline") << Presence::Offline << QColor("#37475A") << QColor("#E9EDF1")
                             << QUrl("image://internal/presence_offline.svg") << "Offline";
    QTest::newRow("away") << Presence::Away << QColor("#776208") << QColor("#F8F1D4")
                          << QUrl("image://internal/presence_away.svg") << "Idle/Away";
    // The value 42 is no member of the enum. Its colour is valid but fully transparent, which
    // QColor does not treat as equal to the invalid colour of Undefined.
    QTest::newRow("unknown value") << static_cast<Presence>(42) << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 0) << QUrl()
                                   << QString();
}

void tst_UtilsFilesMore::presence() {
    QFETCH(Presence, presence);
    QFETCH(QColor, color);
    QFETCH(QColor, background);
    QCOMPARE(Utils::getPresenceColor(presence), color);
    QCOMPARE(Utils::getPresenceBackgroundColor(presence), background);
    // The icon and status columns are read by QTEST itself, so just the first three columns are
    // fetched.
    QTEST(Utils::getPresenceIcon(presence), "icon");
    QTEST(Utils::getPresenceStatus(presence), "status");
}

void tst_UtilsFilesMore::registrationIcon_data() {
    QTest::addColumn<RegistrationState>("state");
    QTest::addColumn<QUrl>("icon");
    const QUrl deactivated("image://internal/registration_deactivated.svg");
    const QUrl progress("image://internal/registration_progress.svg");
    // None and Cleared share one icon, as do Progress and Refreshing below.
    QTest::newRow("none") << RegistrationState::None << deactivated;
    QTest::newRow("cleared") << RegistrationState::Cleared << deactivated;
    QTest::newRow("progress") << RegistrationState::Progress << progress;
    QTest::newRow("refreshing") << RegistrationState::Refreshing << progress;
    QTest::newRow("failed") << RegistrationState::Failed << QUrl("image://internal/registration_error.svg");
    // A working registration shows no icon. The empty URL is the same as for an unknown value, so
    // it cannot serve to tell the two apart.
    QTest::newRow("ok") << RegistrationState::Ok << QUrl();
    QTest::newRow("unknown value") << static_cast<RegistrationState>(42) << QUrl();
}

void tst_UtilsFilesMore::registrationIcon() {
    QFETCH(RegistrationState, state);
    QTEST(Utils::getRegistrationStateIcon(state), "icon");
}

TOLVAR_TEST_MAIN(tst_UtilsFilesMore)
#include "tst_UtilsFilesMore.moc"
