// Date, time and duration texts of Utils.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>

#include "framework/time/WallClock.hpp"
#include "framework/utils/Utils.hpp"

namespace {

constexpr int kSecondsPerDay = 86400;

// A plural text whose "%1" is filled with the count.
QString pluralText(const char *id, int count) {
    // The count passed to tr picks the plural form, but Qt fills in just "%n" by itself, so "%1"
    // is replaced here.
    return Utils::tr(id, nullptr, count).replace(QLatin1String("%1"), QString::number(count));
}

} // namespace

// Swaps the time zone for the fixed offset that holds at that instant. The clock fields stay the
// same: 14:00 in a zone two hours ahead of UTC is still 14:00, now with a plain +02:00. An invalid
// date comes back unchanged.
QDateTime Utils::toOwnOffset(const QDateTime &date) {
    if (!date.isValid())
        return date;
    return date.toOffsetFromUtc(date.offsetFromUtc());
}

// Joins a day part and a time part, as in "today | 14:05". Without includeTime the day part is
// returned alone, even for today with includeDateIfToday off; with the time included, that flag
// reduces today to "14:05". An invalid date gives an empty text.
QString Utils::formatDate(const QDateTime &date, bool includeTime, bool includeDateIfToday, const QString &format) {
    if (!date.isValid())
        return {};
    const QDateTime own = toOwnOffset(date);
    const QDate today = WallClock::today();
    const bool isToday = own.date() == today;
    QString dayPart;
    if (isToday) {
        dayPart = tr("today");
    } else if (own.date() == today.addDays(-1)) {
        dayPart = tr("yesterday");
    } else {
        QString pattern = format;
        if (pattern.isEmpty()) {
            // The current year is read in the date's own time zone, since around New Year the year
            // elsewhere can differ. The year is written out just when it is not the current one.
            const int currentYear = WallClock::now().toTimeZone(date.timeZone()).date().year();
            pattern = own.date().year() == currentYear ? QStringLiteral("dd MMMM") : QStringLiteral("dd MMMM yyyy");
        }
        dayPart = QLocale().toString(own.date(), pattern);
    }
    if (!includeTime)
        return dayPart;
    const QString timePart = own.toString(QStringLiteral("hh:mm"));
    if (!includeDateIfToday && isToday)
        return timePart;
    return dayPart + QLatin1String(" | ") + timePart;
}

// Uses the largest unit that fits, rounded down: 90 seconds read as "1 m" and 3599 seconds as "59
// m". From one to seven full days the weekday is shown, and from eight full days on the date.
QString Utils::formatDateElapsedTime(const QDateTime &date) {
    if (!date.isValid())
        return {};
    // A date in the future reads as just now.
    const qint64 s = std::max<qint64>(0, date.secsTo(WallClock::now()));
    const qint64 d = s / kSecondsPerDay;
    if (d > 7)
        return formatDate(date, false);
    if (d > 0) {
        // The weekday is taken in the C locale because its English name is the translation key,
        // which must not change with the user's language.
        const QByteArray weekday = QLocale::c().toString(toOwnOffset(date), QStringLiteral("dddd")).toUtf8();
        return QCoreApplication::translate("Utils", weekday.constData());
    }
    const qint64 h = s / 3600;
    if (h > 0)
        return QString::number(h) + QLatin1String(" h");
    const qint64 m = (s - h * 3600) / 60;
    if (m > 0)
        return QString::number(m) + QLatin1String(" m");
    return QString::number(s - m * 60) + QLatin1String(" s");
}

// Tries the units from the largest down and shows the first that fits at least once, dropping the
// rest. A year counts as 360 days and a month as 30, so 29 days read as 4 weeks and 10 days as 1
// week. Negative input counts as 0.
QString Utils::formatElapsedTime(int seconds, bool dotsSeparator) {
    const int s = std::max(0, seconds);
    if (s / 31104000 > 0)
        return pluralText("number_of_years", s / 31104000);
    if (s / 2592000 > 0)
        return pluralText("number_of_month", s / 2592000);
    if (s / 604800 > 0)
        return pluralText("number_of_weeks", s / 604800);
    if (s / kSecondsPerDay > 0)
        return pluralText("number_of_days", s / kSecondsPerDay);

    // Less than a day is left here. 3725 seconds split into 1, 2 and 5, giving "01:02:05" with
    // dots or "1h 2min 5s" without. Zero hours are dropped in both forms, zero minutes just in the
    // second, so 3600 seconds without dots read "1h 0s".
    const int h = s / 3600;
    const int m = (s - 3600 * h) / 60;
    const int r = s - 3600 * h - 60 * m;
    if (dotsSeparator) {
        const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
        const QString tail = twoDigits(m) + QLatin1Char(':') + twoDigits(r);
        return h != 0 ? twoDigits(h) + QLatin1Char(':') + tail : tail;
    }
    QString text;
    if (h != 0)
        text += QString::number(h) + QLatin1String("h ");
    if (m != 0)
        text += QString::number(m) + QLatin1String("min ");
    return text + QString::number(r) + QLatin1Char('s');
}

QString Utils::formatDuration(int durationMs) {
    // A length of time, so whole days count from the duration itself and not from the calendar.
    const qint64 ms = std::max(0, durationMs);
    const qint64 days = ms / (qint64(kSecondsPerDay) * 1000);
    // The remainder is dropped: 25 hours read as one day.
    if (days > 0)
        return tr("duration_number_of_days", nullptr, int(days));
    // Less than a day is left, so adding to midnight cannot wrap round. 65000 ms give "01:05" and
    // 3600000 ms give "01:00:00".
    const QTime time = QTime(0, 0).addMSecs(int(ms));
    return time.toString(time.hour() == 0 ? QStringLiteral("mm:ss") : QStringLiteral("hh:mm:ss"));
}

QString Utils::formatTime(const QDateTime &date) {
    return date.toString(QStringLiteral("hh:mm"));
}

// The listed durations are shown in their natural unit; other values stay in seconds, so 120 is
// shown as 120 seconds and not as two minutes.
QString Utils::getEphemeralFormatedTime(int selectedTime) {
    switch (selectedTime) {
    case 60:
        return pluralText("nMinute", 1);
    case 3600:
        return pluralText("nHour", 1);
    case 86400:
        return pluralText("nDay", 1);
    case 259200:
        return pluralText("nDay", 3);
    case 604800:
        return pluralText("nWeek", 1);
    default:
        return pluralText("nSeconds", selectedTime);
    }
}

// An empty format falls back to a pattern with the year, while the QDate overload falls back to
// one without it. Day and month names follow the default locale.
QString Utils::toDateString(const QDateTime &date, const QString &format) {
    return QLocale().toString(date, format.isEmpty() ? QStringLiteral("ddd d MMMM yyyy") : format);
}

QString Utils::toDateString(const QDate &date, const QString &format) {
    return QLocale().toString(date, format.isEmpty() ? QStringLiteral("ddd d, MMMM") : format);
}

QString Utils::toDateDayString(const QDateTime &date) {
    return QLocale().toString(date, QStringLiteral("d"));
}

QString Utils::toDateHourString(const QDateTime &date) {
    return QLocale().toString(date, QStringLiteral("hh:mm"));
}

QString Utils::toDateDayNameString(const QDateTime &date) {
    return QLocale().toString(date, QStringLiteral("ddd"));
}

QString Utils::toDateMonthString(const QDateTime &date) {
    return QLocale().toString(date, QStringLiteral("MMMM"));
}

QString Utils::toDateMonthAndYearString(const QDateTime &date) {
    return QLocale().toString(date, QStringLiteral("MMMM yyyy"));
}

// For a date of the current day the given format is ignored and just the time is shown, with
// seconds.
QString Utils::toDateTimeString(const QDateTime &date, const QString &format) {
    const QDateTime own = toOwnOffset(date);
    return own.toString(isCurrentDay(date) ? QStringLiteral("hh:mm:ss") : format);
}

QString Utils::toTimeString(const QDateTime &date, const QString &format) {
    return toOwnOffset(date).toString(format);
}

bool Utils::isCurrentDay(const QDateTime &date) {
    if (!date.isValid())
        return false;
    // The present moment is moved to the date's time zone, so both days are read from one
    // calendar. What counts is the calendar day, not a span of 24 hours: 23:30 yesterday is not
    // today at 00:10.
    const QDateTime now = WallClock::now().toTimeZone(date.timeZone());
    return date.date().day() == now.date().day() && date.daysTo(now) == 0;
}

bool Utils::isCurrentDay(const QDate &date) {
    return date == WallClock::today();
}

bool Utils::isCurrentMonth(const QDate &date) {
    const QDate today = WallClock::today();
    // The year is compared too, so the same month of another year does not match.
    return date.month() == today.month() && date.year() == today.year();
}

bool Utils::isCurrentYear(const QDate &date) {
    return date.year() == WallClock::today().year();
}

bool Utils::datesAreEqual(const QDate &a, const QDate &b) {
    return a == b;
}

bool Utils::dateIsInMonth(const QDate &a, int month, int year) {
    return a.month() == month && a.year() == year;
}

bool Utils::dateIsInMonth(const QDateTime &a, int month, int year) {
    // The month is judged in local time: 23:30 UTC on 31 January already belongs to February one
    // hour east of UTC.
    return a.isValid() && dateIsInMonth(a.toLocalTime().date(), month, year);
}

bool Utils::datesAreEqual(const QDateTime &a, const QDateTime &b) {
    // Compares local calendar days and ignores the time of day. Two invalid values are not equal
    // here, whereas two null QDate values are equal in the other overload.
    return a.isValid() && b.isValid() && a.toLocalTime().date() == b.toLocalTime().date();
}

bool Utils::isCurrentMonth(const QDateTime &date) {
    return date.isValid() && isCurrentMonth(date.toLocalTime().date());
}

QDateTime Utils::createDateTime(const QDateTime &date, int hour, int min) {
    // Keeps the local day of the date and replaces its time. An hour or minute out of range makes
    // an invalid QTime, which QDateTime turns into midnight.
    return date.isValid() ? QDateTime(date.toLocalTime().date(), QTime(hour, min, 0, 0)) : QDateTime();
}

bool Utils::isCurrentYear(const QDateTime &date) {
    return date.isValid() && isCurrentYear(date.toLocalTime().date());
}

QDateTime Utils::createDateTime(const QDate &date, int hour, int min, const QTimeZone &timeZone) {
    return QDateTime(date, QTime(hour, min, 0, 0), timeZone);
}

QDateTime Utils::getCurrentDateTimeLocal() {
    return WallClock::now();
}

QDateTime Utils::getCurrentDateTimeUtc() {
    return WallClock::nowUtc();
}

double Utils::nowMsecs() {
    // A double holds whole numbers exactly up to 2^53, so milliseconds since the epoch lose
    // nothing.
    return double(WallClock::msecsSinceEpoch());
}

double Utils::elapsedMsecs() {
    // The timer starts on the first call, so that call returns about 0 and later ones the time
    // since then. Use it for differences, not as a time of day.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(started.elapsed());
}

int Utils::getYear(const QDate &date) {
    return date.year();
}

// Both texts get the same default date, so an end before the start gives a negative number:
// "23:00" to "01:00" is -79200. A text that does not parse gives 0, the same as equal times.
int Utils::secsTo(const QString &start, const QString &end) {
    const QDateTime from = QDateTime::fromString(start, QStringLiteral("hh:mm"));
    const QDateTime to = QDateTime::fromString(end, QStringLiteral("hh:mm"));
    if (!from.isValid() || !to.isValid())
        return 0;
    return int(from.secsTo(to));
}

QDateTime Utils::addSecs(const QDateTime &date, int secs) {
    return date.addSecs(secs);
}

QDateTime Utils::addYears(const QDateTime &date, int years) {
    // 29 February moved to a year without that day becomes 28 February.
    return date.addYears(years);
}

int Utils::timeOffset(const QTime &start, const QTime &end) {
    return start.secsTo(end);
}

int Utils::timeOffset(const QDateTime &start, const QDateTime &end) {
    // The result is an int, which covers about 68 years in either direction.
    return int(start.secsTo(end));
}

int Utils::daysOffset(const QDateTime &start, const QDateTime &end) {
    // Counts changes of calendar day, not full 24 hours: from 23:59 to 00:01 the next day is 1.
    return int(start.daysTo(end));
}
