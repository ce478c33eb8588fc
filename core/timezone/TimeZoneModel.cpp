/*
 * Answers each question about one time zone directly from the stored QTimeZone; the two offsets
 * also take the current instant from WallClock.
 */
#include "core/timezone/TimeZoneModel.hpp"
#include "framework/time/WallClock.hpp"

#include <QDateTime>
#include <QLocale>
#include <QQmlEngine>

TimeZoneModel::TimeZoneModel(const QTimeZone &timeZone, QObject *parent)
    : QObject(parent)
    , m_timeZone(timeZone) {
    // QML may otherwise take ownership of a parentless object returned by an invokable and delete
    // it while C++ still uses it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

TimeZoneModel::~TimeZoneModel() = default;

int TimeZoneModel::getOffsetFromUtc() const {
    return m_timeZone.offsetFromUtc(WallClock::now());
}

int TimeZoneModel::getStandardTimeOffset() const {
    return m_timeZone.standardTimeOffset(WallClock::now());
}

QString TimeZoneModel::getCountryName() const {
    return QLocale::territoryToString(m_timeZone.territory());
}

QString TimeZoneModel::getDisplayName() const {
    return m_timeZone.displayName(QTimeZone::GenericTime, QTimeZone::LongName);
}
