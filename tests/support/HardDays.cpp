/*
 * Lists critical dates as absolute instants, each built by at() from a wall-clock time and an
 * explicit UTC offset, so the table is the same whatever zone the process is in. ScopedTimeZone
 * changes TZ for the whole process, all threads included, and puts back what it found, so nested
 * ones must end in reverse order.
 */
#include "support/HardDays.hpp"

#include <ctime>

namespace {

// A wall-clock time at its offset from UTC as an instant: the offset says which of a twice-coming hour is meant.
qint64 at(QDate date, QTime time, int offsetSeconds) {
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toMSecsSinceEpoch();
}

constexpr int kHour = 3600;

} // namespace

QList<HardDay> HardDays::all() {
    // Each offset must be the one in force in the row's zone at that moment. Berlin's two 02:30
    // rows are 00:30 and 01:30 UTC. "Etc/GMT+12" has its sign reversed by convention and lies 12
    // hours behind UTC.
    return {
        {"year end 23:59:30", "Europe/Berlin", at({2027, 12, 31}, {23, 59, 30}, kHour)},
        {"new year 00:00:30", "Europe/Berlin", at({2028, 1, 1}, {0, 0, 30}, kHour)},
        {"month end on a Sunday", "UTC", at({2027, 10, 31}, {12, 0}, 0)},
        {"month end on a Wednesday 23:30", "UTC", at({2027, 3, 31}, {23, 30}, 0)},
        {"29 February", "UTC", at({2028, 2, 29}, {12, 0}, 0)},
        {"Berlin after the skipped hour", "Europe/Berlin", at({2027, 3, 28}, {3, 0, 30}, 2 * kHour)},
        {"Berlin 02:30 the first time", "Europe/Berlin", at({2027, 10, 31}, {2, 30}, 2 * kHour)},
        {"Berlin 02:30 the second time", "Europe/Berlin", at({2027, 10, 31}, {2, 30}, kHour)},
        {"New York after the skipped hour", "America/New_York", at({2027, 3, 14}, {3, 0, 30}, -4 * kHour)},
        {"New York 01:30 the second time", "America/New_York", at({2027, 11, 7}, {1, 30}, -5 * kHour)},
        {"St John's half-hour zone 23:45", "America/St_Johns", at({2027, 6, 16}, {23, 45}, -(2 * kHour + kHour / 2))},
        {"Kiritimati UTC+14 on 1 January", "Pacific/Kiritimati", at({2028, 1, 1}, {0, 30}, 14 * kHour)},
        {"UTC-12 on 31 December 23:30", "Etc/GMT+12", at({2027, 12, 31}, {23, 30}, -12 * kHour)},
    };
}

ScopedTimeZone::ScopedTimeZone(const QByteArray &zone)
    : m_hadZone(qEnvironmentVariableIsSet("TZ"))
    , m_previous(qgetenv("TZ")) {
    qputenv("TZ", zone);
    // The C library keeps the zone it has read, so it must be told to read TZ again.
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (m_hadZone)
        qputenv("TZ", m_previous);
    else
        qunsetenv("TZ");
    tzset();
}
