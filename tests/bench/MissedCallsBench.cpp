// Calls that ring and are cancelled by their caller, on top of a 1 000-entry call history shown by a history list:
// each one must cost the same whatever the history's length, and leave nothing behind. The figures: the history
// rows added as one row each (no reset), the list's entries against its rows, resident memory from start to end,
// and the processor time per call of the first 100 against the last 100.
// Run: build/tests/bench_missed_calls [QtTest options]; TOLVAR_BENCH_CALLS sets the number of calls (1 000). Not
// part of ctest.
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "core/history/CallHistoryCore.hpp"
#include "core/history/CallHistoryList.hpp"
#include "core/history/CallHistoryProxy.hpp"
#include "support/CallHistoryCalls.hpp"
#include "support/ResidentMemory.hpp"
#include "support/TestHome.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
constexpr int kHistory = 1000;
constexpr int kSample = 100;
constexpr const char *kDomain = "missed-bench.test";

} // namespace

class MissedCallsBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ringsAndCancels();
    void cleanupTestCase();

private:
    std::unique_ptr<CoreModelFixture> m_fixture;
    std::unique_ptr<CallHistoryCalls> m_calls;
};

void MissedCallsBench::initTestCase() {
    vorlane::Switchboard::instance().reset();
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    m_calls = std::make_unique<CallHistoryCalls>(
        m_fixture->core(), [](const std::function<void()> &function) { function(); }, kDomain);
    QVERIFY(m_calls->start());
    const auto local = vorlane::Address::parse(m_calls->address("me"));
    std::list<std::shared_ptr<vorlane::CallLog>> logs;
    const time_t start = time(nullptr) - time_t(kHistory) * 600;
    for (int i = 0; i < kHistory; ++i) {
        auto log = std::make_shared<vorlane::CallLog>(
            "bench-" + std::to_string(i), i % 3 ? vorlane::CallDir::Incoming : vorlane::CallDir::Outgoing, local,
            vorlane::Address::parse("sip:peer" + std::to_string(i % 300) + "@" + kDomain));
        log->setStartDate(start + time_t(i) * 600);
        log->setDuration(i % 7 == 0 ? 0 : 30 + i % 600);
        log->setStatus(i % 7 == 0 ? vorlane::CallStatus::Missed : vorlane::CallStatus::Success);
        logs.push_back(log);
    }
    vorlane::importCallLogs(*m_fixture->core(), logs);
}

void MissedCallsBench::ringsAndCancels() {
    const int calls =
        qEnvironmentVariableIsSet("TOLVAR_BENCH_CALLS") ? qEnvironmentVariableIntValue("TOLVAR_BENCH_CALLS") : 1000;
    QVERIFY(calls >= 2 * kSample);
    CallHistoryProxy proxy;
    const auto list = CallHistoryList::getApplicationList();
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(proxy.rowCount() >= kHistory, 30000);
    const int before = list->rowCount();
    QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(list.get(), &QAbstractItemModel::rowsInserted);
    const double startMiB = residentMiB();
    double firstSeconds = 0, lastSeconds = 0;
    QElapsedTimer wall;
    wall.start();
    for (int call = 0; call < calls; ++call) {
        const double cpu = processSeconds();
        QVERIFY(m_calls->missedIncoming());
        QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), before + call + 1, 10000);
        const double spent = processSeconds() - cpu;
        if (call < kSample)
            firstSeconds += spent;
        else if (call >= calls - kSample)
            lastSeconds += spent;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!list->hasEntriesToRelease(), 30000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double endMiB = residentMiB();
    const double firstMs = firstSeconds * 1000 / kSample, lastMs = lastSeconds * 1000 / kSample;
    qInfo("%d calls over %d entries in %.1f s: resets %d, row insertions %d; resident %.1f -> %.1f MiB (%+.1f); "
          "processor per call: first %d %.2f ms, last %d %.2f ms",
          calls, before, double(wall.elapsed()) / 1000, int(resets.count()), int(inserted.count()), startMiB, endMiB,
          endMiB - startMiB, kSample, firstMs, kSample, lastMs);
    benchNote("missed_calls", "resident growth", endMiB - startMiB, "MiB");
    benchNote("missed_calls", "processor per call, first 100", firstMs, "ms");
    benchNote("missed_calls", "processor per call, last 100", lastMs, "ms");
    // One row inserted per call, never a reset; the list holds one entry per row.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(int(inserted.count()), calls);
    QCOMPARE(list->rowCount(), before + calls);
    QCOMPARE(int(list->getSharedList<CallHistoryCore>().size()), list->rowCount());
}

void MissedCallsBench::cleanupTestCase() {
    CallHistoryList::setApplicationList({});
    m_calls.reset();
}

int main(int argc, char **argv) {
    if (TestHome::isolate().isEmpty())
        return 1;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    MissedCallsBench bench;
    return QTest::qExec(&bench, argc, argv);
}
#include "MissedCallsBench.moc"
