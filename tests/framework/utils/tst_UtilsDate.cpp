/*
 * Checks how dates, times and durations turn into text, together with the calendar tests and
 * arithmetic around them. The expected texts rest on three things that initTestCase fixes before
 * any other slot runs: the default locale, the English catalogue and a wall clock stopped at ten
 * in the morning. Dates meant as today or as some time ago are built from WallClock and not from
 * the system clock, so the tables hold on whichever day the tests run. onHardDays then repeats the
 * day checks with the clock and the time zone moved for each row.
 */
#include <QLocale>
#include <QTest>
#include <QTimeZone>
#include <QTranslator>

#include "framework/time/WallClock.hpp"
#include "framework/utils/Utils.hpp"
#include "support/HardDays.hpp"
#include "support/TestRunner.hpp"

class TestUtilsDate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void elapsedTime_data();
    void elapsedTime();
    void duration_data();
    void duration();
    void ephemeral_data();
    void ephemeral();
    void formatDate_data();
    void formatDate();
    void dateElapsedTime_data();
    void dateElapsedTime();
    void dateTimeString_data();
    void dateTimeString();
    void dayTests();
    // QtTest runs slots in the order they are declared, and this one moves the shared clock. Slots
    // declared after it can't count on the day set in initTestCase; timeArithmetic works with
    // fixed dates only.
    void onHardDays_data();
    void onHardDays();
    void timeArithmetic();

private:
    // Stays a member because the application points to it for as long as it is installed.
    QTranslator m_translator;
};

void TestUtilsDate::initTestCase() {
    // A default-constructed QLocale copies this default. Without it, the month names that
    // onHardDays expects would follow the language of the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    // An ordinary Wednesday, standing still.
    WallClock::set(QDateTime(QDate(2027, 6, 16), QTime(10, 0)), false);
}

// With dots, the hours field appears only from one hour on: 65 is 1 * 60 + 5 and reads 01:05,
// while 3725 is 3600 + 2 * 60 + 5 and reads 01:02:05. Without dots, a zero minute count is left
// out but zero seconds are kept, so 3600 reads "1h 0s".
void TestUtilsDate::elapsedTime_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("dots");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0 << true << "00:00";
    QTest::newRow("under a minute") << 59 << true << "00:59";
    QTest::newRow("minutes and seconds") << 65 << true << "01:05";
    QTest::newRow("hours") << 3725 << true << "01:02:05";
    QTest::newRow("hours above nine") << 36000 << true << "10:00:00";
    QTest::newRow("under a minute without dots") << 59 << false << "59s";
    QTest::newRow("minutes without dots") << 65 << false << "1min 5s";
    QTest::newRow("whole hour without dots") << 3600 << false << "1h 0s";
    QTest::newRow("one day") << 86400 << true << "one day";
    QTest::newRow("two days") << 2 * 86400 << true << "2 days";
    QTest::newRow("one week") << 7 * 86400 << false << "one week";
    // Calendar lengths play no part from here on. 60 days read as 2 months and 360 as a year,
    // which fits months of 30 days and twelve of them to a year.
    QTest::newRow("two months") << 60 * 86400 << true << "2 months";
    QTest::newRow("a year is 360 days") << 360 * 86400 << true << "one year";
    QTest::newRow("negative reads as zero") << -5 << true << "00:00";
}

void TestUtilsDate::elapsedTime() {
    QFETCH(int, seconds);
    QFETCH(bool, dots);
    QFETCH(QString, expected);
    QCOMPARE(Utils::formatElapsedTime(seconds, dots), expected);
}

void TestUtilsDate::duration_data() {
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0 << "00:00";
    QTest::newRow("minute and a half") << 90000 << "01:30";
    // The input is in milliseconds: 3723000 / 1000 is 3723 seconds, which is 3600 + 2 * 60 + 3.
    QTest::newRow("over an hour") << 3723000 << "01:02:03";
    QTest::newRow("just under a day") << 86399000 << "23:59:59";
    QTest::newRow("one day is a length, not tomorrow") << 86400000 << "1 day";
    // From one day on only whole days are shown, so the extra five seconds vanish. The column is
    // an int, which holds no more than about 24 days in milliseconds.
    QTest::newRow("several days") << 3 * 86400000 + 5000 << "3 days";
    QTest::newRow("negative reads as zero") << -1000 << "00:00";
}

void TestUtilsDate::duration() {
    QFETCH(int, milliseconds);
    QFETCH(QString, expected);
    QCOMPARE(Utils::formatDuration(milliseconds), expected);
}

void TestUtilsDate::ephemeral_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("minute") << 60 << "1 minute";
    QTest::newRow("hour") << 3600 << "1 hour";
    QTest::newRow("day") << 86400 << "1 day";
    QTest::newRow("three days") << 259200 << "3 days";
    QTest::newRow("week") << 604800 << "1 week";
    // Only certain exact lengths get a larger unit. 120 seconds would be two minutes, yet they
    // stay in seconds, while 259200, which is 3 * 86400, reads as days.
    QTest::newRow("other value in seconds") << 120 << "120 seconds";
    QTest::newRow("one second") << 1 << "1 second";
}

void TestUtilsDate::ephemeral() {
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    QCOMPARE(Utils::getEphemeralFormatedTime(seconds), expected);
}

void TestUtilsDate::formatDate_data() {
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<bool>("includeTime");
    QTest::addColumn<bool>("includeDateIfToday");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // The _data functions run after initTestCase, so this is already the fixed day and not the
    // machine's.
    const QDate today = WallClock::today();
    const QDateTime todayAt = QDateTime(today, QTime(14, 5));
    const QDateTime yesterdayAt = QDateTime(today.addDays(-1), QTime(9, 30));
    // 23:30 at five hours ahead of UTC is 18:30 UTC. Converted to a machine at UTC+8 it would read
    // 02:30 on 13 March, so the expected text holds only if the date keeps its own offset.
    const QDateTime older = QDateTime(QDate(2001, 3, 12), QTime(23, 30), QTimeZone(5 * 3600));
    QTest::newRow("invalid") << QDateTime() << true << true << QString() << QString();
    QTest::newRow("today with time") << todayAt << true << true << QString() << "Today | 14:05";
    QTest::newRow("today, time only") << todayAt << true << false << QString() << "14:05";
    QTest::newRow("today without time") << todayAt << false << true << QString() << "Today";
    // includeDateIfToday is false here as well, yet the day stays in the text: the flag drops the
    // date for today only.
    QTest::newRow("yesterday with time") << yesterdayAt << true << false << QString() << "Yesterday | 09:30";
    QTest::newRow("other year at its own offset") << older << true << true << QString() << "12 March 2001 | 23:30";
    QTest::newRow("given format") << older << false << true << "yyyy-MM-dd"
                                  << "2001-03-12";
}

void TestUtilsDate::formatDate() {
    QFETCH(QDateTime, date);
    QFETCH(bool, includeTime);
    QFETCH(bool, includeDateIfToday);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(Utils::formatDate(date, includeTime, includeDateIfToday, format), expected);
}

void TestUtilsDate::dateElapsedTime_data() {
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("expected");
    QTest::newRow("seconds") << qint64(40) << "40 s";
    // Units are whole and rounded down: 12 * 60 + 5 is 725 seconds and reads "12 m". Only the
    // largest unit is shown.
    QTest::newRow("minutes") << qint64(12 * 60 + 5) << "12 m";
    QTest::newRow("hours") << qint64(3 * 3600 + 10) << "3 h";
    QTest::newRow("in the future") << qint64(-100) << "0 s";
}

void TestUtilsDate::dateElapsedTime() {
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, expected);
    // The clock stands still, so no second can slip in between building the date and formatting
    // it, and 40 stays 40.
    QCOMPARE(Utils::formatDateElapsedTime(WallClock::now().addSecs(-secondsAgo)), expected);
    // Days within a week read as the weekday, older dates as the day.
    const QDateTime twoDaysAgo = WallClock::now().addDays(-2);
    // Two days before the fixed Wednesday is a Monday. The C locale supplies the English weekday
    // name whatever the default locale is.
    QCOMPARE(Utils::formatDateElapsedTime(twoDaysAgo), QLocale::c().toString(twoDaysAgo, QStringLiteral("dddd")));
    const QDateTime tenDaysAgo = WallClock::now().addDays(-10);
    QCOMPARE(Utils::formatDateElapsedTime(tenDaysAgo), Utils::formatDate(tenDaysAgo, false));
}

void TestUtilsDate::dateTimeString_data() {
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("expected");
    // The expected text repeats the date's own wall time. In UTC the same moment would read
    // 10:04:05.
    const QDateTime older(QDate(2020, 1, 2), QTime(3, 4, 5), QTimeZone(-7 * 3600));
    QTest::newRow("other day with the default pattern at its own offset") << older << "2020/01/02 03:04:05";
    QTest::newRow("today as time only") << QDateTime(WallClock::today(), QTime(8, 9, 10)) << "08:09:10";
}

void TestUtilsDate::dateTimeString() {
    QFETCH(QDateTime, date);
    QFETCH(QString, expected);
    QCOMPARE(Utils::toDateTimeString(date), expected);
    // Unlike the text above, this one leaves the day out in both rows and still follows the date's
    // own offset.
    QCOMPARE(Utils::toTimeString(date), date.time().toString(QStringLiteral("hh:mm:ss")));
}

void TestUtilsDate::dayTests() {
    const QDate today = WallClock::today();
    QVERIFY(Utils::isCurrentDay(WallClock::now()));
    QVERIFY(!Utils::isCurrentDay(WallClock::now().addDays(-1)));
    // An invalid date counts as no day at all, and so not as today.
    QVERIFY(!Utils::isCurrentDay(QDateTime()));
    QVERIFY(Utils::isCurrentDay(today));
    QVERIFY(Utils::isCurrentMonth(today));
    // The month number is the same a year earlier, so the year has to be compared as well. The
    // February check below with 2021 tests the same rule.
    QVERIFY(!Utils::isCurrentMonth(today.addYears(-1)));
    QVERIFY(Utils::isCurrentYear(today));
    QVERIFY(Utils::datesAreEqual(QDate(2020, 2, 29), QDate(2020, 2, 29)));
    QVERIFY(Utils::dateIsInMonth(QDate(2020, 2, 29), 2, 2020));
    QVERIFY(!Utils::dateIsInMonth(QDate(2020, 2, 29), 2, 2021));
    // The overload decides the layout: a QDate reads without its year and with a comma, a
    // QDateTime with the year and no comma.
    QCOMPARE(Utils::toDateString(QDate(2021, 6, 7)), QStringLiteral("Mon 7, June"));
    QCOMPARE(Utils::toDateString(QDateTime(QDate(2021, 6, 7), QTime(1, 0))), QStringLiteral("Mon 7 June 2021"));
}

void TestUtilsDate::timeArithmetic() {
    QCOMPARE(Utils::secsTo(QStringLiteral("10:00"), QStringLiteral("11:30")), 5400);
    QCOMPARE(Utils::secsTo(QStringLiteral("11:30"), QStringLiteral("10:00")), -5400);
    // "10h" can't be read as a time, and the result is then 0. A caller can't tell this from two
    // equal times.
    QCOMPARE(Utils::secsTo(QStringLiteral("10h"), QStringLiteral("11:30")), 0);
    const QTimeZone zone(3600);
    const QDateTime created = Utils::createDateTime(QDate(2024, 5, 6), 9, 30, zone);
    QCOMPARE(created, QDateTime(QDate(2024, 5, 6), QTime(9, 30), zone));
    QCOMPARE(Utils::timeOffset(created, Utils::addSecs(created, 90)), 90);
    // The offset is the second argument minus the first, so going from 01:00 back to 00:59 gives
    // -60.
    QCOMPARE(Utils::timeOffset(QTime(1, 0), QTime(0, 59)), -60);
    // The leap day of 2024 lies before 6 May, so the year up to 6 May 2025 has 365 days and not
    // 366.
    QCOMPARE(Utils::daysOffset(created, Utils::addYears(created, 1)), 365);
    QCOMPARE(Utils::getYear(QDate(1999, 1, 1)), 1999);
}

void TestUtilsDate::onHardDays_data() {
    QTest::addColumn<HardDay>("day");
    // Rows come straight from the shared list, so a day added there is tested here without a
    // change.
    for (const HardDay &day : HardDays::all())
        QTest::newRow(day.name) << day;
}

// Today, yesterday, the current day and the days between them where the date changes.
void TestUtilsDate::onHardDays() {
    QFETCH(HardDay, day);
    // Comes before the dates below, because startOfDay() and endOfDay() use the system's time
    // zone. The object is local and so lasts until the row is finished.
    ScopedTimeZone zone(day.zone);
    WallClock::set(day.local(), false);
    const QDateTime now = WallClock::now();
    const QDate today = day.inZone().date();
    // Where a clock change skips midnight, 00:00 doesn't exist and the day begins later.
    // startOfDay() gives the real first moment, and one second before it must already be
    // yesterday.
    const QDateTime midnight = today.startOfDay();
    QCOMPARE(Utils::formatDate(now, false), QStringLiteral("Today"));
    QCOMPARE(Utils::formatDate(midnight, false), QStringLiteral("Today"));
    QCOMPARE(Utils::formatDate(midnight.addSecs(-1), false), QStringLiteral("Yesterday"));
    // Tomorrow has no word of its own and reads as a date. It carries its year only when the year
    // changes overnight, as from 31 December to 1 January.
    QCOMPARE(Utils::formatDate(today.addDays(1).startOfDay(), false),
             QLocale().toString(today.addDays(1), today.addDays(1).year() == today.year()
                                                      ? QStringLiteral("dd MMMM")
                                                      : QStringLiteral("dd MMMM yyyy")));
    // Two days back carries its year only when it lies in another one.
    const QDate twoDaysBack = today.addDays(-2);
    QCOMPARE(Utils::formatDate(twoDaysBack.startOfDay(), false).endsWith(QString::number(twoDaysBack.year())),
             twoDaysBack.year() != today.year());
    QVERIFY(Utils::isCurrentDay(now));
    QVERIFY(Utils::isCurrentDay(today.endOfDay()));
    QVERIFY(!Utils::isCurrentDay(today.addDays(1).startOfDay()));
    QVERIFY(!Utils::isCurrentDay(midnight.addSecs(-1)));
    QVERIFY(Utils::isCurrentMonth(today));
    // addMonths() pulls the day back where the next month is shorter, so 31 January lands at the
    // end of February and not in March.
    QVERIFY(!Utils::isCurrentMonth(today.addMonths(1)));
    QVERIFY(Utils::isCurrentYear(today));
    // Days are counted by the calendar and not in blocks of 24 hours: the start of tomorrow is 1
    // away however little of today is left, and this morning's midnight is 0 away.
    QCOMPARE(Utils::daysOffset(now, today.addDays(1).startOfDay()), 1);
    QCOMPARE(Utils::daysOffset(now, midnight), 0);
    // addSecs() counts elapsed seconds, so these differences stay 90 and 7205 even when a clock
    // change lies in between.
    QCOMPARE(Utils::formatDateElapsedTime(now.addSecs(-90)), QStringLiteral("1 m"));
    QCOMPARE(Utils::formatDateElapsedTime(now.addSecs(-2 * 3600 - 5)), QStringLiteral("2 h"));
}

TOLVAR_TEST_GUILESS_MAIN(TestUtilsDate)
#include "tst_UtilsDate.moc"
