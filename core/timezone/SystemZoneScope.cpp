#include "core/timezone/SystemZoneScope.hpp"

namespace {
// The zone of the innermost scope alive on this thread.
thread_local const QTimeZone *t_zone = nullptr;
} // namespace

SystemZoneScope::SystemZoneScope()
    : m_outer(t_zone)
    , m_zone(t_zone ? *t_zone : QTimeZone::systemTimeZone()) {
    t_zone = &m_zone;
}

SystemZoneScope::~SystemZoneScope() {
    t_zone = m_outer;
}

QTimeZone SystemZoneScope::zone() {
    return t_zone ? *t_zone : QTimeZone::systemTimeZone();
}
