#include <QTest>

#include "framework/memory/HeapRelease.hpp"
#include "support/ResidentMemory.hpp"
#include "support/TestRunner.hpp"

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

class TestHeapRelease : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { HeapRelease::fixThresholds(); }
    void aThreadsFreedMemoryGoesBack();
};

// A thread of its own has an arena of its own. It frees a large block first (which made glibc raise its thresholds to
// that block's size), then many small ones that it had written: they end up at its arena's end, which the trim does
// not return.
void TestHeapRelease::aThreadsFreedMemoryGoesBack() {
    constexpr std::size_t kLarge = 24 << 20;
    constexpr std::size_t kSmall = 4096;
    constexpr int kBlocks = 4096; // 16 MiB
    const double before = residentMiB();
    std::thread worker([&] {
        void *large = std::malloc(kLarge);
        std::memset(large, 1, kLarge);
        std::free(large);
        std::vector<void *> blocks(kBlocks);
        for (auto &block : blocks) {
            block = std::malloc(kSmall);
            std::memset(block, 1, kSmall);
        }
        for (void *block : blocks)
            std::free(block);
    });
    worker.join();
    HeapRelease::releaseFreed();
    const double kept = residentMiB() - before;
    QVERIFY2(kept < 2, qPrintable(QStringLiteral("%1 MiB kept of 16 MiB freed").arg(kept)));
}

TOLVAR_TEST_GUILESS_MAIN(TestHeapRelease)
#include "tst_HeapRelease.moc"
