/*
 * Exercises a clock that follows the system time until a test sets it to a chosen instant, where
 * it either stands still or runs on. The set instant is static state, so every test is followed by
 * a reset. The last test repeats its checks for each entry of HardDays, under that entry's own
 * time zone.
 */
#include <QElapsedTimer>
#include <QTest>
#include <QTimeZone>

#include "framework/time/WallClock.hpp"
#include "support/HardDays.hpp"
#include "support/TestRunner.hpp"

class TestWallClock : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { WallClock::reset(); }
    void systemClockUnlessSet();
    void standsStillOrRunsFromTheSetInstant();
    void advanceMovesASetClock();
    void hardDaysInTheirZone_data();
    void hardDaysInTheirZone();
};

void TestWallClock::systemClockUnlessSet() {
    QVERIFY(!WallClock::isSet());
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = WallClock::msecsSinceEpoch();
    // The reading is bracketed by two system readings, so no tolerance is needed.
    QVERIFY(now >= before && now <= QDateTime::currentMSecsSinceEpoch());
    QCOMPARE(WallClock::now().timeSpec(), Qt::LocalTime);
    QCOMPARE(WallClock::nowUtc().timeSpec(), Qt::UTC);
}

void TestWallClock::standsStillOrRunsFromTheSetInstant() {
    const QDateTime at(QDate(2027, 12, 31), QTime(23, 59, 30), Qt::UTC);
    WallClock::set(at, false);
    QVERIFY(WallClock::isSet());
    QCOMPARE(WallClock::nowUtc(), at);
    QCOMPARE(WallClock::secsSinceEpoch(), at.toSecsSinceEpoch());
    // A running clock moves on at the monotonic clock's pace.
    WallClock::set(at, true);
    // The timer starts after the clock was set and may read slightly less than the clock has
    // advanced; the check below allows one millisecond for that.
    QElapsedTimer waited;
    waited.start();
    QTRY_VERIFY(WallClock::msecsSinceEpoch() > at.toMSecsSinceEpoch());
    QVERIFY(WallClock::msecsSinceEpoch() - at.toMSecsSinceEpoch() <= waited.elapsed() + 1);
    // An invalid date and time returns the clock to system time.
    WallClock::set(QDateTime());
    QVERIFY(!WallClock::isSet());
}

void TestWallClock::advanceMovesASetClock() {
    const QDateTime at(QDate(2028, 2, 28), QTime(23, 0), Qt::UTC);
    WallClock::set(at, false);
    // One hour is 3,600,000 ms: 23:00 on 28 February 2028 becomes midnight on the 29th, as 2028 is
    // a leap year.
    WallClock::advance(3600 * 1000);
    QCOMPARE(WallClock::nowUtc(), QDateTime(QDate(2028, 2, 29), QTime(0, 0), Qt::UTC));
}

void TestWallClock::hardDaysInTheirZone_data() {
    QTest::addColumn<HardDay>("day");
    for (const HardDay &day : HardDays::all())
        QTest::newRow(day.name) << day;
}

// The process's zone set at run time is the one local times take: every date test relies on it.
void TestWallClock::hardDaysInTheirZone() {
    QFETCH(HardDay, day);
    QVERIFY(QTimeZone(day.zone).isValid());
    ScopedTimeZone zone(day.zone);
    WallClock::set(day.local(), false);
    const QDateTime inZone = day.inZone();
    QCOMPARE(WallClock::now().date(), inZone.date());
    QCOMPARE(WallClock::now().time(), inZone.time());
    QCOMPARE(WallClock::today(), inZone.date());
    // Where clocks are set back, the same date and time occur twice, and only the offset tells
    // them apart.
    QCOMPARE(WallClock::now().offsetFromUtc(), inZone.offsetFromUtc());
}

TOLVAR_TEST_GUILESS_MAIN(TestWallClock)
#include "tst_WallClock.moc"
