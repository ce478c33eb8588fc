// The whole-file writer and the platform's writers on it, against a full disk: played by failing writes, and
// on a real full tmpfs where this machine lets the test mount one.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TestRunner.hpp"
#include <desktop/AutoStart.hpp>
#include <desktop/WholeFile.hpp>
#include <vorlane/Config.hpp>

namespace {

// A writer of one file: returns true when it says it wrote the file.
using Writer = std::function<bool(const QString &path, const QByteArray &data)>;

// Gives each way of writing a file the same shape, so that one test body serves all. A name that
// none of the branches knows falls through to the sign-in entry.
Writer writerNamed(const QString &name) {
    // save() returns an error text, so an empty one means that the file was written.
    if (name == QLatin1String("at once"))
        return
            [](const QString &path, const QByteArray &data) { return desktop::WholeFile::save(path, data).isEmpty(); };
    if (name == QLatin1String("in chunks"))
        return [](const QString &path, const QByteArray &data) {
            desktop::WholeFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            // A payload of 5015 bytes goes out as five chunks of 1000 and one of 15. A failed
            // write only ends the loop: commit() still runs and its result is the answer, so it
            // has to report the earlier failure.
            for (qsizetype at = 0; at < data.size(); at += 1000)
                if (file.write(data.mid(at, 1000)) < 0)
                    break;
            return file.commit();
        };
    // The application's own settings: QSettings' INI files, which Qt writes itself.
    if (name == QLatin1String("application settings"))
        return [](const QString &path, const QByteArray &data) {
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(QStringLiteral("section/value"), QString::fromLatin1(data));
            // setValue() only changes the value in memory; sync() writes the file, and status()
            // tells how that went.
            settings.sync();
            return settings.status() == QSettings::NoError;
        };
    if (name == QLatin1String("settings"))
        return [](const QString &path, const QByteArray &data) {
            vorlane::Config config(path.toStdString(), "");
            config.setString("section", "value", data.toStdString());
            return config.sync() == 0;
        };
    // The sign-in start entry: the path is the entry's own.
    return [](const QString &, const QByteArray &data) {
        // Only the first 64 bytes become the entry's command, which still holds the words "third
        // version" that the test looks for.
        return desktop::AutoStart::enable(QStringLiteral("tolvar-full-disk"), QString::fromLatin1(data.left(64)));
    };
}

// The sign-in entry's location takes no account of the folder, so this writer works outside the
// test's temporary directory.
QString pathFor(const QString &writer, const QString &folder) {
    return writer == QLatin1String("sign-in entry") ? desktop::AutoStart::entryPath(QStringLiteral("tolvar-full-disk"))
                                                    : QDir(folder).filePath(QStringLiteral("target"));
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Lists the file itself and its neighbours, hidden ones too, so that a leftover temporary file
// with a leading dot is seen.
QStringList besides(const QString &path) {
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void failedWriteLeavesTheFile_data();
    void failedWriteLeavesTheFile();
    void fullTmpfsLeavesTheFile_data();
    void fullTmpfsLeavesTheFile();
    void replacedFileKeepsItsPermissions();
};

// A failed check returns from the test early, with a write function still installed that refers to
// the test's locals; it is removed here in that case as well.
void TestWholeFile::cleanup() {
    desktop::WholeFile::setWriteFunctionForTests({});
}

// "room" is the number of bytes accepted before writes fail; "failure" is the errno set then, or 0
// for a write that returns 0 without an error. QSettings writes its files itself and does not pass
// through the replaced function, so "application settings" is tried only on the tmpfs.
void TestWholeFile::failedWriteLeavesTheFile_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<qint64>("room");
    for (const char *writer : {"at once", "in chunks", "settings", "sign-in entry"}) {
        QTest::addRow("%s: no space at the first byte", writer) << QString::fromLatin1(writer) << ENOSPC << qint64(0);
        QTest::addRow("%s: no space midway", writer) << QString::fromLatin1(writer) << ENOSPC << qint64(40);
        QTest::addRow("%s: input/output error", writer) << QString::fromLatin1(writer) << EIO << qint64(10);
        QTest::addRow("%s: a write that takes nothing", writer) << QString::fromLatin1(writer) << 0 << qint64(20);
    }
}

// Whatever write fails, the writer says so, the old file stays byte for byte and no temporary file is left;
// once writes succeed again, the same writer replaces the file.
void TestWholeFile::failedWriteLeavesTheFile() {
    QFETCH(QString, writer);
    QFETCH(int, failure);
    QFETCH(qint64, room);
    QTemporaryDir folder;
    const QString path = pathFor(writer, folder.path());
    const Writer write = writerNamed(writer);
    QVERIFY(write(path, QByteArray("first version ") + QByteArray(200, 'a')));
    const QByteArray before = readAll(path);
    const QStringList filesBefore = besides(path);

    qint64 left = room;
    // Lets real writes through until the room is used up. With room for 40, a first write of 5015
    // bytes is cut to 40 and returns 40, a legal short write; the next one finds nothing left and
    // fails with ENOSPC.
    desktop::WholeFile::setWriteFunctionForTests([&](int fd, const void *data, size_t size) -> ssize_t {
        if (left > 0) {
            const auto n = ::write(fd, data, std::min<size_t>(size, size_t(left)));
            left -= n;
            return n;
        }
        // A writer that simply repeats short writes would loop for ever on this answer, so it has
        // to count as a failure.
        if (failure == 0)
            return 0;
        errno = failure;
        return -1;
    });
    QVERIFY(!write(path, QByteArray("second version ") + QByteArray(5000, 'b')));
    QCOMPARE(readAll(path), before);
    QCOMPARE(besides(path), filesBefore);

    desktop::WholeFile::setWriteFunctionForTests({});
    QVERIFY(write(path, QByteArray("third version ") + QByteArray(5000, 'c')));
    QVERIFY(readAll(path).contains("third version"));
    QCOMPARE(besides(path), filesBefore);
    // The entry does not lie in the temporary folder and would outlast the test.
    if (writer == QLatin1String("sign-in entry"))
        QVERIFY(desktop::AutoStart::disable(QStringLiteral("tolvar-full-disk")));
}

void TestWholeFile::fullTmpfsLeavesTheFile_data() {
    QTest::addColumn<QString>("writer");
    // The sign-in entry is left out because its path does not lie on the mounted tmpfs.
    for (const char *writer : {"at once", "in chunks", "settings", "application settings"})
        QTest::newRow(writer) << QString::fromLatin1(writer);
}

// The same on a real tmpfs of 64 KiB, filled up but for a few bytes.
void TestWholeFile::fullTmpfsLeavesTheFile() {
    QFETCH(QString, writer);
    QTemporaryDir folder;
    const QByteArray mountPoint = QFile::encodeName(folder.path());
    // The mount is tried only as root. It covers the temporary folder, so whatever is written to
    // the folder's path from here on lands on the small tmpfs.
    if (::geteuid() != 0 || ::mount("tolvar-test", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("This machine does not let the test mount a tmpfs");
    // Declared after the folder, so it runs first: the tmpfs is detached before QTemporaryDir
    // removes the directory, also when a check returns early.
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    const QString path = QDir(folder.path()).filePath(QStringLiteral("target"));
    const Writer write = writerNamed(writer);
    QVERIFY(write(path, QByteArray("first version ") + QByteArray(2000, 'a')));
    const QByteArray before = readAll(path);
    {
        QFile filler(QDir(folder.path()).filePath(QStringLiteral("filler")));
        // Unbuffered, so each write() returns what the file system really took and the loops below
        // can stop on it.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Whole blocks until one no longer fits, then single bytes to use up what a partly taken
        // block left.
        while (filler.write(QByteArray(4096, 'f')) == 4096) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }
    // Smaller than a buffered writer's buffer, where its failure went unseen.
    QVERIFY(!write(path, QByteArray("second version ") + QByteArray(3000, 'b')));
    QCOMPARE(readAll(path), before);
    QCOMPARE(besides(path), (QStringList{QStringLiteral("filler"), QStringLiteral("target")}));
    // Space returns.
    QVERIFY(QFile::remove(QDir(folder.path()).filePath(QStringLiteral("filler"))));
    // With the filler gone, 20014 bytes fit into the 64 KiB even beside the old file.
    QVERIFY(write(path, QByteArray("third version ") + QByteArray(20000, 'c')));
    QVERIFY(readAll(path).contains("third version"));
}

void TestWholeFile::replacedFileKeepsItsPermissions() {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("private"));
    QVERIFY(desktop::WholeFile::save(path, "one").isEmpty());
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(desktop::WholeFile::save(path, "two").isEmpty());
    // Qt reports the rights of the current user in addition to the owner's, so the two rights set
    // above read back as four flags.
    QCOMPARE(QFile::permissions(path),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(readAll(path), QByteArray("two"));
    // A link stays a link; the file it points at is replaced.
    const QString link = QDir(folder.path()).filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(path, link));
    QVERIFY(desktop::WholeFile::save(link, "three").isEmpty());
    QVERIFY(QFileInfo(link).isSymLink());
    // Read through the target's own path, which shows that the text went to that file and not into
    // a new one in the link's place.
    QCOMPARE(readAll(path), QByteArray("three"));
}

TOLVAR_TEST_GUILESS_MAIN(TestWholeFile)
#include "tst_WholeFile.moc"
