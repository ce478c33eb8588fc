/*
 * Wraps a QTimeZone in a QObject, so that list rows can hand zones to QML as read-only properties
 * and C++ can compare the zone itself.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QTimeZone>

// One time zone for QML; every value is read anew, so the offsets follow the current date.
class TimeZoneModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QTimeZone timezone READ getTimeZone CONSTANT)
    Q_PROPERTY(int offsetFromUtc READ getOffsetFromUtc CONSTANT)
    Q_PROPERTY(int standardTimeOffset READ getStandardTimeOffset CONSTANT)
    Q_PROPERTY(QString countryName READ getCountryName CONSTANT)
    Q_PROPERTY(QString displayName READ getDisplayName CONSTANT)
public:
    explicit TimeZoneModel(const QTimeZone &timeZone, QObject *parent = nullptr);
    ~TimeZoneModel() override;

    [[nodiscard]] QTimeZone getTimeZone() const { return m_timeZone; }
    // Seconds east of UTC, daylight saving included.
    [[nodiscard]] int getOffsetFromUtc() const;
    // Seconds east of UTC without daylight saving: New York gives -18000 in summer too.
    [[nodiscard]] int getStandardTimeOffset() const;
    [[nodiscard]] QString getCountryName() const;
    [[nodiscard]] QString getDisplayName() const;

private:
    QTimeZone m_timeZone;
};
