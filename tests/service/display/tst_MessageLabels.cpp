// Message labels of the business views: timestamps, day and time labels in US English whatever the locale, and
// providers' delivery statuses.
#include <QLocale>
#include <QTest>

#include "framework/time/WallClock.hpp"
#include "service/display/MessageLabels.hpp"
#include "support/HardDays.hpp"
#include "support/TestRunner.hpp"

namespace {
// Checks how timestamps are read, how they become day and time labels, and how providers' statuses
// become one word. Most cases are rows of text in and label out, with the current time passed in
// so that the result does not depend on the day of the run. The last test instead sets the
// application's clock and the time zone and goes through days on which local time behaves oddly.
// This helper gives a local time in 2024, the year used in the rows.
QDateTime local(int month, int day, int hour, int minute) {
    return QDateTime(QDate(2024, month, day), QTime(hour, minute));
}
} // namespace

class TestMessageLabels : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void parseTimestamp_data();
    void parseTimestamp();
    void labels_data();
    void labels();
    void daysOnHardDays_data();
    void daysOnHardDays();
    void providerReceipt_data();
    void providerReceipt();
};

void TestMessageLabels::cleanup() {
    // labels() changes the default locale of the whole process. cleanup() runs after each row,
    // also after a failed one, so the next row starts from the C locale.
    QLocale::setDefault(QLocale::c());
}

void TestMessageLabels::parseTimestamp_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    // The common moment of most rows, 10:20:30 UTC. A text such as 12:20:30+02:00 names the same
    // moment, and comparing QDateTime values compares moments, not their spelling.
    const QDateTime utc(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC);
    // Nine digits are more than QDateTime can hold, so the fraction is cut to 123 milliseconds.
    QTest::newRow("nine fraction digits keep three")
        << QStringLiteral("2024-03-05T10:20:30.123456789Z") << utc.addMSecs(123);
    QTest::newRow("offset of two hours without fraction") << QStringLiteral("2024-03-05T12:20:30+02:00") << utc;
    // The digits are cut, not rounded: .5559 gives 555 milliseconds, not 556. The offset behind
    // the long fraction must survive the cut.
    QTest::newRow("long fraction before an offset")
        << QStringLiteral("2024-03-05T12:20:30.5559+02:00") << utc.addMSecs(555);
    QTest::newRow("offset without colon") << QStringLiteral("2024-03-05T12:20:30.250000+0200") << utc.addMSecs(250);
    QTest::newRow("three digits stay") << QStringLiteral("2024-03-05T10:20:30.007Z") << utc.addMSecs(7);
    QTest::newRow("surrounding blanks") << QStringLiteral("  2024-03-05T10:20:30Z \n") << utc;
    // Without a Z or an offset the text is taken as local time, so the expected value is built
    // without a zone too.
    QTest::newRow("no offset is local time")
        << QStringLiteral("2024-03-05T10:20:30") << QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
    QTest::newRow("words") << QStringLiteral("yesterday at noon") << QDateTime();
    QTest::newRow("empty") << QString() << QDateTime();
    // The text has the right shape but names month 13 and day 45, so it must give an invalid value
    // and not roll over into the next year.
    QTest::newRow("impossible date") << QStringLiteral("2024-13-45T10:20:30Z") << QDateTime();
}

void TestMessageLabels::parseTimestamp() {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime parsed = MessageLabels::parseTimestamp(text);
    // Validity is compared first, and the values only when a valid one is expected, so rows with
    // unreadable text end here.
    QCOMPARE(parsed.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(parsed, expected);
}

void TestMessageLabels::labels_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("date");

    // Now is 2024-03-05 10:00 local time.
    QTest::newRow("23:59 yesterday, less than a day ago")
        << "en_US" << QStringLiteral("2024-03-04T23:59:00") << QStringLiteral("Yesterday")
        << QStringLiteral("Yesterday · 11:59 PM");
    QTest::newRow("21:05 yesterday") << "en_US" << QStringLiteral("2024-03-04T21:05:00") << QStringLiteral("Yesterday")
                                     << QStringLiteral("Yesterday · 9:05 PM");
    // The same moment as 21:05 local time, written in UTC. It must be turned back into local time
    // before the date and the hour are taken.
    QTest::newRow("UTC value read in local time")
        << "en_US" << local(3, 4, 21, 5).toUTC().toString(Qt::ISODateWithMs) << QStringLiteral("Yesterday")
        << QStringLiteral("Yesterday · 9:05 PM");
    QTest::newRow("midnight today") << "en_US" << QStringLiteral("2024-03-05T00:00:00") << QStringLiteral("Today")
                                    << QStringLiteral("Today · 12:00 AM");
    QTest::newRow("older date") << "en_US" << QStringLiteral("2024-02-28T13:07:00") << QStringLiteral("02/28/2024")
                                << QStringLiteral("02/28/2024 · 1:07 PM");
    // There is no word for a day in the future, not even for the next one, so it gets the plain
    // date.
    QTest::newRow("a later day reads as a date")
        << "en_US" << QStringLiteral("2024-03-06T08:00:00") << QStringLiteral("03/06/2024")
        << QStringLiteral("03/06/2024 · 8:00 AM");
    // German usually writes 21:05 and day before month, and Egyptian Arabic has digits of its own.
    // The labels must stay in the US form under both.
    QTest::newRow("German system locale") << "de_DE" << QStringLiteral("2024-03-04T21:05:00")
                                          << QStringLiteral("Yesterday") << QStringLiteral("Yesterday · 9:05 PM");
    QTest::newRow("Arabic system locale") << "ar_EG" << QStringLiteral("2024-01-09T09:05:00")
                                          << QStringLiteral("01/09/2024") << QStringLiteral("01/09/2024 · 9:05 AM");
    // Text that is no timestamp gives two empty labels, without a leftover separator.
    QTest::newRow("no timestamp") << "en_US" << QStringLiteral("soon") << QString() << QString();
    QTest::newRow("empty") << "en_US" << QString() << QString() << QString();
}

void TestMessageLabels::labels() {
    QFETCH(QString, locale);
    QFETCH(QString, value);
    QFETCH(QString, day);
    QFETCH(QString, date);
    QLocale::setDefault(QLocale(locale));
    const QDateTime now = local(3, 5, 10, 0);
    QCOMPARE(MessageLabels::messageDay(value, now), day);
    QCOMPARE(MessageLabels::messageDate(value, now), date);
}

void TestMessageLabels::providerReceipt_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::newRow("read") << "read"
                          << "Read";
    QTest::newRow("seen in capitals") << "SEEN"
                                      << "Read";
    // Blanks around the status and its case are ignored. Further down, a trailing tab is dropped
    // in the same way.
    QTest::newRow("delivered with capitals and blanks") << " Delivered "
                                                        << "Delivered";
    QTest::newRow("accepted") << "accepted"
                              << "Sent";
    QTest::newRow("sent") << "sent"
                          << "Sent";
    QTest::newRow("confirmed_sent") << "confirmed_sent"
                                    << "Sent";
    QTest::newRow("failed") << "failed"
                            << "Failed";
    QTest::newRow("undelivered") << "Undelivered"
                                 << "Failed";
    QTest::newRow("queued") << "queued"
                            << "Pending";
    QTest::newRow("pending") << "pending\t"
                             << "Pending";
    // The status "unknown" is an entry of the table and gets a label, unlike a status the table
    // does not have.
    QTest::newRow("unknown") << "unknown"
                             << "Unconfirmed";
    QTest::newRow("unconfirmed") << "unconfirmed"
                                 << "Unconfirmed";
    // A status outside the table gives an empty label rather than a guess or the raw word.
    QTest::newRow("outside the table") << "bounced"
                                       << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestMessageLabels::providerReceipt() {
    QFETCH(QString, status);
    QFETCH(QString, label);
    QCOMPARE(MessageLabels::providerReceipt(status), label);
}

void TestMessageLabels::daysOnHardDays_data() {
    QTest::addColumn<HardDay>("day");
    for (const HardDay &day : HardDays::all())
        QTest::newRow(day.name) << day;
}

// "Today" and "Yesterday" by the local date of the application's clock, on the days the date changes oddly.
void TestMessageLabels::daysOnHardDays() {
    QFETCH(HardDay, day);
    // The zone has to be set first, because the start of the day and the conversions below use the
    // local zone.
    ScopedTimeZone zone(day.zone);
    WallClock::set(day.local(), false);
    const QDate today = day.inZone().date();
    // startOfDay() gives the first moment that exists on the date, also where the clock change
    // falls near midnight.
    const QDateTime midnight = today.startOfDay();
    // The moments are passed as UTC text, so the label has to find the local date by itself. On
    // these days that is the hard part.
    const auto iso = [](const QDateTime &at) { return at.toUTC().toString(Qt::ISODateWithMs); };
    QCOMPARE(MessageLabels::messageDay(iso(midnight)), QStringLiteral("Today"));
    QCOMPARE(MessageLabels::messageDay(iso(day.local())), QStringLiteral("Today"));
    // One second before the day starts is yesterday, whether the day lasts 23, 24 or 25 hours.
    QCOMPARE(MessageLabels::messageDay(iso(midnight.addSecs(-1))), QStringLiteral("Yesterday"));
    // Steps back by dates instead of by multiples of 24 hours, which could miss the intended date
    // when a day has an unusual length.
    QCOMPARE(MessageLabels::messageDay(iso(today.addDays(-2).startOfDay())),
             today.addDays(-2).toString(QStringLiteral("MM/dd/yyyy")));
    QCOMPARE(MessageLabels::messageDate(iso(midnight)), QStringLiteral("Today · 12:00 AM"));
    WallClock::reset();
}

TOLVAR_TEST_GUILESS_MAIN(TestMessageLabels)
#include "tst_MessageLabels.moc"
