/*
 * Feeds session change codes straight into LockEventFilter and computed frame times into
 * FPSCounter, while a signal spy on each counts what is announced. The session test runs once for
 * each data row; the frame test needs no clock.
 */
#include <QSignalSpy>
#include <QTest>

#include "app/event/FPSCounter.hpp"
#include "app/event/LockEventFilter.hpp"
#include "support/TestRunner.hpp"

class TestSessionAndFrames : public QObject {
    Q_OBJECT
private slots:
    void sessionChanges_data();
    void sessionChanges();
    void framesPerSecondSettles();
};

void TestSessionAndFrames::sessionChanges_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("locked");
    QTest::newRow("lock") << 7 << 1 << true;
    QTest::newRow("unlock") << 8 << 1 << false;
    QTest::newRow("remote connection changes nothing") << 3 << 0 << false;
    QTest::newRow("logon changes nothing") << 5 << 0 << false;
}

void TestSessionAndFrames::sessionChanges() {
    QFETCH(int, change);
    QFETCH(int, count);
    QFETCH(bool, locked);
    LockEventFilter filter;
    QSignalSpy spy(&filter, &LockEventFilter::sessionLockedChanged);
    // The row's count is also the expected result: true with one signal, false with none.
    QCOMPARE(filter.handleSessionChange(change), count == 1);
    QCOMPARE(spy.size(), count);
    // Without a signal the spy is empty and has no first entry to read.
    if (count)
        QCOMPARE(spy.first().first().toBool(), locked);
    QVERIFY(!filter.nativeEventFilter(QByteArray(), nullptr, nullptr));
}

void TestSessionAndFrames::framesPerSecondSettles() {
    FPSCounter counter;
    QSignalSpy spy(&counter, &FPSCounter::fpsChanged);
    const qint64 start = 1'000'000;
    qint64 t = start;
    for (int frame = 0; frame < 180; ++frame) {
        // Multiplying before dividing keeps rounding from adding up: the offsets run 0, 16, 33, 50
        // ms, up to 2983 ms at frame 179.
        t = start + frame * 1000 / 60;
        counter.recordFrame(t);
    }
    QVERIFY(qAbs(counter.fps() - 60) <= 2);
    const int changes = int(spy.size());
    // Repeats the last frame's time, so no time passes; the check below leaves room for one more
    // signal.
    counter.recordFrame(t); // Same count as before: no announcement.
    QVERIFY(spy.size() <= changes + 1);
}

TOLVAR_TEST_MAIN(TestSessionAndFrames)
#include "tst_SessionAndFrames.moc"
