#pragma once

#include <memory>
#include <string>

namespace vorlane {

class ConferenceInfo;

// The calendar invitations that carry meetings between cores.
namespace meetingCalendar {
// The meeting of the calendar's first event, with the event's sequence number; null without an event.
std::shared_ptr<ConferenceInfo> parse(const std::string &text, int *sequence);
// A request (or a cancellation) of the meeting, one VEVENT.
std::string compose(const ConferenceInfo &info, int sequence, bool cancel);
} // namespace meetingCalendar

} // namespace vorlane
