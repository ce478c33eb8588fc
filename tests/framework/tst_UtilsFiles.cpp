#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "framework/Utils.hpp"

class tst_UtilsFiles : public QObject {
    Q_OBJECT
private slots:
    void checksum();
    void freeFilePath_data();
    void freeFilePath();
    void containedFilePath_data();
    void containedFilePath();
    void symbolicLinkLeavingTheFolder();
};

void tst_UtilsFiles::checksum() {
    QTemporaryDir dir;
    QFile empty(dir.filePath(QStringLiteral("empty")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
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
    QTest::newRow("gap is reused") << "codec.zip" << QStringList{"codec.zip", "codec(2).zip"} << "codec(1).zip";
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
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(Utils::getFreeFilePath(dir.path(), name), dir.path() + QDir::separator() + expected);
}

void tst_UtilsFiles::containedFilePath_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain name") << "alice.vcf" << "alice.vcf";
    QTest::newRow("parent folder") << "../alice.vcf" << ".._alice.vcf";
    QTest::newRow("absolute path") << "/etc/passwd" << "_etc_passwd";
    QTest::newRow("windows path") << "C:\\x\\y.png" << "C__x_y.png";
    QTest::newRow("control characters") << QString("a\nb\tc") << "a_b_c";
    QTest::newRow("dot-dot alone") << ".." << "";
    QTest::newRow("dot alone") << "." << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "   " << "";
}

void tst_UtilsFiles::containedFilePath() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = Utils::getContainedFilePath(dir.path(), name);
    QCOMPARE(path.isEmpty() ? QString() : QFileInfo(path).fileName(), expected);
    if (!path.isEmpty()) {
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
    QVERIFY(!Utils::isPathInside(dir.filePath(QStringLiteral("link/secret.png")), dir.path()));
    QVERIFY(!Utils::isPathInside(dir.filePath(QStringLiteral("sub/../../x")), dir.path()));
    QVERIFY(!Utils::isPathInside(dir.path(), dir.path()));
    QVERIFY(Utils::isPathInside(dir.filePath(QStringLiteral("new/file")), dir.path()));
}

QTEST_GUILESS_MAIN(tst_UtilsFiles)
#include "tst_UtilsFiles.moc"
