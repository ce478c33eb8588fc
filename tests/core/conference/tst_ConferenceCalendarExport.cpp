/*
 * Checks the iCalendar text made for a meeting and the export that saves it and hands it to the
 * desktop. Two tests fill a capture by hand and call compose and identifier directly, without a
 * library thread. The other two start from a ConferenceInfoCore and follow the export to its
 * outcome: a file URL caught by a replaced desktop handler, or a failure popup. Expected text
 * comes from a stored file or from compose itself, and the stamp line is dropped where the two
 * sides were composed at different moments.
 */
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include "core/conference/ConferenceCalendarExport.hpp"
#include "core/conference/ConferenceInfoCore.hpp"
#include "framework/file/Paths.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestRunner.hpp"
#include "support/model/LibraryThreadFixture.hpp"
#include "support/model/PopupWindowContext.hpp"

namespace {

// Opened without QIODevice::Text, so the \r\n line ends are compared as stored. A file that cannot
// be opened gives an empty string, which then fails the comparison.
QString golden() {
    QFile file(QStringLiteral(TOLVAR_TEST_DATA_DIR "/meeting/conference.ics"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Takes the whole stamp line out, line end included: the match runs up to the first \r and then
// eats \r\n, so the neighbouring lines stay intact.
QString withoutStamp(QString text) {
    static const QRegularExpression stamp(QStringLiteral("DTSTAMP:[^\r]*\r\n"));
    return text.remove(stamp);
}

// Records the files the desktop is asked to open.
class Desktop : public QObject {
    Q_OBJECT
public:
    // The handler is registered for the whole process and calls the slot by its name, so "open"
    // must stay a slot with this spelling. The destructor unregisters it, or a later openUrl would
    // reach a destroyed object.
    Desktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~Desktop() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestConferenceCalendarExport : public QObject {
    Q_OBJECT
private slots:
    void matchesTheGoldenFile();
    void identifiers_data();
    void identifiers();
    void exportWritesAndOpensTheFile();
    void unwritableFileOpensNothing();
};

void TestConferenceCalendarExport::matchesTheGoldenFile() {
    const QTimeZone paris("Europe/Paris");
    ConferenceCalendarExport::Capture meeting;
    meeting.participants = {QStringLiteral("sip:bob@meet.test"), QStringLiteral("sip:carol@meet.test")};
    meeting.organizerAddress = QStringLiteral("sip:alice@meet.test");
    // These three texts hold the characters that iCalendar escapes (backslash, comma, semicolon,
    // line break), with breaks written as \r\n, a lone \n and a lone \r.
    meeting.organizerName = QStringLiteral("Alice \\ Admin, Ops; \"Lead\"\r\nsecond line");
    meeting.subject = QStringLiteral("Weekly sync\nwith notes\rand CR");
    meeting.description = QStringLiteral("Agenda:\r\n1. a,b;c\\d");
    // With an explicit zone the times do not depend on the machine: 10:00 in Paris in June is
    // 08:00 UTC.
    meeting.start = QDateTime(QDate(2030, 6, 1), QTime(10, 0), paris);
    meeting.end = QDateTime(QDate(2030, 6, 1), QTime(11, 30), paris);
    // Bob gets a name full of special characters, while carol gets an empty one, the case of a
    // participant without a name.
    const auto names = [](const QString &address) {
        return address.contains(QLatin1String("bob")) ? QStringLiteral("Bob, \"the\" builder;\\x:") : QString();
    };
    const QString text =
        ConferenceCalendarExport::compose(meeting, QDateTime(QDate(2030, 1, 1), QTime(0, 0), QTimeZone::utc()), names);
    QCOMPARE(text, golden());
    // Nothing in a name or a text starts a line of its own.
    QCOMPARE(text.count(QLatin1String("\r\n")), text.count(QLatin1Char('\n')));
    // The count above rules out a \n without a \r before it; this one rules out a lone \r, such as
    // the one in the subject.
    QCOMPARE(text.count(QLatin1Char('\r')), text.count(QLatin1Char('\n')));
}

void TestConferenceCalendarExport::identifiers_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("organizer");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("meeting address") << QStringLiteral("sip:conf-1@meet.test") << QString()
                                     << QStringLiteral("conf-1-at-meet.test");
    QTest::newRow("every sip: removed") << QStringLiteral("sip:conf-1@meet.test;to=sip:x") << QString()
                                        << QStringLiteral("conf-1-at-meet.test;to=x");
    // The start, 1 June 2030 08:00:00, becomes 20300601080000, followed by the organizer without
    // sip: and with "-at-" for the @.
    QTest::newRow("no address: start and organizer")
        << QString() << QStringLiteral("sip:alice@meet.test") << QStringLiteral("20300601080000-alice-at-meet.test");
}

void TestConferenceCalendarExport::identifiers() {
    QFETCH(QString, uri);
    QFETCH(QString, organizer);
    QFETCH(QString, identifier);
    ConferenceCalendarExport::Capture meeting;
    meeting.uri = uri;
    meeting.organizerAddress = organizer;
    // A UTC start keeps the digits of the last row the same on machines in other zones.
    meeting.start = QDateTime(QDate(2030, 6, 1), QTime(8, 0), QTimeZone::utc());
    meeting.end = meeting.start;
    QCOMPARE(ConferenceCalendarExport::identifier(meeting), identifier);
    const QString text = ConferenceCalendarExport::compose(meeting, meeting.start, {});
    // LOCATION and URL keep the address as it is.
    QCOMPARE(text.contains(QStringLiteral("\r\nURL:") + uri + QStringLiteral("\r\n")), !uri.isEmpty());
    // For the row without an address the searched text is an empty LOCATION line, so the check
    // also demands that no such line is written.
    QCOMPARE(text.contains(QStringLiteral("\r\nLOCATION:") + uri + QStringLiteral("\r\n")), !uri.isEmpty());
}

void TestConferenceCalendarExport::exportWritesAndOpensTheFile() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    Desktop desktop;
    auto meeting = ConferenceInfoCore::create(nullptr);
    meeting->setSubject(QStringLiteral("Weekly sync"));
    meeting->setOrganizerAddress(QStringLiteral("sip:alice@meet.test"));
    meeting->addParticipant(QStringLiteral("sip:bob@meet.test"));
    // The expected capture below lists bob alone, so this empty address must leave no trace in the
    // file.
    meeting->addParticipant(QString());
    meeting->setDateTime(QDateTime(QDate(2030, 6, 1), QTime(0, 0)));
    meeting->setEndDateTime(QDateTime(QDate(2030, 6, 1), QTime(23, 59)));
    meeting->exportConferenceToICS();
    QTRY_COMPARE_WITH_TIMEOUT(desktop.opened.size(), 1, 20000);
    QString path;
    // The path is asked for on the library thread and read right afterwards, which relies on run
    // waiting for the lambda.
    library.run([&] { path = Paths::getAppLocalDirPath() + QStringLiteral("conference.ics"); });
    QCOMPARE(desktop.opened.first(), QUrl::fromLocalFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    ConferenceCalendarExport::Capture expected;
    expected.participants = {QStringLiteral("sip:bob@meet.test")};
    expected.organizerAddress = QStringLiteral("sip:alice@meet.test");
    expected.subject = QStringLiteral("Weekly sync");
    // The stored end, so an all-day meeting keeps 23:59.
    expected.start = meeting->getDateTime();
    expected.end = QDateTime(QDate(2030, 6, 1), QTime(23, 59));
    // The stamp is taken now, later than the one in the file, hence withoutStamp on both sides.
    // The lookup answers "bob", the user part of the one participant's address.
    const QString composed = ConferenceCalendarExport::compose(expected, QDateTime::currentDateTimeUtc(),
                                                               [](const QString &) { return QStringLiteral("bob"); });
    QCOMPARE(withoutStamp(text), withoutStamp(composed));
}

void TestConferenceCalendarExport::unwritableFileOpensNothing() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MainWindowPopupContext context;
    Desktop desktop;
    QString path;
    library.run([&] { path = Paths::getAppLocalDirPath() + QStringLiteral("conference.ics"); });
    // A folder where the file should go: it cannot be replaced by a file.
    QVERIFY(QDir().mkpath(path));
    auto meeting = ConferenceInfoCore::create(nullptr);
    meeting->setSubject(QStringLiteral("Weekly sync"));
    meeting->exportConferenceToICS();
    QTRY_COMPARE_WITH_TIMEOUT(context.window.popups.size(), 1, 20000);
    QVERIFY(context.window.popups.first().startsWith(QLatin1String("failure")));
    // Checked after the popup has arrived; earlier, an empty list could just mean that the export
    // was still running.
    QVERIFY(desktop.opened.isEmpty());
}

TOLVAR_TEST_MAIN(TestConferenceCalendarExport)
#include "tst_ConferenceCalendarExport.moc"
