/*
 * Builds RecordingCore objects from small files in a temporary folder and checks what they read
 * from the file name, how they show a length, which writes they signal, and how they delete or
 * copy their file. A RecordingList over two of them is checked for its month headings. Nothing
 * here needs the library thread: the calls are direct, and their signals are counted as soon as
 * they return. The tests share one folder, so each uses file names of its own.
 */
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "core/recording/RecordingCore.hpp"
#include "core/recording/RecordingList.hpp"
#include "support/TestRunner.hpp"

namespace {

// Opening with WriteOnly empties an existing file first, so afterwards the file holds this content
// and nothing else.
bool writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A file that cannot be read gives an empty array, just like an empty file. The callers compare
// with text that is not empty, so either case fails the check.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// One recording of the folder: what its name says, its duration text, and deleting and exporting its file.
class TestRecordingCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void namesAndDates_data();
    void namesAndDates();
    void durationString_data();
    void durationString();
    void writesSignalOnlyChanges();
    void monthHeadings();
    void removeFile();
    void exportTo();
    void failedExportKeepsTheTarget();

private:
    QSharedPointer<RecordingCore> recording(const QString &name, const QByteArray &content = "sound");
    QTemporaryDir m_dir;
};

void TestRecordingCore::initTestCase() {
    // The month headings are compared in English, so the default locale must not depend on the
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The content need not be real sound, as length, video flag and validity are passed in: 0 ms, no
// video, valid. The result is null if the file could not be written.
QSharedPointer<RecordingCore> TestRecordingCore::recording(const QString &name, const QByteArray &content) {
    const QString path = m_dir.filePath(name);
    if (!writeFile(path, content))
        return nullptr;
    return RecordingCore::create(QFileInfo(path), 0, false, true);
}

void TestRecordingCore::namesAndDates_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("peerPart");
    // Empty: the file's own time.
    QTest::addColumn<QString>("date");
    // Underscores separate date, time, caller and callee. The callee may be empty, but the
    // underscore before it stays.
    QTest::newRow("call from alice to nobody") << "2025-03-04_15-06-07_alice_.mkv"
                                               << "alice"
                                               << "alice"
                                               << "2025-03-04 15:06:07";
    QTest::newRow("call from alice to bob") << "2025-03-04_15-06-07_alice_bob.mkv"
                                            << "alice"
                                            << "alice"
                                            << "2025-03-04 15:06:07";
    // With nothing between the two underscores the caller is missing, and the callee takes its
    // place both as the name shown and as the peer.
    QTest::newRow("call without a from part") << "2025-03-04_15-06-07__bob.mkv"
                                              << "bob"
                                              << "bob"
                                              << "2025-03-04 15:06:07";
    // The first part is not a date here, so the whole base name is shown and there is no peer. The
    // time is still found; its milliseconds do not appear in the format compared.
    QTest::newRow("voice message with milliseconds") << "vocal_2025-03-04_15-06-07-089.mka"
                                                     << "vocal_2025-03-04_15-06-07-089"
                                                     << ""
                                                     << "2025-03-04 15:06:07";
    QTest::newRow("name without a date") << "meeting notes.wav"
                                         << "meeting notes"
                                         << ""
                                         << "";
    // There is no month 13, so the date is given up and the file's time is used, yet the peer is
    // still read from the name.
    QTest::newRow("impossible date keeps the file time") << "2025-13-45_15-06-07_carol_.mkv"
                                                         << "carol"
                                                         << "carol"
                                                         << "";
    // Only the last dot starts the suffix. Cutting at the first one would shorten the caller to
    // "a" and lose the rest.
    QTest::newRow("dots before the suffix") << "2025-03-04_15-06-07_a.b_c.wav"
                                            << "a.b"
                                            << "a.b"
                                            << "2025-03-04 15:06:07";
}

void TestRecordingCore::namesAndDates() {
    QFETCH(QString, fileName);
    QFETCH(QString, displayName);
    QFETCH(QString, peerPart);
    QFETCH(QString, date);
    auto item = recording(fileName);
    QVERIFY(item);
    QCOMPARE(item->getFileName(), fileName);
    QCOMPARE(item->getFilePath(), QFileInfo(m_dir.filePath(fileName)).absoluteFilePath());
    QCOMPARE(item->getDisplayName(), displayName);
    QCOMPARE(item->getPeerPart(), peerPart);
    if (date.isEmpty()) {
        const QFileInfo file(item->getFilePath());
        // Some file systems do not record when a file was created; birthTime is then invalid and
        // the time of the last change takes its place.
        QCOMPARE(item->getDateTime(), file.birthTime().isValid() ? file.birthTime() : file.lastModified());
    } else {
        QCOMPARE(item->getDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), date);
    }
    // A display name given on creation wins.
    const auto named = RecordingCore::create(QFileInfo(item->getFilePath()), 0, false, true, QStringLiteral("Alice"));
    QCOMPARE(named->getDisplayName(), QStringLiteral("Alice"));
}

void TestRecordingCore::durationString_data() {
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0 << "00:00";
    // Parts of a second are dropped, not rounded: 59999 ms are 59 full seconds, and 61500 ms are
    // one minute and one second.
    QTest::newRow("just under a minute") << 59999 << "00:59";
    QTest::newRow("a minute and a second and a half") << 61500 << "01:01";
    // The hours appear from one hour on and are not padded, while minutes and seconds keep two
    // digits.
    QTest::newRow("one hour") << 3600000 << "1:00:00";
    QTest::newRow("ten hours") << 36000000 << "10:00:00";
}

void TestRecordingCore::durationString() {
    QFETCH(int, ms);
    QFETCH(QString, text);
    // No such file is written: the text depends on the length passed in alone.
    const auto item = RecordingCore::create(QFileInfo(m_dir.filePath(QStringLiteral("x.wav"))), ms, false, true);
    QCOMPARE(item->getDurationString(), text);
}

void TestRecordingCore::writesSignalOnlyChanges() {
    auto item = recording(QStringLiteral("signals.wav"));
    QSignalSpy media(item.get(), &RecordingCore::mediaInfoChanged);
    QSignalSpy names(item.get(), &RecordingCore::displayNameChanged);
    // These four writes repeat the values the object was created with, the last one being the name
    // derived from signals.wav, so none may signal.
    item->setDuration(0);
    item->setIsVideo(false);
    item->setIsValid(true);
    item->setDisplayName(QStringLiteral("signals"));
    QCOMPARE(media.count(), 0);
    QCOMPARE(names.count(), 0);
    item->setDuration(1500);
    item->setIsVideo(true);
    item->setIsValid(false);
    item->setDisplayName(QStringLiteral("Someone"));
    // Length, video flag and validity share one signal, which is sent once for each change.
    QCOMPARE(media.count(), 3);
    QCOMPARE(names.count(), 1);
    QCOMPARE(item->getDurationString(), QStringLiteral("00:01"));
}

void TestRecordingCore::monthHeadings() {
    // The years are taken from the current date, because a heading leaves out the year only when
    // it is the present one. Run in 2025, the test expects "February" and "November 2024".
    const int year = QDate::currentDate().year();
    const auto thisYear = recording(QStringLiteral("%1-02-10_09-00-00_dan_.mkv").arg(year));
    const auto lastYear = recording(QStringLiteral("%1-11-20_09-00-00_eve_.mkv").arg(year - 1));
    RecordingList list;
    // In this mode a model rule broken by the list counts as a failure of the test.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.resetData<RecordingCore>({thisYear, lastYear});
    QCOMPARE(list.roleNames(), (QHash<int, QByteArray>{{0, "$modelData"}, {1, "$sectionMonth"}}));
    QCOMPARE(list.data(list.index(0), RecordingList::SectionMonthRole).toString(), QStringLiteral("February"));
    QCOMPARE(list.data(list.index(1), RecordingList::SectionMonthRole).toString(),
             QStringLiteral("November %1").arg(year - 1));
    // The list has two rows, so index(2) is invalid and must give an empty value.
    QVERIFY(!list.data(list.index(2), RecordingList::SectionMonthRole).isValid());
    // Qt::DisplayRole is 0, the same number as the role of the model data, so a role that the list
    // does not know has to be moved away from it.
    QVERIFY(!list.data(list.index(0), Qt::DisplayRole + 100).isValid());
    auto *gui = list.data(list.index(0), RecordingList::ModelDataRole).value<QObject *>();
    QVERIFY(gui);
    QCOMPARE(gui->property("core").value<QObject *>(), thisYear.get());
    // The object was handed out by data() and nothing else in the test releases it, so it is
    // deleted here.
    delete gui;
}

void TestRecordingCore::removeFile() {
    auto item = recording(QStringLiteral("2025-01-01_10-00-00_gone_.wav"));
    QSignalSpy removed(item.get(), &RecordingCore::removed);
    QVERIFY(item->removeFile());
    QVERIFY(!QFileInfo::exists(item->getFilePath()));
    QCOMPARE(removed.count(), 1);
    // A file already deleted is gone all the same.
    QVERIFY(item->removeFile());
    // The second removal succeeds as well and is announced again, although there was nothing left
    // to delete.
    QCOMPARE(removed.count(), 2);

    // Root is not held back by folder permissions, so the failing removal below could not be
    // brought about.
    if (::geteuid() == 0)
        QSKIP("root deletes files in read-only folders");
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/kept.wav"), "sound"));
    const auto kept = RecordingCore::create(QFileInfo(folder + QStringLiteral("/kept.wav")), 0, false, true);
    // Deleting a file takes write permission on its folder, not on the file, so it is the folder
    // that becomes read-only.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QSignalSpy keptRemoved(kept.get(), &RecordingCore::removed);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^\\[RecordingCore\\]: Unable to delete .*kept\\.wav : ")));
    QVERIFY(!kept->removeFile());
    // Given back before the remaining checks, so that a failure there does not leave a folder that
    // the temporary directory cannot clear away.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(keptRemoved.count(), 0);
    QVERIFY(QFileInfo::exists(kept->getFilePath()));
}

void TestRecordingCore::exportTo() {
    auto item = recording(QStringLiteral("2025-01-01_10-00-00_export_.mkv"), "new sound");
    QSignalSpy failed(item.get(), &RecordingCore::exportFailed);
    // An empty target is refused quietly: exportFailed is not sent, as the count of 0 further down
    // confirms.
    QVERIFY(!item->exportTo(QString()));

    // Into a folder: the file of the same name there, replacing an older copy.
    const QString folder = m_dir.filePath(QStringLiteral("exports"));
    QVERIFY(QDir().mkpath(folder));
    const QString copy = folder + QLatin1Char('/') + item->getFileName();
    // The older copy is longer than the new content, so a copy written over it without shortening
    // the file would leave some of the old text at the end.
    QVERIFY(writeFile(copy, "an older, longer copy of the sound"));
    QVERIFY(item->exportTo(folder));
    QCOMPARE(readFile(copy), QByteArray("new sound"));
    // To a named file.
    const QString named = folder + QStringLiteral("/named.mkv");
    QVERIFY(item->exportTo(named));
    QCOMPARE(readFile(named), QByteArray("new sound"));
    // Onto itself, through a different spelling of its path: nothing is copied.
    const QDateTime modified = QFileInfo(item->getFilePath()).lastModified();
    // "exports/../" leads back to the recording's own folder. The path resolves because the
    // exports folder was created above.
    QVERIFY(item->exportTo(m_dir.filePath(QStringLiteral("exports/../")) + item->getFileName()));
    QVERIFY(item->exportTo(m_dir.path()));
    // An unchanged time of modification shows that the file was not even rewritten with its own
    // content.
    QCOMPARE(QFileInfo(item->getFilePath()).lastModified(), modified);
    QCOMPARE(readFile(item->getFilePath()), QByteArray("new sound"));
    QCOMPARE(failed.count(), 0);
    // No file is left beside the targets.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestRecordingCore::failedExportKeepsTheTarget() {
    auto item = recording(QStringLiteral("2025-01-01_10-00-00_lost_.mkv"));
    const QString target = m_dir.filePath(QStringLiteral("target.mkv"));
    QVERIFY(writeFile(target, "the copy made before"));
    // With its source gone the copy cannot succeed, while the target already exists and must
    // survive the attempt.
    QVERIFY(QFile::remove(item->getFilePath()));
    QSignalSpy failed(item.get(), &RecordingCore::exportFailed);
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(QStringLiteral("[RecordingCore]: Unable to export %1 to %2").arg(item->getFilePath(), target)));
    QVERIFY(!item->exportTo(target));
    QCOMPARE(failed.count(), 1);
    // The signal carries the path of the recording, not that of the target.
    QCOMPARE(failed.first().first().toString(), item->getFilePath());
    // An export must therefore not remove or empty an existing target before the new copy is
    // complete.
    QCOMPARE(readFile(target), QByteArray("the copy made before"));
}

TOLVAR_TEST_MAIN(TestRecordingCore)
#include "tst_RecordingCore.moc"
