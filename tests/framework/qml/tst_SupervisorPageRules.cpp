#include <QLocale>
#include <QTest>

#include "framework/qml/SupervisorPageRules.hpp"
#include "framework/time/WallClock.hpp"
#include "support/HardDays.hpp"
#include "support/TestRunner.hpp"

class TestSupervisorPageRules : public QObject {
    Q_OBJECT
private slots:
    void historyTime_data();
    void historyTime();
    void historyTimeOnHardDays_data();
    void historyTimeOnHardDays();
    void plainBody_data();
    void plainBody();
    void sidebar_data();
    void sidebar();
};

void TestSupervisorPageRules::historyTime_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // Seen on Wednesday 16 December 2026 at 15:00 local time; values without an offset are local.
    QTest::newRow("earlier today") << "2026-12-16T09:05:00"
                                   << "9:05 AM";
    QTest::newRow("midnight today") << "2026-12-16T00:00:00.000"
                                    << "12:00 AM";
    QTest::newRow("later today") << "2026-12-16T18:30:00"
                                 << "6:30 PM";
    QTest::newRow("yesterday just before midnight") << "2026-12-15T23:59:59"
                                                    << "Yesterday";
    QTest::newRow("yesterday just after midnight") << "2026-12-15T00:00:01"
                                                   << "Yesterday";
    QTest::newRow("two days back: weekday") << "2026-12-14T10:00:00"
                                            << "Mon";
    QTest::newRow("six days back: weekday") << "2026-12-10T10:00:00"
                                            << "Thu";
    QTest::newRow("seven days back: date") << "2026-12-09T10:00:00"
                                           << "12/9";
    QTest::newRow("last year") << "2025-03-04T10:00:00"
                               << "3/4";
    QTest::newRow("tomorrow: date") << "2026-12-17T08:00:00"
                                    << "12/17";
    QTest::newRow("next year: date") << "2027-01-02T08:00:00"
                                     << "1/2";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << "   "
                           << "";
    QTest::newRow("not a date") << "yesterday"
                                << "";
    QTest::newRow("impossible date") << "2026-02-30T10:00:00"
                                     << "";
    // 10:00 on the local day, written in UTC: a fixed moment in UTC falls on another local day in some zones.
    const QDateTime morning(QDate(2026, 12, 16), QTime(10, 0));
    QTest::newRow("with an offset: shown in local time") << morning.toUTC().toString(Qt::ISODateWithMs) << "10:00 AM";
}

void TestSupervisorPageRules::historyTime() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // A fixed moment in place of the real clock keeps words such as "Yesterday" true on every run.
    const QDateTime now(QDate(2026, 12, 16), QTime(15, 0));
    QCOMPARE(SupervisorPageRules::timeLabel(value, now), expected);
}

void TestSupervisorPageRules::historyTimeOnHardDays_data() {
    QTest::addColumn<HardDay>("day");
    for (const HardDay &day : HardDays::all())
        QTest::newRow(day.name) << day;
}

// The history's times through the application's clock where the local date changes: today's midnight is today,
// the second before it yesterday, whatever the zone.
void TestSupervisorPageRules::historyTimeOnHardDays() {
    QFETCH(HardDay, day);
    // The zone has to be in force before startOfDay() below, which works in local time.
    ScopedTimeZone zone(day.zone);
    WallClock::set(day.local(), false);
    const SupervisorPageRules rules;
    const QDateTime midnight = day.inZone().date().startOfDay();
    // The closing Z is plain text in this format. It is true of the values only because each one
    // goes through toUTC() before it is written.
    const QString iso = QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");
    QCOMPARE(rules.historyTime(midnight.toUTC().toString(iso)), QStringLiteral("12:00 AM"));
    QCOMPARE(rules.historyTime(midnight.addSecs(-1).toUTC().toString(iso)), QStringLiteral("Yesterday"));
    QCOMPARE(rules.historyTime(day.local().toUTC().toString(iso)),
             QLocale::c().toString(day.inZone().time(), QStringLiteral("h:mm AP")));
    // The clock was set for the whole application, so it is put back before the next row.
    WallClock::reset();
}

void TestSupervisorPageRules::plainBody_data() {
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QString>("expected");
    // All expected values share this opening tag; its style makes the browser rules for text keep
    // runs of spaces, which HTML would otherwise fold into one.
    const QString open = QStringLiteral("<p style=\"white-space:pre-wrap\">");
    QTest::newRow("plain") << QVariant(QStringLiteral("Hello")) << open + "Hello</p>";
    QTest::newRow("markup shows literally")
        << QVariant(QStringLiteral("<b>x</b> & <i>")) << open + "&lt;b&gt;x&lt;/b&gt; &amp; &lt;i&gt;</p>";
    // The ampersand is escaped once more, so the reader sees the four characters as they were sent
    // and not a "<".
    QTest::newRow("an entity is not decoded") << QVariant(QStringLiteral("&lt;")) << open + "&amp;lt;</p>";
    // Each line break becomes its own tag, so the empty line between a and b survives as two of
    // them.
    QTest::newRow("line breaks kept") << QVariant(QStringLiteral("a\n\nb")) << open + "a<br><br>b</p>";
    QTest::newRow("spaces kept") << QVariant(QStringLiteral("  two  ")) << open + "  two  </p>";
    // An invalid QVariant stands for a message without text and gives an empty paragraph.
    QTest::newRow("missing text") << QVariant() << open + "</p>";
}

void TestSupervisorPageRules::plainBody() {
    QFETCH(QVariant, text);
    QFETCH(QString, expected);
    QCOMPARE(SupervisorPageRules().plainBody(text), expected);
}

void TestSupervisorPageRules::sidebar_data() {
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("899") << 899.0 << 290.0;
    // The width is compared as it is: rounded first, 899.5 would become 900 and give 340.
    QTest::newRow("899.5") << 899.5 << 290.0;
    QTest::newRow("900") << 900.0 << 340.0;
    // Before the page has a size the narrow value applies, so the sidebar never starts at zero.
    QTest::newRow("no width yet") << 0.0 << 290.0;
}

void TestSupervisorPageRules::sidebar() {
    QFETCH(qreal, width);
    QFETCH(qreal, expected);
    QCOMPARE(SupervisorPageRules().sidebarWidth(width), expected);
}

TOLVAR_TEST_GUILESS_MAIN(TestSupervisorPageRules)
#include "tst_SupervisorPageRules.moc"
