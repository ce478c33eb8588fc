/*
 * Forwards QML calls to the static WallClock and switches the process's TZ variable. Both are
 * shared by the whole process, so a change outlasts the test that made it until it is undone or
 * this object is destroyed. The constructor records the initial TZ for that purpose.
 */
#include "support/quick/ClockTestBackend.hpp"

#include "framework/time/WallClock.hpp"
#include "support/HardDays.hpp"

#include <ctime>

ClockTestBackend *ClockTestBackend::create(QQmlEngine *, QJSEngine *) {
    return new ClockTestBackend();
}

// qgetenv() returns an empty array both for an unset and for an empty TZ, so the flag tells
// setZone() which of the two to restore.
ClockTestBackend::ClockTestBackend()
    : m_hadZone(qEnvironmentVariableIsSet("TZ"))
    , m_startZone(qgetenv("TZ")) {}

ClockTestBackend::~ClockTestBackend() {
    WallClock::reset();
    setZone(QString());
}

void ClockTestBackend::set(const QDateTime &at, bool running) {
    WallClock::set(at, running);
}

void ClockTestBackend::setLocal(int year, int month, int day, int hour, int minute, int second, bool running) {
    // The fields are read in the process's current zone, so a test that needs another one calls
    // setZone() first.
    WallClock::set(QDateTime(QDate(year, month, day), QTime(hour, minute, second)), running);
}

void ClockTestBackend::advance(double msecs) {
    // The fraction is cut off: 1500.9 advances by 1500 ms.
    WallClock::advance(qint64(msecs));
}

void ClockTestBackend::reset() {
    WallClock::reset();
}

QDateTime ClockTestBackend::now() const {
    return WallClock::now();
}

void ClockTestBackend::setZone(const QString &zone) {
    if (!zone.isEmpty())
        qputenv("TZ", zone.toUtf8());
    else if (m_hadZone)
        qputenv("TZ", m_startZone);
    else
        qunsetenv("TZ");
    // Makes the C library read TZ again; otherwise its local time conversions could keep using the
    // previous zone.
    tzset();
}

QVariantList ClockTestBackend::hardDays() const {
    QVariantList rows;
    for (const HardDay &day : HardDays::all()) {
        const QDateTime local = day.inZone();
        // The month counts from 1, as setLocal() takes it, while a JS Date counts from 0: March is
        // 3 here and 2 there.
        rows << QVariantMap{{QStringLiteral("name"), QString::fromLatin1(day.name)},
                            {QStringLiteral("zone"), QString::fromLatin1(day.zone)},
                            {QStringLiteral("msecs"), double(day.msecs)},
                            {QStringLiteral("year"), local.date().year()},
                            {QStringLiteral("month"), local.date().month()},
                            {QStringLiteral("day"), local.date().day()},
                            {QStringLiteral("hour"), local.time().hour()},
                            {QStringLiteral("minute"), local.time().minute()}};
    }
    return rows;
}
