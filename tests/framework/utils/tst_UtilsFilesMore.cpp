/*
 * Checks the helpers that deal with files: names made fit for saving, paths that avoid existing
 * files, the mailto link, and telling pictures, videos, PDFs and texts apart. The tests work on
 * real files, which writeFile puts into temporary folders with content built in memory. The
 * free-path tests each take a new folder, while the file-type and picture rows share m_files, so
 * names used there must not clash. The mail test stands in for the desktop with MailCatcher and
 * takes the link it receives apart again.
 */
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrlQuery>
#include <QBuffer>
#include <QTest>

#include "support/TestRunner.hpp"
#include "framework/file/Paths.hpp"
#include "framework/utils/Utils.hpp"
#include "support/ExifJpeg.hpp"
#include "support/TestEnvironment.hpp"

// Receives the links that the desktop would open.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // Keeps each link in order of arrival, so a test can tell one opened link from none or
    // several.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by name through the meta-object system, so it has to stay a slot
    // that takes one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

// Saved-file names, free paths, the mail link and file-type tests.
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

private:
    void writeFile(const QString &path, const QByteArray &content) const;

    TestEnvironment m_environment;
    QTranslator m_translator;
    // Removes its folder and everything in it when the test object is destroyed.
    QTemporaryDir m_files;
};

namespace {

// A 1×1 GIF with two frames.
QByteArray animatedGif() {
    // Qt's GIF support only reads, so unlike png() this picture can't come from QImage::save().
    // The same frame is appended twice below, since it is the number of frames that makes a
    // picture animated.
    const QByteArray frame = QByteArray::fromHex("21f904000a0000002c0000000001000100000202440100");
    return QByteArray::fromHex("474946383961010001008000000000"
                               "00ffffff"
                               "21ff0b4e45545343415045322e300301000000") +
           frame + frame + QByteArray::fromHex("3b");
}

// Builds the picture in memory, so a row can store it under any name, even one whose suffix says
// something else.
QByteArray png(const QSize &size = QSize(4, 4)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, because a buffer has no file suffix from which it could be
    // derived.
    image.save(&buffer, "PNG");
    return data;
}

} // namespace

void tst_UtilsFilesMore::initTestCase() {
    // If a check in initTestCase fails, QtTest runs none of the test slots, so they can rely on
    // both folders being there.
    QVERIFY(m_environment.isValid());
    QVERIFY(m_files.isValid());
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

// Creates missing parent folders and replaces a file that already exists. A failing QVERIFY marks
// the test as failed but returns only from this helper, so the caller goes on. The QFile closes
// when it goes out of scope, so the content is written by the time the caller continues.
void tst_UtilsFilesMore::writeFile(const QString &path, const QByteArray &content) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void tst_UtilsFilesMore::sanitizeFileName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("address") << "sip:alice_b-c@example.org"
                             << "sipalicebc@example.org";
    QTest::newRow("wildcards and separators") << R"(a<b>c:"d/e\f?g*h+i|j)"
                                              << "abcdefghij";
    // Dots stay and slashes go, so the climb out of the folder collapses into the plain name
    // "....etc".
    QTest::newRow("climbing out") << "../../etc"
                                  << "....etc";
    QTest::newRow("control characters") << QString("a\nb\tc\x7f") << "abc";
    // The result can be empty, and a caller that needs a name has to expect that.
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
    // The name contains the current time, so only its shape can be checked. The anchors make sure
    // nothing follows the last part, such as the question mark of "bob?". Sanitizing takes
    // underscores out of both names, so those that remain separate date, time and the two names.
    static const QRegularExpression format(QStringLiteral(R"(^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_sipalicebc_bob$)"));
    QVERIFY2(format.match(name).hasMatch(), qPrintable(name));
}

void tst_UtilsFilesMore::safeFilePath_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free path") << "a.txt" << QStringList() << "a.txt";
    // The number counts up from 1 until a name is free. Since "a (1).txt" is taken too, the result
    // is 2.
    QTest::newRow("two taken") << "a.txt" << QStringList{"a.txt", "a (1).txt"} << "a (2).txt";
    // The number goes before the first dot, not the last, so the double suffix stays whole.
    QTest::newRow("double suffix") << "archive.tar.gz" << QStringList{"archive.tar.gz"} << "archive (1).tar.gz";
    QTest::newRow("no dot") << "notes" << QStringList{"notes"} << "notes (1).";
}

void tst_UtilsFilesMore::safeFilePath() {
    QFETCH(QString, name);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    // Each row gets its own folder. Several rows use a.txt, and a file left over from another row
    // would change the number.
    QTemporaryDir dir;
    for (const QString &file : existing)
        writeFile(dir.filePath(file), QByteArray());
    bool ok = false;
    QCOMPARE(Utils::getSafeFilePath(dir.filePath(name), &ok), dir.filePath(expected));
    QVERIFY(ok);
}

void tst_UtilsFilesMore::safeFilePathExhausted() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.txt")), QByteArray());
    // Together with a.txt this takes all names up to 99. The search then gives up with an empty
    // path instead of trying 100.
    for (int n = 1; n <= 99; ++n)
        writeFile(dir.filePath(QStringLiteral("a (%1).txt").arg(n)), QByteArray());
    // Starts as true, so the check below shows that the function clears the flag itself.
    bool ok = true;
    QCOMPARE(Utils::getSafeFilePath(dir.filePath(QStringLiteral("a.txt")), &ok), QString());
    QVERIFY(!ok);
    // The flag is optional. Without it, the empty path is the only sign of failure.
    QCOMPARE(Utils::getSafeFilePath(dir.filePath(QStringLiteral("a.txt"))), QString());
}

void tst_UtilsFilesMore::mailLink_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("receiver");
    QTest::newRow("subject only") << "Contact" << QString() << QString();
    // Put into the link as they are, the "&" would start a second receiver field and the "#" would
    // cut the rest of the body off into the fragment.
    QTest::newRow("field separators in the texts") << "a&to=evil@x.org"
                                                   << "b?c#d&body=e"
                                                   << "bob@example.org";
    QTest::newRow("spaces and line breaks") << "two words"
                                            << "line 1\r\nline 2"
                                            << "a@x.org, b@y.org";
    QTest::newRow("non-ASCII") << "Café ☎"
                               << "Grüße 😀"
                               << "zoë@example.org";
    // "%20" has to arrive as these three characters and not as a space, so the percent sign itself
    // must be encoded. QUrlQuery leaves a plus sign alone and doesn't read it as a space.
    QTest::newRow("percent and plus") << "100% + 1"
                                      << "%20 stays" << QString();
}

void tst_UtilsFilesMore::mailLink() {
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, receiver);
    MailCatcher catcher;
    // From here on mailto links go to the catcher, so no mail program opens while the tests run.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    Utils::shareByEmail(subject, body, QStringLiteral("/tmp/contact.vcf"), receiver);
    // Comes before the checks, because a failing QCOMPARE leaves the function at once. The handler
    // would then still point to the catcher, which is destroyed with this scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(url);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    // Exactly three fields: the file path passed above adds none, and no text has broken out into
    // a field of its own. The receiver's field is there even when it is empty, as in the first
    // row.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0), qMakePair(QStringLiteral("to"), receiver));
    QCOMPARE(items.at(1), qMakePair(QStringLiteral("subject"), subject));
    QCOMPARE(items.at(2), qMakePair(QStringLiteral("body"), body));
    QVERIFY(url.fragment().isEmpty());
    // toEncoded() gives the form that is handed on, where a space must be written as an escape.
    QVERIFY(!url.toEncoded().contains(' '));
}

void tst_UtilsFilesMore::filename_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("expected");
    QTest::newRow("local file") << QUrl::fromLocalFile("/tmp/a b.png") << "a b.png";
    // The name is decoded, with %C3%A9 being the UTF-8 form of "é", and the query after it is left
    // out.
    QTest::newRow("encoded segment") << QUrl("https://x.org/f/r%C3%A9sum%C3%A9%20v2.pdf?x=1") << "résumé v2.pdf";
    // Nothing follows the last slash, so there is no name; the folder's own name isn't used
    // instead.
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
    // Animated and still exclude each other: a moving GIF is no image here, though it can have a
    // thumbnail.
    QTest::newRow("animated picture") << "moving.gif" << true << animatedGif() << false << true << false << false
                                      << false << true;
    // There is no file to look into, so the name alone decides.
    QTest::newRow("picture not downloaded yet")
        << "later.jpg" << false << QByteArray() << true << false << false << false << false << true;
    // Once the file exists, its content outweighs the suffix. This one then counts as none of the
    // kinds, not even as text.
    QTest::newRow("text named like a picture")
        << "fake.png" << true << QByteArray("not a picture") << false << false << false << false << false << false;
    QTest::newRow("video") << "clip.mp4" << false << QByteArray() << false << false << true << false << false << true;
    QTest::newRow("pdf") << "doc.pdf" << true << QByteArray("%PDF-1.4\n%\xe2\xe3\n") << false << false << false << true
                         << false << false;
    QTest::newRow("plain text") << "notes.txt" << true << QByteArray("hello\n") << false << false << false << false
                                << true << false;
    // The MIME type of this format ends in "opendocument.text", and that is enough to count as
    // text.
    QTest::newRow("type name containing text")
        << "report.odt" << false << QByteArray() << false << false << false << false << true << false;
    QTest::newRow("empty path") << "" << false << QByteArray() << false << false << false << false << false << false;
}

void tst_UtilsFilesMore::fileTypes() {
    QFETCH(QString, name);
    QFETCH(bool, create);
    QFETCH(QByteArray, content);
    // filePath() with an empty name would point to the folder itself, which exists, so the empty
    // path is passed on as it is.
    const QString path = name.isEmpty() ? QString() : m_files.filePath(name);
    if (create)
        writeFile(path, content);
    // Equals the column only as long as no other row or test has left a file of that name in the
    // shared folder.
    QCOMPARE(Utils::fileExists(path), create);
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
    // The tag turns the picture by a quarter, so its sides swap: 8 by 4 is read as 4 by 8.
    QTest::newRow("rotated by its tag") << "rotated.jpg" << makeExifJpeg(QSize(8, 4), 6) << QSize(4, 8);
    // The file holds PNG data under a .jpg name, so it can only be read by its content.
    QTest::newRow("misleading suffix") << "really-png.jpg" << png(QSize(5, 2)) << QSize(5, 2);
    QTest::newRow("not a picture") << "text.png" << QByteArray("hello") << QSize();
}

void tst_UtilsFilesMore::image() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QSize, expected);
    // The subfolder keeps these files apart from those of fileTypes().
    const QString path = m_files.filePath(QStringLiteral("images/") + name);
    writeFile(path, content);
    const QImage image = Utils::getImage(path);
    // A null QImage reports a size of 0 by 0, while QSize() is -1 by -1. Mapping one to the other
    // lets the table use QSize() for "no picture".
    QCOMPARE(image.isNull() ? QSize() : image.size(), expected);
}

void tst_UtilsFilesMore::resourceImage() {
    // Qt's file classes know only the ":/" form, while QML uses "qrc:/" URLs. Both must lead to
    // the same resource.
    QVERIFY(!Utils::getImage(QStringLiteral(":/data/image/zarnith-app-icon.svg")).isNull());
    QVERIFY(!Utils::getImage(QStringLiteral("qrc:/data/image/zarnith-app-icon.svg")).isNull());
}

TOLVAR_TEST_MAIN(tst_UtilsFilesMore)
#include "tst_UtilsFilesMore.moc"
