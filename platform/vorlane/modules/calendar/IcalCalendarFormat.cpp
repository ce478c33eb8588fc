/*
 * Turns iCalendar text into a CalendarFormat::Event and an event back into text. On the way in,
 * the text is first normalized line by line, then parsed by libical; subject and description come
 * from the normalizing pass, the other fields from the libical tree. Times pass through two steps:
 * timeOf attaches a zone to the written clock time, instantOf turns that into seconds since the
 * epoch, with 0 for "no usable time". For a recurring event, occurrenceAt then picks the start
 * that matters at the given moment. On the way out, compose writes one VEVENT with its times in
 * UTC.
 */
#include "IcalCalendarFormat.hpp"

#include "core/ModuleLoader.hpp"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <ctime>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace vorlane {

namespace {

// Occurrences of a recurring meeting looked at before giving up on finding one that is not over.
constexpr int kMaxOccurrences = 20000;

// Freeing the root frees the whole tree, so pointers to components and properties taken from it
// are borrowed and must not outlive the Component.
struct ComponentFree {
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

void quietErrors() {
    // Malformed input is the peer's, never a reason to stop: libical reports it as X-LIC-ERROR properties instead.
    static std::once_flag once;
    // The setting is global to libical, so it is made once for the process; parse and compose both
    // come through here before their first libical call.
    std::call_once(once, [] { icalerror_set_errors_are_fatal(0); });
}

// The text with folded lines joined, and the values of properties other than free texts trimmed: an invitation
// written by hand ("DTSTART: 20300101T100000Z ") reads as one of a calendar program. The free texts of the first event
// are kept as written, since the parser trims their edges, which are the text's own (an escaped "\ " begins one).
struct Normalized {
    std::string text;
    // Unset when the first event has no such line, which parse turns into an empty string.
    std::optional<QString> summary, description;
};

// A free text as it stands: escapes undone, control characters (which a text value may not carry) left out.
QString unescapeText(const QString &value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // The tab is the one control character that stays.
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f)
            continue;
        // A backslash takes the next character with it: "Lunch\, 12h\nRoom 2" becomes "Lunch,
        // 12h", a line break and "Room 2". A lone backslash at the very end has no partner and is
        // kept as text.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            if (next == u'n' || next == u'N')
                text += QChar(u'\n');
            else if (next.unicode() >= 0x20 && next.unicode() != 0x7f)
                text += next;
        } else {
            text += c;
        }
    }
    return text;
}

// The position of the colon that ends a content line's name and parameters (one inside a quoted parameter does not).
qsizetype valueColon(const QString &line) {
    // Quotes matter because a parameter may hold an address: in ORGANIZER;CN="Desk: 2":sip:a the
    // value starts after the second colon, and is "sip:a".
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'"')
            quoted = !quoted;
        else if (line.at(i) == u':' && !quoted)
            return i;
    }
    return -1;
}

Normalized normalized(const std::string &text) {
    Normalized out;
    QString unfolded = QString::fromStdString(text);
    // Line ends are made uniform first, so that the fold pattern has to know only "\n" followed by
    // one space or tab. Unfolding must come before the split, or the tail of a folded value would
    // be taken for a line of its own.
    unfolded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    static const QRegularExpression fold(QStringLiteral("\n[ \t]"));
    unfolded.remove(fold);
    QStringList lines;
    int events = 0;
    for (QString line : unfolded.split(QLatin1Char('\n'))) {
        const qsizetype colon = valueColon(line);
        // A line without a colon, or one that starts with it, has no property name and passes
        // through unchanged.
        if (colon > 0) {
            QString name = line.left(colon);
            // Parameters are cut off for the comparison only; the line that goes to the parser
            // keeps them.
            if (const qsizetype semicolon = name.indexOf(QLatin1Char(';')); semicolon >= 0)
                name.truncate(semicolon);
            name = name.trimmed().toUpper();
            const QString value = line.mid(colon + 1);
            // Counts the events begun so far. While the count is 1 the lines belong to the first
            // event, the same one parse later takes from the calendar; a summary before it or in a
            // later event is not picked up.
            if (name == QLatin1String("BEGIN") &&
                value.trimmed().compare(QLatin1String("VEVENT"), Qt::CaseInsensitive) == 0)
                ++events;
            const bool summary = name == QLatin1String("SUMMARY");
            const bool description = name == QLatin1String("DESCRIPTION");
            if (events == 1 && summary && !out.summary)
                out.summary = unescapeText(value);
            if (events == 1 && description && !out.description)
                out.description = unescapeText(value);
            if (!summary && !description && name != QLatin1String("COMMENT") && name != QLatin1String("LOCATION"))
                line = line.left(colon).trimmed() + QLatin1Char(':') + value.trimmed();
        }
        lines << line;
    }
    // Joined again with CRLF, the line end iCalendar prescribes.
    out.text = lines.join(QLatin1String("\r\n")).toStdString();
    return out;
}

// The instant of a time of the event: UTC, in its zone, or floating (and all-day) in the local zone.
time_t instantOf(icaltimetype time) {
    // 0 stands for a missing or invalid time; callers test for it with "> 0".
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return 0;
    if (icaltime_is_utc(time) || time.zone)
        return icaltime_as_timet_with_zone(time, time.zone ? time.zone : icaltimezone_get_utc_timezone());
    // No zone is known here, so the clock time is read in this machine's zone; an all-day date
    // counts from local midnight.
    const QDateTime local(QDate(time.year, time.month, time.day),
                          time.is_date ? QTime(0, 0) : QTime(time.hour, time.minute, time.second), Qt::LocalTime);
    return local.isValid() ? time_t(local.toSecsSinceEpoch()) : 0;
}

// The event's start or end: its TZID is looked up in the calendar's VTIMEZONE components first, then among the
// zones the system knows.
icaltimetype timeOf(icalcomponent *calendar, icalproperty *property) {
    if (!property)
        return icaltime_null_time();
    // The value carries only the clock time, plus UTC if it ends in "Z"; a zone named by TZID is a
    // parameter and has to be attached separately below.
    icaltimetype time = icalvalue_get_datetime(icalproperty_get_value(property));
    if (icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        const char *name = icalparameter_get_tzid(tzid);
        // The calendar's own definition wins over a system zone of the same name. `calendar` may
        // be null, as for a bare VEVENT, and then only the system's zones are asked.
        icaltimezone *zone = calendar && name ? icalcomponent_get_timezone(calendar, name) : nullptr;
        if (!zone && name)
            zone = icaltimezone_get_builtin_timezone(name);
        // Setting the zone does not convert: 10:00 stays 10:00 and only gains its meaning. With an
        // unknown TZID the time keeps no zone, and instantOf reads it as local.
        if (zone)
            time = icaltime_set_timezone(&time, zone);
    }
    return time;
}

// libical's getters may return null, from which a std::string must not be built.
std::string textOf(const char *value) {
    return value ? value : "";
}

// The start of the occurrence of a recurring event that is under way or next at `now`; the first start when every
// occurrence is over, or when the rule is unreadable.
time_t occurrenceAt(icalcomponent *event, icaltimetype start, int durationMinutes, time_t now) {
    icalproperty *rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    const time_t first = instantOf(start);
    // The rule is needed only when the first occurrence is over. A meeting at 10:00 of 60 minutes
    // is still under way at 10:30, so its first start is the answer; a `now` of 0 or less turns
    // the search off.
    if (!rule || now <= 0 || first <= 0 || first + time_t(durationMinutes) * 60 > now)
        return first;
    // Exclusions are compared as instants, so an EXDATE written in UTC matches an occurrence given
    // in another zone.
    std::list<time_t> excluded;
    for (icalproperty *date = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); date;
         date = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        excluded.push_back(instantOf(timeOf(icalcomponent_get_parent(event), date)));
    icalrecur_iterator *occurrences = icalrecur_iterator_new(icalproperty_get_rrule(rule), start);
    if (!occurrences)
        return first;
    // The answer if the rule ends, or the limit is reached, before an occurrence that is not over
    // turns up.
    time_t found = first;
    for (int n = 0; n < kMaxOccurrences; ++n) {
        icaltimetype next = icalrecur_iterator_next(occurrences);
        if (icaltime_is_null_time(next))
            break;
        // Occurrences are read in the zone of the start, so a weekly 10:00 meeting stays at 10:00
        // on that zone's clock when daylight time begins or ends, while its UTC time moves by an
        // hour.
        next.zone = start.zone;
        const time_t at = instantOf(next);
        // Excluded occurrences count towards the limit as well.
        if (std::find(excluded.begin(), excluded.end(), at) != excluded.end())
            continue;
        // The first one that ends after `now` wins. Weekly from Monday the 3rd, 10:00 to 11:00: at
        // 10:30 on the 10th this gives the 10th, at 11:00 sharp already the 17th.
        if (at + time_t(durationMinutes) * 60 > now) {
            found = at;
            break;
        }
    }
    // Reached by every way out of the loop, which is why the loop breaks instead of returning.
    icalrecur_iterator_free(occurrences);
    return found;
}

// Keeps the order of the text, duplicates included; an attendee without a value becomes an empty
// string, which compose would leave out.
std::vector<std::string> attendeesOf(icalcomponent *event) {
    std::vector<std::string> attendees;
    for (icalproperty *attendee = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); attendee;
         attendee = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY))
        attendees.push_back(textOf(icalproperty_get_attendee(attendee)));
    return attendees;
}

// The meeting's addresses: X-CONFURI (the first), the URLs.
void addressesOf(icalcomponent *event, CalendarFormat::Event &out) {
    // Walks all properties, since libical files every X- property under one kind and its name has
    // to be compared by hand. Later X-CONFURI lines are ignored once one is set, while each URL is
    // appended in order.
    for (icalproperty *property = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        const auto kind = icalproperty_isa(property);
        if (kind == ICAL_X_PROPERTY && icalproperty_get_x_name(property) && !out.conferenceUri &&
            QString::fromUtf8(icalproperty_get_x_name(property))
                    .compare(QLatin1String("X-CONFURI"), Qt::CaseInsensitive) == 0)
            out.conferenceUri = textOf(icalproperty_get_x(property));
        if (kind == ICAL_URL_PROPERTY)
            out.urls.push_back(textOf(icalproperty_get_url(property)));
    }
}

} // namespace

std::optional<CalendarFormat::Event> IcalCalendarFormat::parse(const std::string &text, time_t now) {
    quietErrors();
    const Normalized input = normalized(text);
    const Component root(icalparser_parse_string(input.text.c_str()));
    if (!root)
        return std::nullopt;
    // Null when the text is a bare VEVENT; then there is no METHOD to read and no VTIMEZONE to
    // look in.
    icalcomponent *calendar = icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT ? root.get() : nullptr;
    icalcomponent *event = icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT
                               ? root.get()
                               : icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
    if (!event)
        return std::nullopt;

    Event out;
    // Either sign cancels the meeting: the calendar's METHOD here, or the event's own STATUS
    // further down.
    out.cancelled = calendar && icalcomponent_get_method(calendar) == ICAL_METHOD_CANCEL;
    out.subject = input.summary.value_or(QString()).toStdString();
    out.description = input.description.value_or(QString()).toStdString();
    if (icalproperty *organizer = icalcomponent_get_first_property(event, ICAL_ORGANIZER_PROPERTY))
        out.organizer = textOf(icalproperty_get_organizer(organizer));
    addressesOf(event, out);

    const icaltimetype start = timeOf(calendar, icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY));
    const time_t first = instantOf(start);
    int duration = 0;
    // DURATION goes before DTEND. Seconds are rounded down to minutes, a negative length becomes
    // 0, and the cap keeps the number within an int.
    if (icalproperty *length = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const int seconds = icaldurationtype_as_int(icalproperty_get_duration(length));
        duration = std::clamp(seconds / 60, 0, 1 << 30);
    } else if (const time_t end =
                   instantOf(timeOf(calendar, icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)));
               end > first && first > 0) {
        // From 10:00 to 11:30 is 5400 seconds, so 90 minutes. An end that is missing or not after
        // the start leaves the duration at 0.
        duration = int(std::min<time_t>((end - first) / 60, 1 << 30));
    }
    // Needs the duration worked out above, because an occurrence counts as over by its end, not
    // its start.
    out.start = occurrenceAt(event, start, duration, now);
    out.durationMinutes = duration;
    if (icalproperty *number = icalcomponent_get_first_property(event, ICAL_SEQUENCE_PROPERTY))
        out.sequence = icalproperty_get_sequence(number);
    if (icalproperty *status = icalcomponent_get_first_property(event, ICAL_STATUS_PROPERTY))
        out.cancelled = out.cancelled || icalproperty_get_status(status) == ICAL_STATUS_CANCELLED;
    out.attendees = attendeesOf(event);
    return out;
}

// Builds the invitation, or with `cancel` its withdrawal; `stamp` becomes DTSTAMP. Each added
// property belongs to its component from then on, so only the calendar at the root is freed.
std::string IcalCalendarFormat::compose(const Event &event, bool cancel, time_t stamp) {
    quietErrors();
    const auto utc = [](time_t seconds) {
        return icaltime_from_timet_with_zone(seconds, 0, icaltimezone_get_utc_timezone());
    };
    const Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//vorlane//EN"));
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_method(cancel ? ICAL_METHOD_CANCEL : ICAL_METHOD_REQUEST));
    icalcomponent *component = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    // The first address serves as both UID and URL. Calendar programs match an update or a
    // cancellation to the earlier invitation by UID, so that address must stay the same between
    // them.
    const std::string uri = event.urls.empty() ? std::string() : event.urls.front();
    icalcomponent_add_property(component, icalproperty_new_uid(uri.c_str()));
    icalcomponent_add_property(component, icalproperty_new_dtstamp(utc(stamp)));
    icalcomponent_add_property(component, icalproperty_new_dtstart(utc(event.start)));
    icalcomponent_add_property(
        component, icalproperty_new_duration(icaldurationtype_from_int(std::max(0, event.durationMinutes) * 60)));
    if (event.organizer && !event.organizer->empty())
        icalcomponent_add_property(component, icalproperty_new_organizer(event.organizer->c_str()));
    for (const auto &attendee : event.attendees)
        if (!attendee.empty())
            icalcomponent_add_property(component, icalproperty_new_attendee(attendee.c_str()));
    // A lone carriage return is a line break like the others.
    const auto lines = [](const std::string &text) {
        QString value = QString::fromStdString(text);
        // Pairs are replaced before single returns; the other way round, one CRLF would become two
        // line breaks.
        value.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return value.toStdString();
    };
    icalcomponent_add_property(component, icalproperty_new_summary(lines(event.subject).c_str()));
    if (!event.description.empty())
        icalcomponent_add_property(component, icalproperty_new_description(lines(event.description).c_str()));
    icalcomponent_add_property(component, icalproperty_new_url(uri.c_str()));
    icalcomponent_add_property(component, icalproperty_new_sequence(event.sequence));
    if (cancel)
        icalcomponent_add_property(component, icalproperty_new_status(ICAL_STATUS_CANCELLED));
    // From here the calendar owns the event component.
    icalcomponent_add_component(calendar.get(), component);
    char *text = icalcomponent_as_ical_string_r(calendar.get());
    // Copied before the buffer goes back to libical, since the _r variant hands its memory to the
    // caller.
    std::string out = text ? text : "";
    icalmemory_free_buffer(text);
    return out;
}

} // namespace vorlane

// The module's entry (ModuleLoader): its format, made once.
extern "C" __attribute__((visibility("default"))) void *vorlane_calendar_format(vorlane::ModuleLog) {
    // The module keeps ownership, so the caller must not delete it. The cast to the base comes
    // before the loss of type: whoever gets the pointer has to cast it back to CalendarFormat.
    static vorlane::IcalCalendarFormat format;
    return static_cast<vorlane::CalendarFormat *>(&format);
}
