// Calendar invitations of meetings: any text is read without fault, and a meeting read is composed and read
// again to the same subject, description and sequence.
#include <cstdlib>
#include <string>

#include "conference/MeetingCalendar.hpp"
#include "vorlane/ConferenceInfo.hpp"

namespace {
// Composing writes a lone carriage return as a line break.
std::string lineBreaks(std::string text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    for (char &c : text)
        if (c == '\r')
            c = '\n';
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    int sequence = 0;
    const auto info = vorlane::meetingCalendar::parse(text, &sequence);
    if (!info)
        return 0;
    const std::string composed = vorlane::meetingCalendar::compose(*info, sequence, false);
    int again = 0;
    const auto reread = vorlane::meetingCalendar::parse(composed, &again);
    if (!reread || again != sequence || reread->getSubject() != lineBreaks(info->getSubject()) ||
        reread->getDescription() != lineBreaks(info->getDescription()))
        std::abort();
    return 0;
}
