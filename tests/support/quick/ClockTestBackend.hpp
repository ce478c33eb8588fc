#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The application's wall clock for the Qt Quick tests: a test sets the day it is about instead of reading today.
// The QML singleton ClockTest (module "SettingsTest"); the clock returns to the system's when the engine ends.
class ClockTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ClockTest)
    QML_SINGLETON
public:
    static ClockTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~ClockTestBackend() override;

    // Sets the clock to `at` (a JS Date, local time); it stands still unless `running`.
    Q_INVOKABLE void set(const QDateTime &at, bool running = false);
    // Sets the clock to a local date and time given by its fields (month 1-12), which a JS Date cannot name
    // for the hour a summer-time change skips.
    Q_INVOKABLE void setLocal(int year, int month, int day, int hour, int minute, int second = 0, bool running = false);
    Q_INVOKABLE void advance(double msecs);
    Q_INVOKABLE void reset();
    // The clock's current local date-time.
    Q_INVOKABLE [[nodiscard]] QDateTime now() const;
    // Sets the process's time zone (TZ; empty for the one it started with). A test then calls
    // Date.timeZoneUpdated() so that the engine's dates follow.
    Q_INVOKABLE void setZone(const QString &zone);
    // The table of hard days: {name, zone, msecs, year, month (1-12), day, hour, minute} in the row's zone.
    Q_INVOKABLE [[nodiscard]] QVariantList hardDays() const;

private:
    ClockTestBackend();

    bool m_hadZone;
    QByteArray m_startZone;
};
