#pragma once

#include <ctime>
#include <memory>
#include <string>

namespace vorlane {

class ConferenceInfo;

// The calendar invitations that carry meetings between cores.
namespace meetingCalendar {
// The meeting of the calendar's first event, with the event's sequence number; null without an event. A recurring
// meeting starts at its occurrence under way or next at `now` (its first when `now` is 0).
std::shared_ptr<ConferenceInfo> parse(const std::string &text, int *sequence, time_t now = 0);
// A request (or a cancellation) of the meeting, one VEVENT.
std::string compose(const ConferenceInfo &info, int sequence, bool cancel);
} // namespace meetingCalendar

} // namespace vorlane
