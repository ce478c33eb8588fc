#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {

// Calendar invitations (RFC 5545, one VEVENT inside a VCALENDAR) read and written through libical: the calendar
// module (libvorlane_calendar.so) makes it, loaded with the first invitation. Addresses stay text, as written.
class CalendarFormat {
public:
    struct Event {
        std::string subject, description;
        std::optional<std::string> organizer;
        // X-CONFURI when there is one; the URL values in their order.
        std::optional<std::string> conferenceUri;
        std::vector<std::string> urls;
        std::vector<std::string> attendees;
        time_t start = 0;
        int durationMinutes = 0;
        int sequence = 0;
        bool cancelled = false;
    };

    virtual ~CalendarFormat() = default;

    // The module's format; null when it does not load (logged once).
    static CalendarFormat *get();

    // The calendar's first event; nothing without one. A recurring event starts at its occurrence under way or next
    // at `now` (its first when `now` is 0): times in UTC, in a zone the calendar describes (VTIMEZONE) or names
    // (TZID), floating ones in the local zone. Safe from any thread.
    virtual std::optional<Event> parse(const std::string &text, time_t now) = 0;
    // A request (or a cancellation) of one event, stamped `stamp`; its address (`urls`' first) is its UID and URL.
    virtual std::string compose(const Event &event, bool cancel, time_t stamp) = 0;
};

} // namespace vorlane
