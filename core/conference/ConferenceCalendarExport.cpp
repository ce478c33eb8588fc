/*
 * Turns the values of a captured meeting into the text of a one-event calendar invitation and
 * stores that text in a file. compose() builds the lines in order, sending free text through
 * escapeText() and names through quotedName(), and write() takes the finished text. No state is
 * kept between calls, so a capture taken on one thread can be composed and written on another.
 */
#include "core/conference/ConferenceCalendarExport.hpp"

#include "desktop/WholeFile.hpp"

namespace {

// The quoted T and Z are literal characters, and Z is true only because of the conversion before
// it: 14:30:00 in a zone two hours ahead of UTC ends in T123000Z.
QString utc(const QDateTime &when) {
    return when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

} // namespace

QString ConferenceCalendarExport::escapeText(const QString &text) {
    QString value = text;
    // The pair goes first, otherwise one CR LF would turn into two line breaks.
    value.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The backslash has to be escaped before the others, or the backslashes they add would be
    // doubled: a;b\c becomes a;b\\c and then a\;b\\c.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char(';'), QLatin1String("\\;"))
        .replace(QLatin1Char(','), QLatin1String("\\,"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return value;
}

QString ConferenceCalendarExport::quotedName(const QString &name) {
    QString value = name;
    value.remove(QLatin1Char('"'));
    return QLatin1Char('"') + escapeText(value) + QLatin1Char('"');
}

QString ConferenceCalendarExport::identifier(const Capture &meeting) {
    // Without an address, two meetings of the same organizer starting in the same second get the
    // same identifier.
    QString id = meeting.uri.isEmpty() ? meeting.start.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) +
                                             QLatin1Char('-') + meeting.organizerAddress
                                       : meeting.uri;
    id.remove(QLatin1String("sip:"));
    id.replace(QLatin1Char('@'), QLatin1String("-at-"));
    return id;
}

QString ConferenceCalendarExport::compose(const Capture &meeting, const QDateTime &stamp,
                                          const std::function<QString(const QString &)> &displayName) {
    QStringList lines{QStringLiteral("BEGIN:VCALENDAR"),
                      QStringLiteral("VERSION:2.0"),
                      QStringLiteral("PRODID:-//Quenmarrow//EN"),
                      QStringLiteral("METHOD:REQUEST"),
                      QStringLiteral("BEGIN:VEVENT"),
                      QStringLiteral("UID:") + identifier(meeting),
                      QStringLiteral("DTSTAMP:") + utc(stamp),
                      QStringLiteral("DTSTART:") + utc(meeting.start),
                      QStringLiteral("DTEND:") + utc(meeting.end)};
    if (!meeting.organizerAddress.isEmpty())
        lines << QStringLiteral("ORGANIZER") +
                     (meeting.organizerName.isEmpty() ? QString()
                                                      : QStringLiteral(";CN=") + quotedName(meeting.organizerName)) +
                     QLatin1Char(':') + meeting.organizerAddress;
    for (const QString &address : meeting.participants) {
        // An empty function is allowed and leaves the attendee without a name.
        const QString name = displayName ? displayName(address) : QString();
        lines << QStringLiteral("ATTENDEE;ROLE=REQ-PARTICIPANT;PARTSTAT=NEEDS-ACTION;RSVP=TRUE") +
                     (name.isEmpty() ? QString() : QStringLiteral(";CN=") + quotedName(name)) + QLatin1Char(':') +
                     address;
    }
    if (!meeting.subject.isEmpty())
        lines << QStringLiteral("SUMMARY:") + escapeText(meeting.subject);
    if (!meeting.description.isEmpty())
        lines << QStringLiteral("DESCRIPTION:") + escapeText(meeting.description);
    if (!meeting.uri.isEmpty())
        lines << QStringLiteral("LOCATION:") + meeting.uri << QStringLiteral("URL:") + meeting.uri;
    lines << QStringLiteral("STATUS:CONFIRMED") << QStringLiteral("SEQUENCE:0") << QStringLiteral("END:VEVENT")
          << QStringLiteral("END:VCALENDAR");
    // The join puts no break after the last line, so it is added here.
    return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

bool ConferenceCalendarExport::write(const QString &path, const QString &text) {
    desktop::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // The count is compared in UTF-8 bytes, not characters; after a short write commit() is not
    // reached and the result is false.
    return file.write(bytes) == bytes.size() && file.commit();
}
