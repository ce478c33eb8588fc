// A scan of a recordings folder of 1 000 voice messages and call recordings, from the request to the list
// applied on the UI thread: every file listed, named and probed on the library thread.
// Run: build/tests/bench_recording_scan RecordingScanBench [QtTest options]; not part of ctest.
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
    const QString call = m_dir.filePath(QStringLiteral("call.mkv"));
    const QString voice = m_dir.filePath(QStringLiteral("voice.mka"));
    QVERIFY(CallRecording::record(call, 20000, true));
    QVERIFY(CallRecording::record(voice, 5000, false));
    const QDir folder(m_dir.filePath(QStringLiteral("saved")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));
    for (int i = 0; i < kRecordings; ++i) {
        const QString time = start.addSecs(i * 3600).toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
        const QString name = i % 2 ? QStringLiteral("vocal_%1-%2.mka").arg(time).arg(i % 1000, 3, 10, QLatin1Char('0'))
                                   : QStringLiteral("%1_peer%2_me.mkv").arg(time).arg(i % 50);
        QVERIFY(QFile::copy(i % 2 ? voice : call, folder.filePath(name)));
    }
    m_library = std::make_unique<LibraryThreadFixture>();
    QVERIFY(m_library->isReady());
    const QString path = folder.absolutePath();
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
    QVERIFY2(elapsed <= kScanBudgetMs, qPrintable(QStringLiteral("a scan took %1 ms").arg(elapsed)));
}

TOLVAR_TEST_GUILESS_MAIN(RecordingScanBench)
#include "RecordingScanBench.moc"
