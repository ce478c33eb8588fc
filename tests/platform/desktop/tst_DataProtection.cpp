// Data protection with its key in an owner-only key file (no session bus), and the owner-only file rules.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestRunner.hpp"
#include <desktop/DataProtection.hpp>
#include <desktop/OwnerOnlyFile.hpp>

#include <sys/stat.h>

using desktop::DataProtection;
using desktop::OwnerOnlyFile;

class TestDataProtection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void roundTrip_data();
    void roundTrip();
    void tamperedBlobsFail_data();
    void tamperedBlobsFail();
    void keyFileIsPrivateAndKept();
    void refusedKeyFiles_data();
    void refusedKeyFiles();
    void ownerOnlyFileRules();
    void keyFileMapsNoSecretServiceLibrary();

private:
    // Holds the data and config folders that several tests share, and with them one key. Tests
    // that need a key of their own use a separate temporary config folder.
    QTemporaryDir m_root;
};

// Has to run before the first DataProtection is used, because the bus address decides where the
// key is kept.
void TestDataProtection::initTestCase() {
    // No session bus: the key goes to the key file.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvar-no-bus");
    QVERIFY(m_root.isValid());
}

void TestDataProtection::roundTrip_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("entropy");
    QTest::addColumn<QString>("description");
    QTest::newRow("token with entropy") << QByteArray("refresh-token-123") << QByteArray("tolvar-session")
                                        << QStringLiteral("Sign-in");
    // Empty data still has to give a blob that opens, with an empty description coming back.
    QTest::newRow("empty data, no entropy") << QByteArray() << QByteArray() << QString();
    // The lengths are given because a plain literal would end at its first NUL.
    QTest::newRow("binary with a NUL") << QByteArray("\0\1\2\xff", 4) << QByteArray("\0", 1)
                                       << QStringLiteral("Bind password é");
    QTest::newRow("large") << QByteArray(100000, 'x') << QByteArray("e") << QStringLiteral("large");
}

void TestDataProtection::roundTrip() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, entropy);
    QFETCH(QString, description);
    DataProtection protection(m_root.filePath(QStringLiteral("data")), m_root.filePath(QStringLiteral("config")));
    const DataProtection::Result sealed = protection.protect(data, entropy, description);
    QVERIFY2(sealed.ok(), qPrintable(sealed.error));
    QCOMPARE(protection.keyStore(), DataProtection::KeyStore::KeyFile);
    // Empty data counts as contained in any array, and very short data could turn up in a blob by
    // chance, so only 4 bytes and more are checked.
    if (data.size() > 3)
        QVERIFY(!sealed.data.contains(data));
    // A random nonce per blob: the same data twice gives two blobs.
    QVERIFY(protection.protect(data, entropy, description).data != sealed.data);

    const DataProtection::Result opened = protection.unprotect(sealed.data, entropy);
    QVERIFY2(opened.ok(), qPrintable(opened.error));
    QCOMPARE(opened.data, data);
    // The description travels inside the blob: unprotect() gets only the blob and the entropy.
    QCOMPARE(opened.description, description);

    // Another object over the same folders has the same key.
    DataProtection again(m_root.filePath(QStringLiteral("data")), m_root.filePath(QStringLiteral("config")));
    QCOMPARE(again.unprotect(sealed.data, entropy).data, data);
}

// Each row departs from a good call in one way, so that the failure can be put down to that one
// change.
void TestDataProtection::tamperedBlobsFail_data() {
    QTest::addColumn<int>("changedByte"); // from the end; -1: none
    QTest::addColumn<QByteArray>("entropy");
    QTest::addColumn<bool>("otherKey");
    QTest::addColumn<int>("truncatedTo"); // -1: whole blob
    QTest::newRow("a changed byte of the ciphertext") << 1 << QByteArray("e") << false << -1;
    // The value -2 selects a fixed position near the front of the blob instead of an offset from
    // its end.
    QTest::newRow("a changed byte of the description") << -2 << QByteArray("e") << false << -1;
    QTest::newRow("another entropy") << -1 << QByteArray("f") << false << -1;
    QTest::newRow("no entropy") << -1 << QByteArray() << false << -1;
    QTest::newRow("another key") << -1 << QByteArray("e") << true << -1;
    QTest::newRow("truncated") << -1 << QByteArray("e") << false << 20;
    QTest::newRow("only the magic") << -1 << QByteArray("e") << false << 4;
}

void TestDataProtection::tamperedBlobsFail() {
    QFETCH(int, changedByte);
    QFETCH(QByteArray, entropy);
    QFETCH(bool, otherKey);
    QFETCH(int, truncatedTo);
    DataProtection protection(m_root.filePath(QStringLiteral("data")), m_root.filePath(QStringLiteral("config")));
    // Sealed with the entropy "e", which the rows that test something else pass back unchanged.
    QByteArray blob = protection.protect("secret", "e", QStringLiteral("Label")).data;
    QVERIFY(!blob.isEmpty());
    // Flipping one bit guarantees a different byte. With changedByte 1 this is the last byte of
    // the blob.
    if (changedByte > 0)
        blob[blob.size() - changedByte] = char(blob.at(blob.size() - changedByte) ^ 0x01);
    if (changedByte == -2)
        blob[9] = 'X'; // first letter of the description
    if (truncatedTo >= 0)
        blob.truncate(truncatedTo);
    // Same data folder but an empty config folder: the key file lies under the config folder, so
    // this object does not find the key that sealed the blob.
    QTemporaryDir otherConfig;
    DataProtection other(m_root.filePath(QStringLiteral("data")), otherConfig.path());
    const DataProtection::Result opened = (otherKey ? other : protection).unprotect(blob, entropy);
    QVERIFY(!opened.ok());
    // A failed open must hand out no partly decrypted data.
    QVERIFY(opened.data.isEmpty());
}

void TestDataProtection::keyFileIsPrivateAndKept() {
    QTemporaryDir config;
    DataProtection protection(m_root.filePath(QStringLiteral("data")), config.path());
    QVERIFY(protection.protect("x").ok());
    struct stat info {};
    // lstat() looks at the entry itself, so a symbolic link would not pass on the strength of its
    // target's mode.
    QCOMPARE(::lstat(QFile::encodeName(protection.keyFilePath()).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: read and write for the owner,
    // nothing for others.
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(info.st_size, 32);
    QCOMPARE(::lstat(QFile::encodeName(config.filePath(QStringLiteral("keys"))).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700u);
}

void TestDataProtection::refusedKeyFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("world-readable key file") << QStringLiteral("world-readable");
    QTest::newRow("group-readable key file") << QStringLiteral("group-readable");
    QTest::newRow("symbolic link to a private key") << QStringLiteral("symlink");
    QTest::newRow("damaged key file") << QStringLiteral("short");
    QTest::newRow("a folder in its place") << QStringLiteral("folder");
}

// Seals a blob with a good key file, spoils that file in one way, then expects a new object to
// refuse it for opening and for sealing.
void TestDataProtection::refusedKeyFiles() {
    QFETCH(QString, kind);
    QTemporaryDir config;
    const QString data = m_root.filePath(QStringLiteral("data"));
    QByteArray blob;
    QString keyPath;
    {
        // The first object ends with this block, so the second one has to take the key from disk.
        DataProtection first(data, config.path());
        blob = first.protect("secret").data;
        keyPath = first.keyFilePath();
    }
    if (kind == QLatin1String("world-readable")) {
        // Only the mode changes. The key itself is still the right one, so the refusal comes from
        // the permissions.
        QCOMPARE(::chmod(QFile::encodeName(keyPath).constData(), 0604), 0);
    } else if (kind == QLatin1String("group-readable")) {
        QCOMPARE(::chmod(QFile::encodeName(keyPath).constData(), 0640), 0);
    } else if (kind == QLatin1String("symlink")) {
        const QString elsewhere = config.filePath(QStringLiteral("elsewhere.key"));
        // The rename keeps the key's content and mode, so the link in its place is the only thing
        // wrong.
        QVERIFY(QFile::rename(keyPath, elsewhere));
        QVERIFY(QFile::link(elsewhere, keyPath));
    } else if (kind == QLatin1String("short")) {
        // Five bytes in place of the 32 of a real key.
        QVERIFY(OwnerOnlyFile::write(keyPath, "short").isEmpty());
    } else {
        QVERIFY(QFile::remove(keyPath));
        QVERIFY(QDir().mkpath(keyPath));
    }
    DataProtection second(data, config.path());
    const DataProtection::Result opened = second.unprotect(blob);
    QVERIFY(!opened.ok());
    QVERIFY(opened.data.isEmpty());
    // Sealing must fail as well. Quietly making a new key here would leave the earlier blobs
    // impossible to open.
    QVERIFY(!second.protect("more").ok());
    QCOMPARE(second.keyStore(), DataProtection::KeyStore::None);
}

void TestDataProtection::ownerOnlyFileRules() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b"));
    const QString path = folder + QStringLiteral("/file");
    // The folders a and b do not exist yet, so write() has to create them. It returns an error
    // text, and an empty one means success.
    QVERIFY(OwnerOnlyFile::write(path, "one").isEmpty());
    QCOMPARE(OwnerOnlyFile::read(path).data, QByteArray("one"));
    QVERIFY(OwnerOnlyFile::write(path, "two").isEmpty());
    QCOMPARE(OwnerOnlyFile::read(path).data, QByteArray("two"));

    bool exists = false;
    // Unlike write(), create() does not replace a file. It reports through the flag that one was
    // there, and the content stays "two".
    QVERIFY(!OwnerOnlyFile::create(path, "three", &exists).isEmpty());
    QVERIFY(exists);
    QCOMPARE(OwnerOnlyFile::read(path).data, QByteArray("two"));
    // The writes and the refused create leave no extra file listed beside the real one.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("file")});

    const OwnerOnlyFile::ReadResult missing = OwnerOnlyFile::read(folder + QStringLiteral("/none"));
    QVERIFY(!missing.ok());
    // The flag tells a file that is absent from one that was refused, though neither result is ok.
    QVERIFY(missing.missing);

    // Writing through a symbolic link is refused, and the link's target stays as it was.
    const QString target = dir.filePath(QStringLiteral("target"));
    QVERIFY(OwnerOnlyFile::write(target, "kept").isEmpty());
    const QString link = folder + QStringLiteral("/link");
    QVERIFY(QFile::link(target, link));
    QVERIFY(!OwnerOnlyFile::write(link, "changed").isEmpty());
    // Reading refuses the link too, even though its target can be read directly.
    QVERIFY(!OwnerOnlyFile::read(link).ok());
    QCOMPARE(OwnerOnlyFile::read(target).data, QByteArray("kept"));

    // A folder open to others is narrowed; a symbolic link to a folder is refused.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QVERIFY(OwnerOnlyFile::ensureFolder(folder).isEmpty());
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    const QString folderLink = dir.filePath(QStringLiteral("folder-link"));
    QVERIFY(QFile::link(folder, folderLink));
    // The link is the parent folder here, not the file: the same folder is accepted when named by
    // its own path.
    QVERIFY(!OwnerOnlyFile::write(folderLink + QStringLiteral("/file"), "x").isEmpty());
}

// The Secret Service's module and libsecret are loaded only once the service is asked for a key: a key kept in the
// key file maps neither (both were linked, and mapped at every start, before).
void TestDataProtection::keyFileMapsNoSecretServiceLibrary() {
    DataProtection protection(m_root.filePath(QStringLiteral("mapping-data")),
                              m_root.filePath(QStringLiteral("mapping")));
    const DataProtection::Result sealed = protection.protect("secret");
    QVERIFY2(sealed.ok(), qPrintable(sealed.error));
    QCOMPARE(protection.keyStore(), DataProtection::KeyStore::KeyFile);
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(!mapped.contains("libsecret-1.so"));
    QVERIFY(!mapped.contains("libtolvar_desktop_secret.so"));
}

TOLVAR_TEST_GUILESS_MAIN(TestDataProtection)
#include "tst_DataProtection.moc"
