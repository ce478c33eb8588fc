#include "support/quick/ClockTestBackend.hpp"

#include "framework/time/WallClock.hpp"

ClockTestBackend *ClockTestBackend::create(QQmlEngine *, QJSEngine *) {
    return new ClockTestBackend();
}

ClockTestBackend::~ClockTestBackend() {
    WallClock::reset();
}

void ClockTestBackend::set(const QDateTime &at, bool running) {
    WallClock::set(at, running);
}

void ClockTestBackend::setLocal(int year, int month, int day, int hour, int minute, int second, bool running) {
    WallClock::set(QDateTime(QDate(year, month, day), QTime(hour, minute, second)), running);
}

void ClockTestBackend::advance(double msecs) {
    WallClock::advance(qint64(msecs));
}

void ClockTestBackend::reset() {
    WallClock::reset();
}

QDateTime ClockTestBackend::now() const {
    return WallClock::now();
}
