#pragma once

#include <QTimeZone>

// While a scope lives, the system time zone read on its thread (`SystemZoneScope::zone()`) is the one read when the
// scope began: a rebuild that makes many meeting objects asks the system once, not once for each (each reading looks
// at the zone files again). Scopes nest; outside any, every reading asks the system.
class SystemZoneScope {
public:
    SystemZoneScope();
    ~SystemZoneScope();
    SystemZoneScope(const SystemZoneScope &) = delete;
    SystemZoneScope &operator=(const SystemZoneScope &) = delete;

    [[nodiscard]] static QTimeZone zone();

private:
    const QTimeZone *m_outer;
    QTimeZone m_zone;
};
