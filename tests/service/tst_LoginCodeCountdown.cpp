// The wait before a sign-in code may be asked for again: its seconds, its ticks and its end.
#include <QSignalSpy>
#include <QTest>
#include <limits>

#include "service/LoginCodeCountdown.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

class TestLoginCodeCountdown : public QObject {
    Q_OBJECT
private slots:
    void secondsUntil_data();
    void secondsUntil();
    void noWaitEndsAtOnce_data();
    void noWaitEndsAtOnce();
    void ticksUntilItRunsOut();
    void stopEndsTheWait();
};

void TestLoginCodeCountdown::secondsUntil_data() {
    QTest::addColumn<qint64>("left");
    QTest::addColumn<int>("seconds");
    QTest::newRow("1 ms before the deadline") << qint64(1) << 1;
    QTest::newRow("at the deadline") << qint64(0) << 0;
    QTest::newRow("past the deadline") << qint64(-1500) << 0;
    QTest::newRow("just over one second") << qint64(1001) << 2;
    QTest::newRow("beyond the integer range is clamped")
        << qint64(std::numeric_limits<int>::max()) * 1000 + 5000 << std::numeric_limits<int>::max();
}

void TestLoginCodeCountdown::secondsUntil() {
    QFETCH(qint64, left);
    QFETCH(int, seconds);
    const qint64 now = 1'700'000'000'000;
    QCOMPARE(LoginCodeCountdown::secondsUntil(now + left, now), seconds);
}

void TestLoginCodeCountdown::noWaitEndsAtOnce_data() {
    QTest::addColumn<int>("seconds");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -3;
}

void TestLoginCodeCountdown::noWaitEndsAtOnce() {
    QFETCH(int, seconds);
    LoginCodeCountdown countdown(10);
    QSignalSpy changed(&countdown, &LoginCodeCountdown::changed);
    countdown.start(30);
    QVERIFY(countdown.isRunning());
    countdown.start(seconds);
    QVERIFY(!countdown.isRunning());
    QCOMPARE(countdown.seconds(), 0);
    QCOMPARE(changed.count(), 2);
}

void TestLoginCodeCountdown::ticksUntilItRunsOut() {
    LoginCodeCountdown countdown(50);
    QCOMPARE(countdown.seconds(), 0);
    QSignalSpy changed(&countdown, &LoginCodeCountdown::changed);
    countdown.start(1);
    QVERIFY(countdown.isRunning());
    QCOMPARE(countdown.seconds(), 1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(TestWait::until([&] { return !countdown.isRunning(); }, 20000));
    QCOMPARE(countdown.seconds(), 0);
    // It ticked on the way, and the tick that found the wait over announced it too.
    QVERIFY(changed.count() > 2);
}

void TestLoginCodeCountdown::stopEndsTheWait() {
    LoginCodeCountdown countdown(1000);
    countdown.start(60);
    QVERIFY(countdown.seconds() >= 59);
    QSignalSpy changed(&countdown, &LoginCodeCountdown::changed);
    countdown.stop();
    QVERIFY(!countdown.isRunning());
    QCOMPARE(countdown.seconds(), 0);
    QCOMPARE(changed.count(), 1);
}

TOLVAR_TEST_GUILESS_MAIN(TestLoginCodeCountdown)
#include "tst_LoginCodeCountdown.moc"
