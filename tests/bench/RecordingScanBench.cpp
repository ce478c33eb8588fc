// A scan of a recordings folder of 1 000 voice messages and call recordings, from the request to the list
// applied on the UI thread: every file listed, named and probed on the library thread.
// Run: build/tests/bench_recording_scan RecordingScanBench [QtTest options]; not part of ctest.
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "BenchData.hpp"
#include "BenchReport.hpp"
#include "core/recording/RecordingList.hpp"
#include "model/core/CoreModel.hpp"
#include "support/CallRecording.hpp"
#include "support/TestRunner.hpp"
#include "support/model/LibraryThreadFixture.hpp"
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>

namespace {
constexpr int kRecordings = 1000;
constexpr qint64 kScanBudgetMs = 1000;
} // namespace

class RecordingScanBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void scan();

private:
    // Requests a scan and waits until the list applied it.
    bool scanNow();

    QTemporaryDir m_dir;
    std::unique_ptr<LibraryThreadFixture> m_library;
    QSharedPointer<RecordingList> m_list;
};

void RecordingScanBench::initTestCase() {
    const QString path = BenchData::recordingFolder(m_dir, kRecordings);
    QVERIFY(!path.isEmpty());
    m_library = std::make_unique<LibraryThreadFixture>();
    QVERIFY(m_library->isReady());
    m_library->run([path] {
        CoreModel::getInstance()->getCore()->getConfig()->setString("ui", "saved_calls_folder", path.toStdString());
    });
    m_list = RecordingList::create();
    QSignalSpy loading(m_list.get(), &RecordingList::loadingChanged);
    QVERIFY(loading.wait(30000));
    QCOMPARE(m_list->rowCount(), kRecordings);
}

bool RecordingScanBench::scanNow() {
    QSignalSpy loading(m_list.get(), &RecordingList::loadingChanged);
    emit m_list->lUpdate();
    const bool applied =
        QTest::qWaitFor([&] { return loading.size() >= 2 && !loading.last().first().toBool(); }, 30000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return applied;
}

void RecordingScanBench::scan() {
    QBENCHMARK {
        QVERIFY(scanNow());
    }
    QCOMPARE(m_list->rowCount(), kRecordings);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(scanNow());
    const qint64 elapsed = timer.elapsed();
    benchFigure("recording_scan", "scan of the recordings folder", double(elapsed), "ms", "<=", double(kScanBudgetMs));
    QVERIFY2(elapsed <= kScanBudgetMs, qPrintable(QStringLiteral("a scan took %1 ms").arg(elapsed)));
}

TOLVAR_TEST_GUILESS_MAIN(RecordingScanBench)
#include "RecordingScanBench.moc"
