#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTimeZone>

// The instants at which dates change in the ways that break date code: a year's and a month's end, a leap day,
// both summer-time changes in Europe and America (the hour that does not exist and the hour that comes twice), a
// half-hour zone and the zones furthest from UTC. Tests of date-dependent code take their rows from here, set
// the process's zone with ScopedTimeZone and the application's clock to the instant, and state what they expect.
struct HardDay {
    const char *name;
    QByteArray zone;
    // The instant, as milliseconds since the epoch.
    qint64 msecs;

    // The instant as the local time of the process once its zone is set.
    [[nodiscard]] QDateTime local() const { return QDateTime::fromMSecsSinceEpoch(msecs); }
    // The instant in its zone, whatever the process's.
    [[nodiscard]] QDateTime inZone() const { return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone(zone)); }
};
Q_DECLARE_METATYPE(HardDay)

namespace HardDays {
// Every row, in a fixed order.
[[nodiscard]] QList<HardDay> all();
} // namespace HardDays

// Sets the process's time zone (TZ) for its life; the previous one comes back after it.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray &zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool m_hadZone;
    QByteArray m_previous;
};
