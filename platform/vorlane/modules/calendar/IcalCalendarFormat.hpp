#pragma once

#include "conference/CalendarFormat.hpp"

namespace vorlane {

// Calendar invitations through libical: times in UTC, in a zone the calendar describes (VTIMEZONE) or names
// (TZID), floating ones in the local zone, and the occurrence of a recurring meeting that is next or under way.
class IcalCalendarFormat final : public CalendarFormat {
public:
    std::optional<Event> parse(const std::string &text, time_t now) override;
    std::string compose(const Event &event, bool cancel, time_t stamp) override;
};

} // namespace vorlane
