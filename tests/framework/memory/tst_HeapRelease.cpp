#include <QTest>

#include "framework/memory/HeapRelease.hpp"
#include "support/ResidentMemory.hpp"
#include "support/TestRunner.hpp"

#include <cstdlib>
#include <cstring>
#include <semaphore>
#include <thread>
#include <vector>

class TestHeapRelease : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { HeapRelease::fixThresholds(); }
    void aThreadsFreedMemoryGoesBack();
    void anArenasEndGoesBackAsFreedWhenAsked_data();
    void anArenasEndGoesBackAsFreedWhenAsked();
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

void TestHeapRelease::anArenasEndGoesBackAsFreedWhenAsked_data() {
    QTest::addColumn<bool>("giveBack");
    QTest::newRow("after a burst: given back") << true;
    QTest::newRow("otherwise: kept for the next rows and frames") << false;
}

// A block below the mapping threshold, written and freed by a thread of its own, ends at its arena's end; no trim is
// asked for. The resident memory is read on this thread around the free (a read on the worker would allocate above
// the block), so what the free gives back is told whatever an earlier row left in the arena.
void TestHeapRelease::anArenasEndGoesBackAsFreedWhenAsked() {
    QFETCH(bool, giveBack);
    constexpr std::size_t kBlock = 3 << 20;
    HeapRelease::giveBackEnds(giveBack);
    std::binary_semaphore written{0};
    std::binary_semaphore measured{0};
    std::thread worker([&] {
        void *block = std::malloc(kBlock);
        std::memset(block, 1, kBlock);
        written.release();
        measured.acquire();
        std::free(block);
    });
    written.acquire();
    const double before = residentMiB();
    measured.release();
    worker.join();
    const double givenBack = before - residentMiB();
    HeapRelease::giveBackEnds(false);
    const QString figure = QStringLiteral("%1 MiB given back of 3 MiB freed").arg(givenBack);
    if (giveBack)
        QVERIFY2(givenBack > 2, qPrintable(figure));
    else
        QVERIFY2(givenBack < 1, qPrintable(figure));
}

TOLVAR_TEST_GUILESS_MAIN(TestHeapRelease)
#include "tst_HeapRelease.moc"
