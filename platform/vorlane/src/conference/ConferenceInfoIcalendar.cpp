// Meetings read from and written to calendar invitations through the calendar module: the meeting's addresses
// parsed here, the calendar's text there.
#include "conference/CalendarFormat.hpp"
#include "conference/MeetingCalendar.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/ConferenceInfo.hpp"
#include "vorlane/ParticipantInfo.hpp"

#include <QString>

#include <list>

namespace vorlane {

namespace {

// Null for blank text and for mailto: values in any letter case, so callers can skip entries that
// carry only a mail address.
std::shared_ptr<const Address> parseAddress(const std::string &value) {
    const QString uri = QString::fromStdString(value).trimmed();
    if (uri.isEmpty() || uri.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return nullptr;
    return Address::parse(uri.toStdString());
}

// The meeting's address: X-CONFURI, else the first URL that reads.
std::shared_ptr<const Address> meetingAddressOf(const CalendarFormat::Event &event) {
    // A conference address that is present settles the result: if it gives null, the URLs are not
    // tried.
    if (event.conferenceUri)
        return parseAddress(*event.conferenceUri);
    for (const auto &url : event.urls)
        if (auto address = parseAddress(url))
            return address;
    return nullptr;
}

} // namespace

std::shared_ptr<ConferenceInfo> meetingCalendar::parse(const std::string &text, int *sequenceOut, time_t now) {
    CalendarFormat *format = CalendarFormat::get();
    // A missing calendar format ends the same way as text it can't read: no event, hence a null
    // result.
    const auto event = format ? format->parse(text, now) : std::nullopt;
    if (!event)
        return nullptr;
    auto info = std::make_shared<ConferenceInfo>();
    info->setSubject(event->subject);
    info->setDescription(event->description);
    if (event->organizer)
        info->setOrganizer(parseAddress(*event->organizer));
    info->setUri(meetingAddressOf(*event));
    info->setDateTime(event->start);
    info->setDuration(event->durationMinutes);
    std::list<std::shared_ptr<ParticipantInfo>> participants;
    // Attendees without a usable address are dropped, so the meeting may list fewer participants
    // than the invitation; the order is kept.
    for (const auto &attendee : event->attendees)
        if (auto address = parseAddress(attendee))
            participants.push_back(std::make_shared<ParticipantInfo>(address));
    info->setParticipantInfos(participants);
    // Cancellation outranks the sequence: a cancelled event with sequence 3 is Cancelled, an
    // active one with 3 is Updated, with 0 New.
    info->setState(event->cancelled      ? ConferenceInfo::State::Cancelled
                   : event->sequence > 0 ? ConferenceInfo::State::Updated
                                         : ConferenceInfo::State::New);
    // Written on success only; after a null result the caller's variable keeps its old value.
    if (sequenceOut)
        *sequenceOut = event->sequence;
    return info;
}

// Reverse of parse(): fills an event from the meeting and lets the format write it. The result is
// empty when no format is available. The sequence and the cancel flag come from the caller, not
// from the meeting's state.
std::string meetingCalendar::compose(const ConferenceInfo &info, int sequence, bool cancel) {
    CalendarFormat *format = CalendarFormat::get();
    if (!format)
        return {};
    // Turns a null address into an empty string, so the organizer and attendees below need one
    // test for both cases.
    const auto uriOf = [](const std::shared_ptr<const Address> &address) {
        return address ? address->asStringUriOnly() : std::string();
    };
    CalendarFormat::Event event;
    event.subject = info.getSubject();
    event.description = info.getDescription();
    if (auto organizer = uriOf(info.getOrganizer()); !organizer.empty())
        event.organizer = std::move(organizer);
    // The meeting's address travels as the only URL, conferenceUri staying unset; without an
    // address the list holds one empty string.
    event.urls = {uriOf(info.getUri())};
    for (const auto &participant : info.getParticipantInfos())
        if (auto address = uriOf(participant->getAddress()); !address.empty())
            event.attendees.push_back(std::move(address));
    event.start = info.getDateTime();
    event.durationMinutes = info.getDuration();
    event.sequence = sequence;
    return format->compose(event, cancel, std::time(nullptr));
}

} // namespace vorlane
