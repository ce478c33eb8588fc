#pragma once

#include <QDate>
#include <QDateTime>

// The one source of the current date and time for what the application shows or decides: day, week and month
// headers, "today" and "yesterday", relative times, meeting states, expiry checks. It reads the system's clock
// unless a test set it, so that a test states the day it is about. Durations are measured on a monotonic clock
// (QElapsedTimer, QDeadlineTimer), never on this one.
class WallClock {
public:
    [[nodiscard]] static QDateTime now();
    [[nodiscard]] static QDateTime nowUtc();
    [[nodiscard]] static QDate today();
    [[nodiscard]] static qint64 msecsSinceEpoch();
    [[nodiscard]] static qint64 secsSinceEpoch();

    // Sets the clock to `at`; it then runs on from there at the monotonic clock's pace, or stands still when
    // `running` is false. An invalid date-time gives the system's clock back.
    static void set(const QDateTime &at, bool running = true);
    // Moves a set clock by `msecs` (a clock that is not set is set to the system's time first).
    static void advance(qint64 msecs);
    static void reset();
    [[nodiscard]] static bool isSet();
};
