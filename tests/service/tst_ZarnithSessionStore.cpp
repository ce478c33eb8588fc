// The secure store: protected item files, one job at a time on the store's worker thread, results in
// the order asked for, and the settings marker of a write.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "service/ZarnithKeychain.hpp"
#include "service/ZarnithSessionStore.hpp"
#include "support/SecretScan.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// How a row prepares the storage folder before its operations run.
enum Arrange {
    // Rows with this value act on the untouched folder below the temporary root, so whatever they
    // find there comes from their own operations.
    Nothing,
    RelativeFolder,
    ItemIsLink,
    FolderIsLink,
    CopiedUnderOtherKey,
    CopiedToOtherFolder,
    ItemIsFolder,
    SettingsNotWritable,
};

// init() clears this settings key before each row. Without that, a value left by an earlier write
// could make a marker check pass.
const QString kMarker = QStringLiteral("test/secure-store-marker");

// Fills the uninitialized buffer with a repeating a to z pattern, so lost or shifted bytes show in
// a comparison. For size 64 the last index is 63, and 63 % 26 = 11 gives 'l'.
QByteArray payload(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// Uses lstat, so a link is reported with its own mode and not that of its target. A path that
// can't be examined gives 0, which fails a comparison with 0700 or 0600 instead of passing
// unnoticed.
mode_t modeOf(const QString &path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}
} // namespace

class TestZarnithSessionStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void operations_data();
    void operations();
    void itemFilesAreOwnerOnly();
    void earlierItemSurvivesAFailedWrite();
    void destroyingWaitsForQueuedJobs();

private:
    // Goes through itemFileName(), so the tests look where the keychain puts the item. A key such
    // as "team-message/42" holds a slash and can't be assumed to be the file name itself.
    [[nodiscard]] QString itemPath(const QString &folder, const QString &key) const {
        return QDir(folder).filePath(ZarnithKeychain::itemFileName(key));
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_root;
    // Kept from init() so that SettingsNotWritable can block this path with a folder and cleanup()
    // can find it again.
    QString m_settingsFile;
};

void TestZarnithSessionStore::init() {
    // The environment has to exist before the QSettings object below, and cleanup() releases it
    // last, after the storage folder setting and the temporary root.
    m_env = std::make_unique<TestEnvironment>();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QSettings settings;
    settings.remove(kMarker);
    // Writes the removal out now, so that the file on disk doesn't keep an old marker when a row
    // starts.
    settings.sync();
    m_settingsFile = settings.fileName();
}

void TestZarnithSessionStore::cleanup() {
    // A settings file blocked by a folder is given back.
    if (QFileInfo(m_settingsFile).isDir())
        QDir(m_settingsFile).removeRecursively();
    // The storage folder is a static setting of ZarnithKeychain and outlives the test object. It
    // is cleared before the temporary root is deleted, so the next row doesn't start with a path
    // into a folder that is gone.
    ZarnithKeychain::setStorageFolder(QString());
    m_root.reset();
    m_env.reset();
}

// Each row lists operations and statuses side by side: the status at an index belongs to the
// operation at the same index. "itemFile" says whether something exists at the item's path once
// the operations are done.
void TestZarnithSessionStore::operations_data() {
    QTest::addColumn<int>("arrange");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<bool>("withMarker");
    QTest::addColumn<bool>("itemFile");

    const QString key = QStringLiteral("team-message/42");
    // The two lengths sit on either side of the key limit: 1024 characters work for write, read
    // and remove, 1025 fail for each of them.
    const QString longest(1024, QLatin1Char('k'));
    const QString tooLong(1025, QLatin1Char('k'));
    const int mebibytes16 = 16 * 1024 * 1024;
    const QStringList all{"write", "read", "remove"};
    // Holds three entries because it is paired with the three operations in "all". Adding an
    // operation there needs another status here.
    const QList<int> failed{-1, -1, -1};

    // -25300 is what a read reports when there is no item, as opposed to -1 for a failure.
    // Removing an absent item counts as success.
    QTest::newRow("never written: read finds nothing, remove succeeds")
        << int(Nothing) << key << 8 << QStringList{"read", "remove"} << QList<int>{-25300, 0} << false << false;
    QTest::newRow("write then read complete in that order with the same bytes")
        << int(Nothing) << key << 64 << QStringList{"write", "read"} << QList<int>{0, 0} << false << true;
    QTest::newRow("write, remove, read") << int(Nothing) << key << 64 << QStringList{"write", "remove", "read"}
                                         << QList<int>{0, 0, -25300} << false << false;
    QTest::newRow("key of 1024 characters")
        << int(Nothing) << longest << 16 << QStringList{"write", "read", "remove", "read"}
        << QList<int>{0, 0, 0, -25300} << false << false;
    QTest::newRow("key of 1025 characters") << int(Nothing) << tooLong << 16 << all << failed << false << false;
    QTest::newRow("empty key") << int(Nothing) << QString() << 16 << all << failed << false << false;
    QTest::newRow("16 MiB written and read")
        << int(Nothing) << key << mebibytes16 << QStringList{"write", "read"} << QList<int>{0, 0} << false << true;
    // 16 * 1024 * 1024 is 16777216 bytes, so this row writes 16777217. Besides the failed status,
    // it checks that no partial item is left at the path.
    QTest::newRow("one byte over 16 MiB leaves no file")
        << int(Nothing) << key << mebibytes16 + 1 << QStringList{"write"} << QList<int>{-1} << false << false;
    QTest::newRow("relative folder") << int(RelativeFolder) << key << 16 << all << failed << false << false;
    // The read must not follow the link, although the target holds a valid item. The remove then
    // succeeds on the link itself, and the last read reports -25300 because nothing is left under
    // that name.
    QTest::newRow("item file replaced by a link: read fails, remove takes the link")
        << int(ItemIsLink) << key << 16 << QStringList{"read", "remove", "read"} << QList<int>{-1, 0, -25300} << false
        << false;
    QTest::newRow("folder is a link: write fails")
        << int(FolderIsLink) << key << 16 << QStringList{"write"} << QList<int>{-1} << false << false;
    // Item contents are bound to their key: the copied bytes are intact, yet reading them under
    // another name fails. The copy stays on disk, so itemFile is true.
    QTest::newRow("item copied under another key's name")
        << int(CopiedUnderOtherKey) << key << 16 << QStringList{"read"} << QList<int>{-1} << false << true;
    QTest::newRow("item copied into a folder at another path")
        << int(CopiedToOtherFolder) << key << 16 << QStringList{"read"} << QList<int>{-1} << false << true;
    QTest::newRow("marker true after a write")
        << int(Nothing) << key << 16 << QStringList{"write"} << QList<int>{0} << true << true;
    // A folder stands where the item file should be, so write and remove both fail. itemFile is
    // true because that folder still exists at the path.
    QTest::newRow("marker false after a failed write")
        << int(ItemIsFolder) << key << 16 << QStringList{"write", "remove"} << QList<int>{-1, -1} << true << true;
    // -36 tells a marker that couldn't be saved from a failed item write, which gives -1. The read
    // afterwards returns 0 and the data, so the item isn't rolled back.
    QTest::newRow("marker not saved: the item is kept")
        << int(SettingsNotWritable) << key << 16 << QStringList{"write", "read"} << QList<int>{-36, 0} << true << true;
}

void TestZarnithSessionStore::operations() {
    QFETCH(int, arrange);
    QFETCH(QString, key);
    QFETCH(int, size);
    QFETCH(QStringList, operations);
    QFETCH(QList<int>, statuses);
    QFETCH(bool, withMarker);
    QFETCH(bool, itemFile);

    // The path checks at the end use this variable, so an arrangement that moves the storage
    // elsewhere has to update it as well as the keychain setting.
    QString folder = m_root->filePath(QStringLiteral("secure-chat"));
    ZarnithKeychain::setStorageFolder(folder);
    const QByteArray data = payload(size);
    switch (Arrange(arrange)) {
    case Nothing:
        break;
    // A relative path is refused when it is set, leaving the storage folder empty. The operations
    // that follow fail for want of a folder.
    case RelativeFolder:
        ZarnithKeychain::setStorageFolder(QStringLiteral("relative/secure-chat"));
        QCOMPARE(ZarnithKeychain::storageFolder(), QString());
        break;
    // The real item is moved aside and linked back under its old name. The link has a readable
    // target, so the failing read can't be put down to a missing file.
    case ItemIsLink: {
        QCOMPARE(ZarnithKeychain::defaultWrite(key, data), 0);
        const QString moved = m_root->filePath(QStringLiteral("moved"));
        QVERIFY(QFile::rename(itemPath(folder, key), moved));
        QVERIFY(QFile::link(moved, itemPath(folder, key)));
        break;
    }
    case FolderIsLink: {
        const QString real = m_root->filePath(QStringLiteral("real"));
        QVERIFY(QDir().mkpath(real));
        folder = m_root->filePath(QStringLiteral("linked"));
        // The link points at an existing folder, so the refused write is due to the link and not
        // to a folder that is absent.
        QVERIFY(QFile::link(real, folder));
        ZarnithKeychain::setStorageFolder(folder);
        break;
    }
    case CopiedUnderOtherKey:
        QCOMPARE(ZarnithKeychain::defaultWrite(QStringLiteral("other"), data), 0);
        QVERIFY(QFile::copy(itemPath(folder, QStringLiteral("other")), itemPath(folder, key)));
        break;
    // Same key, same file name and same bytes, but another folder path. The failing read shows
    // that an item is bound to its place too.
    case CopiedToOtherFolder: {
        QCOMPARE(ZarnithKeychain::defaultWrite(key, data), 0);
        const QString other = m_root->filePath(QStringLiteral("other-place"));
        QVERIFY(QDir().mkpath(other));
        QVERIFY(QFile::copy(itemPath(folder, key), itemPath(other, key)));
        folder = other;
        ZarnithKeychain::setStorageFolder(folder);
        break;
    }
    case ItemIsFolder:
        // The inner folder keeps the blocking folder from being empty, so a plain removal of an
        // empty directory can't clear it out of the way.
        QVERIFY(QDir().mkpath(QDir(itemPath(folder, key)).filePath(QStringLiteral("inside"))));
        break;
    case SettingsNotWritable:
        // The file has to go first, since mkpath can't create a folder where a file stands. The
        // result is ignored because the settings file may not exist yet.
        QFile::remove(m_settingsFile);
        QVERIFY(QDir().mkpath(QDir(m_settingsFile).filePath(QStringLiteral("inside"))));
        break;
    }

    ZarnithSessionStore store;
    QList<int> order;
    QList<int> results;
    QList<QByteArray> reads;
    for (int index = 0; index < operations.size(); ++index) {
        const QString &operation = operations.at(index);
        // index is captured by value because the loop variable has moved on by the time a
        // completion runs. The lists are captured by reference and filled in completion order.
        const auto record = [&, index](qint32 status) {
            order.append(index);
            results.append(status);
        };
        if (operation == QLatin1String("write")) {
            // An empty name stands for a write without a marker.
            store.write(key, data, record, withMarker ? kMarker : QString());
        } else if (operation == QLatin1String("remove")) {
            store.remove(key, record);
        } else {
            store.read(key, [&, record](const ZarnithKeychain::ReadResult &result) {
                reads.append(result.data);
                record(result.status);
            });
        }
    }
    // The operations above are only queued. This macro runs the event loop while it waits, which
    // lets the completions arrive, for at most 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), operations.size(), 30000);

    QList<int> expectedOrder;
    for (int index = 0; index < operations.size(); ++index)
        expectedOrder.append(index);
    QCOMPARE(order, expectedOrder);
    QCOMPARE(results, statuses);
    // Counts reads alone, because "reads" has no entries for writes and removes. With write, read,
    // remove, read, the operations at index 1 and 3 use entries 0 and 1.
    int readIndex = 0;
    for (int index = 0; index < operations.size(); ++index) {
        if (operations.at(index) != QLatin1String("read"))
            continue;
        const QByteArray &read = reads.at(readIndex++);
        // A read that fails must hand back no bytes, not even partial ones.
        if (statuses.at(index) == 0)
            QVERIFY(read == data);
        else
            QVERIFY(read.isEmpty());
    }
    // For a refused relative folder, nothing may have been created below the working directory. An
    // empty key is left out because it has no item path to check.
    if (arrange == RelativeFolder)
        QVERIFY(!QFileInfo::exists(QStringLiteral("relative")));
    else if (!key.isEmpty())
        QCOMPARE(QFileInfo::exists(itemPath(folder, key)), itemFile);

    if (withMarker && arrange != SettingsNotWritable) {
        QSettings settings;
        // Needed beside the next check: a missing value also converts to false, so a marker that
        // was never stored would otherwise pass as the false of a failed write.
        QVERIFY(settings.contains(kMarker));
        QCOMPARE(settings.value(kMarker).toBool(), statuses.first() == 0);
        QVERIFY(!QFileInfo(settings.fileName()).absoluteFilePath().startsWith(m_root->path()));
    }
}

// The storage folder lies two levels below the root and neither level exists yet, so the mode
// checked here is the one the store gives a folder it creates.
void TestZarnithSessionStore::itemFilesAreOwnerOnly() {
    const QString folder = m_root->filePath(QStringLiteral("data/secure-chat"));
    ZarnithKeychain::setStorageFolder(folder);
    const QString key = QStringLiteral("team-message/a-key-name-kept-off-disk");
    const QByteArray secret("a known secret of the test");
    ZarnithSessionStore store;
    QList<int> results;
    store.write(key, secret, [&results](qint32 status) { results.append(status); });
    // Waits for the completion before looking at the files, since the write runs on the worker
    // thread.
    QTRY_COMPARE(results, QList<int>{0});
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(itemPath(folder, key)), mode_t(0600));

    // Neither the secret nor the key is written in clear anywhere in the data folders.
    for (const QString &root : {m_root->path(), m_env->dataDir()})
        QCOMPARE(SecretScan::findings(root, {secret, key.toUtf8()}), QStringList());
}

// The oversized second write to the same key is refused with -1 and must leave the stored "first"
// readable, so a write can't destroy the old item before the new one is accepted.
void TestZarnithSessionStore::earlierItemSurvivesAFailedWrite() {
    const QString folder = m_root->filePath(QStringLiteral("secure-chat"));
    ZarnithKeychain::setStorageFolder(folder);
    QCOMPARE(ZarnithKeychain::defaultWrite(QStringLiteral("k"), "first"), 0);
    QCOMPARE(ZarnithKeychain::defaultWrite(QStringLiteral("k"), QByteArray(ZarnithKeychain::MaxDataSize + 1, 'x')), -1);
    const ZarnithKeychain::ReadResult read = ZarnithKeychain::defaultRead(QStringLiteral("k"));
    QCOMPARE(read.status, 0);
    QCOMPARE(read.data, QByteArray("first"));
}

// Twelve writes of 1 MiB are queued and the store is destroyed at once. No event loop runs inside
// the inner scope, so a completion can't be delivered before the destructor has finished.
void TestZarnithSessionStore::destroyingWaitsForQueuedJobs() {
    const QString folder = m_root->filePath(QStringLiteral("secure-chat"));
    ZarnithKeychain::setStorageFolder(folder);
    // Declared outside the inner scope, so it is still alive if a late completion were to run
    // after the store is gone.
    int delivered = 0;
    const int jobs = 12;
    {
        ZarnithSessionStore store;
        for (int index = 0; index < jobs; ++index)
            store.write(QStringLiteral("item-%1").arg(index), payload(1024 * 1024),
                        [&delivered](qint32) { ++delivered; });
    }
    // Every job ran before the store was gone ...
    for (int index = 0; index < jobs; ++index)
        QVERIFY(QFileInfo::exists(itemPath(folder, QStringLiteral("item-%1").arg(index))));
    // ... and no completion of theirs is delivered afterwards.
    QCoreApplication::sendPostedEvents();
    // Gives pending events a last chance to run, so that a count of 0 means the completions were
    // dropped and not merely waiting.
    QCoreApplication::processEvents();
    QCOMPARE(delivered, 0);
}

TOLVAR_TEST_GUILESS_MAIN(TestZarnithSessionStore)
#include "tst_ZarnithSessionStore.moc"
