#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>

// Waiting for a condition in the test's thread. QtTest 6.4 sleeps 10 ms between its rounds of events (qWait, qWaitFor
// and the QTRY_ macros), so a local server run by the test's thread answers each step of an exchange (a connection,
// a proxy's tunnel, each leg of a TLS handshake, the request) up to 10 ms late, and an HTTPS request costs about
// 100 ms. Here the thread blocks in its event loop instead: it wakes on the first event (a socket, a queued call, a
// timer) and checks the condition again, and at least every few milliseconds for conditions that change without an
// event of this thread.
namespace TestWait {

// Processes the events of the calling thread for at most `ms` milliseconds, returning after the first round that
// handled an event; objects deleted later by then are deleted, as QTest::qWait does.
void next(int ms);

// Waits until `condition` holds or `timeoutMs` passed; the condition's last value.
template <typename Condition>
[[nodiscard]] bool until(Condition condition, int timeoutMs = 5000) {
    if (condition())
        return true;
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    do {
        next(int(qMax<qint64>(1, deadline.remainingTime())));
        if (condition())
            return true;
    } while (!deadline.hasExpired());
    return condition();
}

} // namespace TestWait

// QtTest's QTRY_ macros wait through TestWait::next; the loop counts the time that really passed, so QtTest's step
// is not used.
#undef QTRY_LOOP_IMPL
#define QTRY_LOOP_IMPL(expr, timeoutValue, step)                                                                      \
    static_cast<void>(step);                                                                                           \
    if (!(expr)) {                                                                                                     \
        QTest::qWait(0);                                                                                               \
    }                                                                                                                  \
    int qt_test_i = 0;                                                                                                 \
    for (const QElapsedTimer qt_test_clock = [] {                                                                     \
             QElapsedTimer clock;                                                                                      \
             clock.start();                                                                                            \
             return clock;                                                                                             \
         }();                                                                                                          \
         qt_test_i < (timeoutValue) && !(QTest::runningTest() && QTest::currentTestFailed()) && !(expr);             \
         qt_test_i = int(qt_test_clock.elapsed())) {                                                                   \
        TestWait::next(qMax(1, (timeoutValue) - qt_test_i));                                                          \
    }
