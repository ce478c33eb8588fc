/*
 * Pins which files a TemporaryFile may delete. A plain file is used where it lies and is left
 * alone, while an encrypted content is exported on request to a plain copy in the plain-files
 * folder, and that copy is removed when the object is destroyed or given another file. init()
 * makes a new environment before each test and points the library's data folder at it; writeFile()
 * and encryptedContent() then build the input inside it.
 */
#include <QFile>
#include <QImage>
#include <QJSEngine>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <vorlane/Content.hpp>
#include <vorlane/Factory.hpp>

#include "support/TestRunner.hpp"
#include "model/file/TemporaryFile.hpp"
#include "support/TestEnvironment.hpp"

class TestTemporaryFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void plainFileIsUsedInPlace_data();
    void plainFileIsUsedInPlace();
    void encryptedFileGetsPrivatePlainCopy();
    void encryptedFileWithoutExportIsUnreadable();
    void replacedCopyIsDeleted();
    void copyNameFromPeerStaysInFolder();
    void staleCopiesAreRemoved();
    void missingFileChangesNothing();

private:
    [[nodiscard]] QString writeFile(const QString &name, const QByteArray &data) const;
    [[nodiscard]] std::shared_ptr<vorlane::Content> encryptedContent(const QString &path) const;

    std::unique_ptr<TestEnvironment> m_env;
};

void TestTemporaryFile::init() {
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    vorlane::Factory::get()->setDataDir(m_env->dataDir().toStdString());
}

void TestTemporaryFile::cleanup() {
    // The factory lets go of the folder before the environment it came from is destroyed.
    vorlane::Factory::get()->setDataDir({});
    m_env.reset();
}

QString TestTemporaryFile::writeFile(const QString &name, const QByteArray &data) const {
    const QString path = m_env->dataDir() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    return path;
}

// Only marks the content as encrypted; the bytes on disk stay as writeFile() wrote them. The
// result is null when the factory returns no content.
std::shared_ptr<vorlane::Content> TestTemporaryFile::encryptedContent(const QString &path) const {
    auto content = vorlane::Factory::get()->createContentFromFile(path.toStdString());
    if (content)
        content->setFileEncrypted(true);
    return content;
}

void TestTemporaryFile::plainFileIsUsedInPlace_data() {
    QTest::addColumn<bool>("exportPlainFile");
    QTest::newRow("export asked") << true;
    QTest::newRow("no export") << false;
}

void TestTemporaryFile::plainFileIsUsedInPlace() {
    QFETCH(bool, exportPlainFile);
    const QString path = writeFile(QStringLiteral("photo.txt"), "clear");
    {
        TemporaryFile file;
        QSignalSpy pathSpy(&file, &TemporaryFile::filePathChanged);
        QSignalSpy readableSpy(&file, &TemporaryFile::isReadableChanged);
        file.createFile(path, exportPlainFile);
        // The repeated call must change nothing, so both signals stay at one.
        file.createFile(path, exportPlainFile);
        QCOMPARE(file.getFilePath(), path);
        QVERIFY(file.isReadable());
        QCOMPARE(pathSpy.count(), 1);
        QCOMPARE(readableSpy.count(), 1);
    }
    QVERIFY2(QFile::exists(path), "a file the object does not own is never deleted");
}

void TestTemporaryFile::encryptedFileGetsPrivatePlainCopy() {
    const QString path = writeFile(QStringLiteral("secret.pdf"), "plain bytes");
    QString copy;
    {
        TemporaryFile file;
        file.createFileFromContent(encryptedContent(path), true);
        copy = file.getFilePath();
        QVERIFY(!copy.isEmpty());
        QVERIFY(copy != path);
        QVERIFY(file.isReadable());
        // Only the end is compared, since two copies of the same content need different paths, as
        // replacedCopyIsDeleted() checks.
        QVERIFY(copy.endsWith(QLatin1String("secret.pdf")));
        // Declared after file and so destroyed first, which closes the copy before the destructor
        // of file deletes it.
        QFile plain(copy);
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), QByteArray("plain bytes"));
        // Equality also rules out rights for group and others. Qt reports the rights of the owner
        // and of the current user as separate flags, so 0600 here, and 0700 for the folder below,
        // each need both sets.
        QCOMPARE(plain.permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const QString folder = QFileInfo(copy).absolutePath();
        QCOMPARE(QFile::permissions(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                                 QFile::WriteUser | QFile::ExeUser);
    }
    QVERIFY2(!QFile::exists(copy), "the plain copy goes with its object");
    QVERIFY(QFile::exists(path));
}

void TestTemporaryFile::encryptedFileWithoutExportIsUnreadable() {
    const QString path = writeFile(QStringLiteral("secret.bin"), "x");
    {
        TemporaryFile file;
        QSignalSpy readableSpy(&file, &TemporaryFile::isReadableChanged);
        file.createFileFromContent(encryptedContent(path), false);
        QCOMPARE(file.getFilePath(), path);
        QVERIFY(!file.isReadable());
        // A new object is unreadable already, so there is no change to signal. The null content
        // that follows is ignored and leaves the path as it was.
        QCOMPARE(readableSpy.count(), 0);
        file.createFileFromContent(nullptr, true);
        QCOMPARE(file.getFilePath(), path);
    }
    QVERIFY(QFile::exists(path));
}

void TestTemporaryFile::replacedCopyIsDeleted() {
    const QString path = writeFile(QStringLiteral("a.txt"), "a");
    const auto content = encryptedContent(path);
    TemporaryFile file;
    QSignalSpy pathSpy(&file, &TemporaryFile::filePathChanged);
    file.createFileFromContent(content, true);
    const QString first = file.getFilePath();
    file.createFileFromContent(content, true);
    const QString second = file.getFilePath();
    QVERIFY(first != second);
    QVERIFY(!QFile::exists(first));
    QVERIFY(QFile::exists(second));
    file.createFileFromContent(content, false);
    QCOMPARE(file.getFilePath(), path);
    QVERIFY(!QFile::exists(second));
    // One signal for each step: first copy, second copy, then the original path.
    QCOMPARE(pathSpy.count(), 3);
}

void TestTemporaryFile::copyNameFromPeerStaysInFolder() {
    const QString path = writeFile(QStringLiteral("b.txt"), "b");
    const auto content = encryptedContent(path);
    // Joined to the folder unchanged, this name would give plain-files/../../escape.txt, one level
    // above the data folder.
    content->setName("../../escape.txt");
    TemporaryFile file;
    file.createFileFromContent(content, true);
    const QString folder = QDir(m_env->dataDir()).filePath(QStringLiteral("plain-files"));
    QCOMPARE(QFileInfo(file.getFilePath()).absolutePath(), QFileInfo(folder).absoluteFilePath());
}

void TestTemporaryFile::staleCopiesAreRemoved() {
    const QString folder = QDir(m_env->dataDir()).filePath(QStringLiteral("plain-files"));
    QVERIFY(QDir().mkpath(folder));
    const QString stale = folder + QStringLiteral("/left-by-last-run.txt");
    QFile(stale).open(QIODevice::WriteOnly);
    QVERIFY(QFile::exists(stale));
    const QString path = writeFile(QStringLiteral("c.txt"), "c");
    TemporaryFile file;
    file.createFileFromContent(encryptedContent(path), true);
    // Checked only after the export, so the test leaves open whether the constructor or the export
    // clears the folder. The new copy has to survive that clearing.
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(file.getFilePath()));
}

void TestTemporaryFile::missingFileChangesNothing() {
    TemporaryFile file;
    QSignalSpy pathSpy(&file, &TemporaryFile::filePathChanged);
    file.createFile(m_env->dataDir() + QStringLiteral("/missing.txt"));
    QVERIFY(file.getFilePath().isEmpty());
    QCOMPARE(pathSpy.count(), 0);
}

TOLVAR_TEST_MAIN(TestTemporaryFile)
#include "tst_TemporaryFile.moc"
