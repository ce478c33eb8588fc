/*
 * Checks the file helpers of Utils against real files on disk: checksums, free and contained
 * paths, vCard and avatar writing, and icon conversion. Qt Test calls a test once per row of the
 * method with the same name plus _data, and QFETCH reads the current row by column name. Path
 * tests work in temporary folders that vanish when the method returns, while the vCard and avatar
 * tests look into folders that Paths supplies. A refused or failed request is expected to give an
 * empty string, so the tests compare with QString().
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "framework/Utils.hpp"
#include "model/core/Paths.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"

class tst_UtilsFiles : public QObject {
    Q_OBJECT
private slots:
    void checksum();
    void freeFilePath_data();
    void freeFilePath();
    void containedFilePath_data();
    void containedFilePath();
    void symbolicLinkLeavingTheFolder();
    void vCardFile_data();
    void vCardFile();
    void avatar();
    void iconAsPng();

private:
    // Built with the test object and alive across its test methods, so its setup lasts beyond a
    // single test.
    TestEnvironment m_environment;
};

void tst_UtilsFiles::checksum() {
    QTemporaryDir dir;
    QFile empty(dir.filePath(QStringLiteral("empty")));
    // Opening for writing is what creates the file; it is closed again before the checksum call
    // reads it.
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A file without content still has a digest of 64 lowercase hex digits, whereas a missing file
    // gives an empty string. A caller can therefore tell the two apart.
    QCOMPARE(Utils::getFileChecksum(empty.fileName()),
             QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    QCOMPARE(Utils::getFileChecksum(dir.filePath(QStringLiteral("missing"))), QString());
}

void tst_UtilsFiles::freeFilePath_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << "codec.zip" << QStringList() << "codec.zip";
    QTest::newRow("first two taken") << "codec.zip" << QStringList{"codec.zip", "codec(1).zip"} << "codec(2).zip";
    // The lowest free number wins: (1) is free although (2) is taken, so counting on from the
    // highest number would fail here.
    QTest::newRow("gap is reused") << "codec.zip" << QStringList{"codec.zip", "codec(2).zip"} << "codec(1).zip";
    // The number goes before the last suffix and without a space, unlike the form that
    // getSafeFilePath() produces.
    QTest::newRow("double suffix") << "a.tar.gz" << QStringList{"a.tar.gz"} << "a.tar(1).gz";
    QTest::newRow("no suffix") << "download" << QStringList{"download"} << "download(1)";
}

void tst_UtilsFiles::freeFilePath() {
    QFETCH(QString, name);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const QString &file : existing) {
        QFile f(dir.filePath(file));
        // Existence alone matters, so the file stays empty; f closes it at the end of each pass.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The expected path is joined with QDir::separator() and not with filePath(), so the result
    // must carry the platform's own separator.
    QCOMPARE(Utils::getFreeFilePath(dir.path(), name), dir.path() + QDir::separator() + expected);
}

void tst_UtilsFiles::containedFilePath_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain name") << "alice.vcf"
                                << "alice.vcf";
    QTest::newRow("parent folder") << "../alice.vcf"
                                   << ".._alice.vcf";
    QTest::newRow("absolute path") << "/etc/passwd"
                                   << "_etc_passwd";
    // Each separator or colon turns into one underscore: the colon and backslash after C give two,
    // the next backslash one more.
    QTest::newRow("windows path") << "C:\\x\\y.png"
                                  << "C__x_y.png";
    QTest::newRow("control characters") << QString("a\nb\tc") << "a_b_c";
    // These names stand for folders or hold nothing but blanks, so no file name is left and the
    // whole path comes back empty.
    QTest::newRow("dot-dot alone") << ".."
                                   << "";
    QTest::newRow("dot alone") << "."
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << "   "
                           << "";
}

void tst_UtilsFiles::containedFilePath() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = Utils::getContainedFilePath(dir.path(), name);
    QCOMPARE(path.isEmpty() ? QString() : QFileInfo(path).fileName(), expected);
    if (!path.isEmpty()) {
        // The parent must be the folder itself, which also rules out a result in a subfolder.
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        QVERIFY(Utils::isPathInside(path, dir.path()));
    }
}

void tst_UtilsFiles::symbolicLinkLeavingTheFolder() {
    QTemporaryDir dir;
    QTemporaryDir outside;
    QFile secret(outside.filePath(QStringLiteral("secret.png")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.close();
    QVERIFY(QFile::link(outside.path(), dir.filePath(QStringLiteral("link"))));
    // The text of this path lies below dir, but the link leads to the other folder. The check must
    // resolve links and not just compare prefixes.
    QVERIFY(!Utils::isPathInside(dir.filePath(QStringLiteral("link/secret.png")), dir.path()));
    // One step back leaves sub, the second leaves dir, so x would lie beside the folder.
    QVERIFY(!Utils::isPathInside(dir.filePath(QStringLiteral("sub/../../x")), dir.path()));
    // A folder does not count as being inside itself.
    QVERIFY(!Utils::isPathInside(dir.path(), dir.path()));
    // Neither part exists yet; a path can be tested before anything is created there.
    QVERIFY(Utils::isPathInside(dir.filePath(QStringLiteral("new/file")), dir.path()));
}

void tst_UtilsFiles::vCardFile_data() {
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain user") << "alice"
                                << "alice.vcf";
    // Dots stay and slashes become underscores, which turns the climb into one plain file name.
    QTest::newRow("user name climbing out") << "../../alice"
                                            << ".._.._alice.vcf";
    QTest::newRow("user name with a folder") << "sip:bob@example.org/x"
                                             << "sip_bob@example.org_x.vcf";
}

void tst_UtilsFiles::vCardFile() {
    QFETCH(QString, username);
    QFETCH(QString, expected);
    const QString folder = Paths::getVCardsDirPath();
    // The longer card is written first on purpose. The second call must reuse the path and replace
    // the content, or the tail of the first card would remain.
    const QString first = Utils::createVCardFile(username, QStringLiteral("BEGIN:VCARD\nFN:Long name\nEND:VCARD"));
    const QString second = Utils::createVCardFile(username, QStringLiteral("BEGIN:VCARD\nEND:VCARD"));
    QCOMPARE(first, second);
    QCOMPARE(QFileInfo(first).fileName(), expected);
    QVERIFY(Utils::isPathInside(first, folder));
    QFile file(first);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("BEGIN:VCARD\nEND:VCARD"));
}

void tst_UtilsFiles::avatar() {
    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    picture.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("me.png"));
    QVERIFY(picture.save(png));
    const QString address = Utils::createAvatar(QUrl::fromLocalFile(png));
    QVERIFY2(address.startsWith(QStringLiteral("image://avatar/")) && address.endsWith(QStringLiteral(".png")),
             qPrintable(address));
    QVERIFY(QFile::exists(Paths::getAvatarsDirPath() + address.mid(15)));
    // An address that already points to a stored avatar comes back unchanged.
    QCOMPARE(Utils::createAvatar(QUrl(address)), address);

    const QString fake = dir.filePath(QStringLiteral("fake.png"));
    QFile text(fake);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // Must be registered before the call that warns. Qt Test also fails the test if an announced
    // message does not arrive.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("[Utils] Avatar extension not supported by QImageReader for " + fake));
    QCOMPARE(Utils::createAvatar(QUrl::fromLocalFile(fake)), QString());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Utils\\] Avatar not found at "));
    QCOMPARE(Utils::createAvatar(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.png")))), QString());
}

void tst_UtilsFiles::iconAsPng() {
    // Moves the QStandardPaths locations to test folders, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    const QString small = Utils::getIconAsPng(QStringLiteral("image://internal/phone.svg"), QSize(16, 16));
    const QString large = Utils::getIconAsPng(QStringLiteral("image://internal/phone.svg"), QSize(64, 64));
    QVERIFY(!small.isEmpty() && !large.isEmpty());
    // The size is part of what identifies a PNG; with one shared file, the second request would
    // spoil the first.
    QVERIFY(small != large);
    QVERIFY(!small.startsWith(QDir::tempPath()));
    QCOMPARE(QImage(small).size(), QSize(16, 16));
    QCOMPARE(QImage(large).size(), QSize(64, 64));
    // Asking again for the same icon and size yields the same path.
    QCOMPARE(Utils::getIconAsPng(QStringLiteral("image://internal/phone.svg"), QSize(16, 16)), small);
    QCOMPARE(Utils::getIconAsPng(QStringLiteral("image://internal/no-such-icon.svg"), QSize(16, 16)), QString());
    // These PNGs are in no QTemporaryDir of this test, so they are removed by hand.
    QFile::remove(small);
    QFile::remove(large);
}

// The Q_OBJECT class is defined in a source file, so its moc output has to be included after it.
TOLVAR_TEST_MAIN(tst_UtilsFiles)
#include "tst_UtilsFiles.moc"
