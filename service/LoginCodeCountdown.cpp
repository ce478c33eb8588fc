/*
 * Measures a wait against a stored wall-clock deadline instead of counting ticks, so late or
 * missed ticks do not lengthen it. The timer only prompts listeners to read seconds() again.
 */
#include "service/LoginCodeCountdown.hpp"
#include "framework/time/WallClock.hpp"

#include <QDateTime>
#include <algorithm>
#include <limits>

LoginCodeCountdown::LoginCodeCountdown(int tickMs, QObject *parent)
    : QObject(parent) {
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &LoginCodeCountdown::onTick);
}

int LoginCodeCountdown::secondsUntil(qint64 deadlineMs, qint64 nowMs) {
    // Adding 999 rounds up: 1 ms left gives 1000 / 1000 = 1, 1500 ms gives 2, and exactly 0 gives
    // 0.
    const qint64 seconds = (deadlineMs - nowMs + 999) / 1000;
    return seconds > 0 ? int(std::min<qint64>(seconds, std::numeric_limits<int>::max())) : 0;
}

void LoginCodeCountdown::start(int seconds) {
    m_deadline = WallClock::msecsSinceEpoch() + qint64(seconds) * 1000;
    if (seconds <= 0)
        m_timer.stop();
    else
        m_timer.start();
    emit changed();
}

void LoginCodeCountdown::stop() {
    m_deadline = WallClock::msecsSinceEpoch();
    m_timer.stop();
    emit changed();
}

int LoginCodeCountdown::seconds() const {
    return secondsUntil(m_deadline, WallClock::msecsSinceEpoch());
}

void LoginCodeCountdown::onTick() {
    if (seconds() == 0)
        m_timer.stop();
    emit changed();
}
