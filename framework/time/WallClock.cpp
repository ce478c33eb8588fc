/*
 * Serves the current time from the system clock, or from a single process-wide replacement once
 * set() has stored one. The replacement is a start instant plus, while it runs, the monotonic time
 * elapsed since; the date and seconds functions derive from the same reading. An atomic flag
 * selects the source, so an unset clock is read without taking the mutex.
 */
#include "framework/time/WallClock.hpp"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>

namespace {

// Set: the instant the clock was set to and, when it runs, the monotonic time it was set at.
struct SetClock {
    QMutex mutex;
    std::atomic_bool set = false;
    qint64 at = 0;
    bool running = true;
    QElapsedTimer since;
};

SetClock &setClock() {
    static SetClock clock;
    return clock;
}

} // namespace

qint64 WallClock::msecsSinceEpoch() {
    SetClock &clock = setClock();
    if (!clock.set.load(std::memory_order_acquire))
        return QDateTime::currentMSecsSinceEpoch();
    QMutexLocker lock(&clock.mutex);
    // Set to 1000 and read 250 ms later, a running clock gives 1250 and a stopped one still 1000.
    return clock.running ? clock.at + clock.since.elapsed() : clock.at;
}

qint64 WallClock::secsSinceEpoch() {
    // Integer division drops the fraction: 1999 ms gives 1 s.
    return msecsSinceEpoch() / 1000;
}

QDateTime WallClock::now() {
    if (!isSet())
        return QDateTime::currentDateTime();
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch());
}

QDateTime WallClock::nowUtc() {
    if (!isSet())
        return QDateTime::currentDateTimeUtc();
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch(), Qt::UTC);
}

QDate WallClock::today() {
    return now().date();
}

void WallClock::set(const QDateTime &at, bool running) {
    SetClock &clock = setClock();
    QMutexLocker lock(&clock.mutex);
    if (!at.isValid()) {
        // The other fields keep their old values, which are not used while the flag is false.
        clock.set.store(false, std::memory_order_release);
        return;
    }
    clock.at = at.toMSecsSinceEpoch();
    clock.running = running;
    clock.since.start();
    clock.set.store(true, std::memory_order_release);
}

void WallClock::advance(qint64 msecs) {
    // No lock is held here, since msecsSinceEpoch() and set() each take the non-recursive mutex
    // themselves.
    const qint64 current = msecsSinceEpoch();
    SetClock &clock = setClock();
    // A stopped clock stays stopped: at 1000, advancing by 500 leaves it at 1500.
    const bool running = clock.set.load(std::memory_order_acquire) ? clock.running : true;
    set(QDateTime::fromMSecsSinceEpoch(current + msecs), running);
}

void WallClock::reset() {
    set(QDateTime());
}

bool WallClock::isSet() {
    return setClock().set.load(std::memory_order_acquire);
}
