#include <QAbstractItemModelTester>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/recording/RecordingCore.hpp"
#include "core/recording/RecordingList.hpp"
#include "core/recording/RecordingProxy.hpp"
#include "framework/time/WallClock.hpp"
#include "model/core/CoreModel.hpp"
#include "support/CallRecording.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/WavFile.hpp"
#include "support/model/CallPeers.hpp"
#include <vorlane/Call.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>

namespace {

// The rescan delay of the cases that wait it out: a seventh of the product's.
constexpr int kRescanDelayMs = RecordingList::kRescanDelayMs / 7;

bool writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A finished recording made to look as if it were still being written: its segment's size unknown.
bool writeHalfWritten(const QString &from, const QString &path) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = source.readAll();
    const qsizetype segment = bytes.indexOf(QByteArray::fromHex("18538067"));
    if (segment < 0)
        return false;
    bytes.replace(segment + 4, 8, QByteArray::fromHex("01FFFFFFFFFFFFFF"));
    return writeFile(path, bytes);
}

// The recording of a row, through the handle the proxy gives for it.
RecordingCore *coreAt(const RecordingProxy &proxy, int row) {
    std::unique_ptr<QObject> gui(proxy.getAt(row).value<QObject *>());
    return gui ? gui->property("core").value<RecordingCore *>() : nullptr;
}

QStringList displayNames(const RecordingProxy &proxy) {
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        auto *core = coreAt(proxy, row);
        names << (core ? core->getDisplayName() : QString());
    }
    return names;
}

} // namespace

// The recordings of the saved-calls folder, scanned on the library thread of a running core model.
class TestRecordingList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void listsTheMediaFilesNewestFirst();
    void filterMatchesLiterally_data();
    void filterMatchesLiterally();
    void addedFileAppearsAfterTheDelay();
    void halfWrittenRecordingIsRetriedThreeTimes();
    void endedCallRescansOnce();
    void newFolderMovesTheWatch();
    void removedRecordingLeavesTheList();

private:
    void useFolder(const QString &folder);
    [[nodiscard]] QSharedPointer<RecordingList> scannedList();

    std::unique_ptr<CallPeers> m_peers;
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_audioCall, m_videoCall;
    int m_folders = 0;
};

void TestRecordingList::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_audioCall = m_dir.filePath(QStringLiteral("audio-call.mkv"));
    m_videoCall = m_dir.filePath(QStringLiteral("video-call.mkv"));
    QVERIFY(CallRecording::record(m_audioCall, 500, false));
    QVERIFY(CallRecording::record(m_videoCall, 700, true));
    m_peers = std::make_unique<CallPeers>("recordings.test");
    QVERIFY(m_peers->isReady());
}

void TestRecordingList::init() {
    m_folder = m_dir.filePath(QStringLiteral("saved-%1").arg(++m_folders));
    QVERIFY(QDir().mkpath(m_folder));
    useFolder(m_folder);
}

void TestRecordingList::useFolder(const QString &folder) {
    m_peers->library().run([folder] {
        CoreModel::getInstance()->getCore()->getConfig()->setString("ui", "saved_calls_folder", folder.toStdString());
    });
}

QSharedPointer<RecordingList> TestRecordingList::scannedList() {
    auto list = RecordingList::create();
    QSignalSpy loading(list.get(), &RecordingList::loadingChanged);
    if (!TestWait::until([&] { return !loading.isEmpty() && !loading.last().first().toBool(); }, 15000))
        return nullptr;
    return list;
}

void TestRecordingList::listsTheMediaFilesNewestFirst() {
    const QDir folder(m_folder);
    QVERIFY(QFile::copy(m_videoCall, folder.filePath(QStringLiteral("2025-03-04_15-06-07_alice_bob.mkv"))));
    QVERIFY(QFile::copy(m_audioCall, folder.filePath(QStringLiteral("vocal_2025-03-05_10-00-00-123.mka"))));
    QVERIFY(QFile::copy(m_audioCall, folder.filePath(QStringLiteral("2024-12-31_23-59-59_carol_.MKV"))));
    QVERIFY(WavFile::writeSine(folder.filePath(QStringLiteral("2025-03-04_15-06-07_zed_bob.wav")), 8000, 1, 1500, 0.5));
    QVERIFY(WavFile::writeSine(folder.filePath(QStringLiteral("meeting notes.wav")), 8000, 1, 61500, 0.1));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("2025-03-06_10-00-00_song_.mp3")), "ID3"));
    QVERIFY(WavFile::writeSine(folder.filePath(QStringLiteral(".2025-03-07_10-00-00_hidden_.wav")), 8000, 1, 100, 0.5));
    QVERIFY(folder.mkdir(QStringLiteral("2025-03-08_10-00-00_folder_.mkv")));
    // The untitled notes are dated by the file time the system gave them, whatever the process's clock reads (a
    // clock moved by libfaketime): today is the day of that file time.
    const QFileInfo notes(folder.filePath(QStringLiteral("meeting notes.wav")));
    const QDateTime made = notes.birthTime().isValid() ? notes.birthTime() : notes.lastModified();
    WallClock::set(made.addSecs(60), false);
    const auto resetClock = qScopeGuard([] { WallClock::reset(); });
    const int year = made.date().year();

    RecordingProxy proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(proxy.getLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!proxy.getLoading(), 15000);
    // Newest first; equal dates: the greater file name first. The untitled notes carry today's file time.
    QCOMPARE(displayNames(proxy),
             (QStringList{QStringLiteral("meeting notes"), QStringLiteral("vocal_2025-03-05_10-00-00-123"),
                          QStringLiteral("zed"), QStringLiteral("alice"), QStringLiteral("carol")}));
    const auto at = [&](int row) { return coreAt(proxy, row); };
    QCOMPARE(at(0)->getDurationString(), QStringLiteral("01:01"));
    QCOMPARE(at(1)->getDuration(), 500);
    QVERIFY(!at(1)->getIsVideo());
    QCOMPARE(at(3)->getDuration(), 700);
    QVERIFY(at(3)->getIsVideo());
    for (int row = 0; row < proxy.rowCount(); ++row)
        QVERIFY(at(row)->getIsValid());
    // Month headings: the month alone in the current year.
    const auto heading = [&](int row) { return proxy.data(proxy.index(row, 0), 1).toString(); };
    QCOMPARE(heading(0), QLocale().toString(made.date(), QStringLiteral("MMMM")));
    QCOMPARE(heading(1), year == 2025 ? QStringLiteral("March") : QStringLiteral("March 2025"));
    QCOMPARE(heading(4), QStringLiteral("December 2024"));
}

void TestRecordingList::filterMatchesLiterally_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("no filter") << "" << QStringList{"a.b", "axb"};
    QTest::newRow("star") << "*" << QStringList{"a.b", "axb"};
    QTest::newRow("pattern characters literally, any case") << "A.B" << QStringList{"a.b"};
    QTest::newRow("the file name") << "10-00-00_AXB" << QStringList{"axb"};
    QTest::newRow("nothing") << "[" << QStringList{};
}

void TestRecordingList::filterMatchesLiterally() {
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    const QDir folder(m_folder);
    QVERIFY(WavFile::writeSine(folder.filePath(QStringLiteral("2025-01-02_10-00-00_a.b_x.wav")), 8000, 1, 100, 0.5));
    QVERIFY(WavFile::writeSine(folder.filePath(QStringLiteral("2025-01-01_10-00-00_axb_x.wav")), 8000, 1, 100, 0.5));
    RecordingProxy proxy;
    QTRY_VERIFY_WITH_TIMEOUT(!proxy.getLoading(), 15000);
    proxy.setFilterText(filter);
    QCOMPARE(displayNames(proxy), shown);
}

void TestRecordingList::addedFileAppearsAfterTheDelay() {
    auto list = scannedList();
    QVERIFY(list);
    list->setRescanDelay(kRescanDelayMs);
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(list->getWatchedFolder(), QDir::cleanPath(m_folder) + QDir::separator());
    QSignalSpy reset(list.get(), &RecordingList::listAboutToBeReset);
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(QFile::copy(m_audioCall, QDir(m_folder).filePath(QStringLiteral("2025-05-05_10-00-00_new_.mkv"))));
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 1, 15000);
    // The rescan's coarse timer may fire up to 5 % early, and both clocks count whole milliseconds.
    QVERIFY2(elapsed.elapsed() >= kRescanDelayMs * 95 / 100 - 1, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(reset.count() >= 1);
}

void TestRecordingList::halfWrittenRecordingIsRetriedThreeTimes() {
    QVERIFY(
        writeHalfWritten(m_audioCall, QDir(m_folder).filePath(QStringLiteral("vocal_2025-06-06_10-00-00-000.mka"))));
    const QRegularExpression unreadable(
        QStringLiteral("^\\[RecordingList\\]: Media .*vocal_2025-06-06_10-00-00-000\\.mka "
                       "is not readable yet, keeping it without media info$"));
    for (int scan = 0; scan < 1 + RecordingList::kMaxRetries; ++scan)
        QTest::ignoreMessage(QtWarningMsg, unreadable);
    QElapsedTimer clock;
    clock.start();
    auto list = RecordingList::create();
    // A thirtieth of the product's delay: the same three retries in a row.
    list->setRetryDelay(RecordingList::kRetryDelayMs / 30);
    // When each scan was applied, in nanoseconds: whole milliseconds lose up to one of the gap.
    QList<qint64> applied;
    connect(list.get(), &RecordingList::loadingChanged, this, [&](bool loading) {
        if (!loading)
            applied << clock.nsecsElapsed();
    });
    QTRY_COMPARE_WITH_TIMEOUT(applied.size(), 1, 15000);
    QCOMPARE(list->rowCount(), 1);
    QVERIFY(!list->getAt<RecordingCore>(0)->getIsValid());
    QCOMPARE(list->getAt<RecordingCore>(0)->getDuration(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(applied.size(), 1 + RecordingList::kMaxRetries, 60000);
    // Timers may fire up to 5 % early, on the millisecond before (measured: 94.85 ms for 100).
    for (int retry = 1; retry <= RecordingList::kMaxRetries; ++retry) {
        const qint64 gap = applied[retry] - applied[retry - 1];
        QVERIFY2(gap >= qint64(list->getRetryDelay()) * 950000 - 1000000,
                 qPrintable(QStringLiteral("retry %1 after %2 ms").arg(retry).arg(double(gap) / 1e6)));
    }
    // Three retries in a row, then none until a scan finds every file readable.
    QVERIFY(!list->hasScheduledScan());
}

void TestRecordingList::endedCallRescansOnce() {
    auto list = scannedList();
    QVERIFY(list);
    auto peer = m_peers->peer("dave");
    QVERIFY(peer);
    QVERIFY(m_peers->callApplication(*peer));
    const auto calls = [this] {
        int count = 0;
        m_peers->library().run([&] { count = m_peers->library().core()->getCallsNb(); });
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(calls(), 1, 15000);
    QSignalSpy requests(list.get(), &RecordingList::lUpdate);
    QVERIFY(m_peers->endAllCalls());
    QVERIFY(requests.wait(15000));
    QTRY_VERIFY_WITH_TIMEOUT(!list->hasScheduledScan(), 15000);
    QCOMPARE(requests.count(), 1);
}

void TestRecordingList::newFolderMovesTheWatch() {
    auto list = scannedList();
    QVERIFY(list);
    list->setRescanDelay(kRescanDelayMs);
    const QString moved = m_dir.filePath(QStringLiteral("moved"));
    QVERIFY(QDir().mkpath(moved));
    useFolder(moved);
    QSignalSpy loading(list.get(), &RecordingList::loadingChanged);
    emit list->lUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(loading.count(), 2, 15000);
    QCOMPARE(list->getWatchedFolder(), QDir::cleanPath(moved) + QDir::separator());
    // The new folder is watched, the old one no more.
    QVERIFY(QFile::copy(m_audioCall, QDir(moved).filePath(QStringLiteral("2025-07-07_10-00-00_moved_.mkv"))));
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 1, 15000);
    QVERIFY(QFile::copy(m_audioCall, QDir(m_folder).filePath(QStringLiteral("2025-07-07_10-00-00_old_.mkv"))));
    QTRY_VERIFY_WITH_TIMEOUT(!list->hasScheduledScan(), 15000);
    QCOMPARE(list->rowCount(), 1);
}

void TestRecordingList::removedRecordingLeavesTheList() {
    QVERIFY(QFile::copy(m_audioCall, QDir(m_folder).filePath(QStringLiteral("2025-08-08_10-00-00_first_.mkv"))));
    QVERIFY(QFile::copy(m_audioCall, QDir(m_folder).filePath(QStringLiteral("2025-08-09_10-00-00_second_.mkv"))));
    RecordingProxy proxy;
    // Warnings only: every read of a row gives a new handle, which the tester takes for a changed row around a
    // removal.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    QTRY_VERIFY_WITH_TIMEOUT(!proxy.getLoading(), 15000);
    QCOMPARE(proxy.rowCount(), 2);
    auto *second = coreAt(proxy, 0);
    QVERIFY(QFile::remove(second->getFilePath()));
    // Already deleted: still true, and the row leaves at once.
    QVERIFY(second->removeFile());
    QCOMPARE(proxy.rowCount(), 1);
    // Remove-all deletes whatever the filter shows.
    proxy.setFilterText(QStringLiteral("nothing matches"));
    proxy.removeAll();
    QVERIFY(QDir(m_folder).isEmpty());
    QCOMPARE(proxy.rowCount(), 0);
}

TOLVAR_TEST_MAIN(TestRecordingList)
#include "tst_RecordingList.moc"
