/*
 * Keeps a meeting's stream capabilities as bits of one mask, deep-copies its participants, and
 * builds meeting objects blank or from calendar content, whose text goes to the calendar module.
 */
#include "vorlane/ConferenceInfo.hpp"
#include "chat/ChatClock.hpp"

#include "conference/MeetingCalendar.hpp"
#include "vorlane/Content.hpp"

#include "vorlane/Factory.hpp"
#include "vorlane/ParticipantInfo.hpp"

namespace vorlane {

void ConferenceInfo::setCapability(StreamType type, bool enabled) {
    // Each stream type owns the bit at its enum value: a value of 2 gives mask 4, so setting or
    // clearing it leaves the others alone.
    const unsigned bit = 1u << unsigned(type);
    m_capabilities = enabled ? (m_capabilities | bit) : (m_capabilities & ~bit);
}

bool ConferenceInfo::getCapability(StreamType type) const {
    return m_capabilities & (1u << unsigned(type));
}

std::shared_ptr<ConferenceInfo> ConferenceInfo::clone() const {
    auto copy = std::make_shared<ConferenceInfo>(*this);
    // The copy constructor brought the original entries along; without this they would stay in
    // front of the clones.
    copy->m_participants.clear();
    for (const auto &participant : m_participants)
        if (participant)
            copy->m_participants.push_back(participant->clone());
    return copy;
}

std::shared_ptr<ConferenceInfo> Factory::createConferenceInfo() const {
    return std::make_shared<ConferenceInfo>();
}

std::shared_ptr<ParticipantInfo> Factory::createParticipantInfo(const std::shared_ptr<const Address> &address) const {
    return address ? std::make_shared<ParticipantInfo>(address) : nullptr;
}

std::shared_ptr<ConferenceInfo>
Factory::createConferenceInfoFromIcalendarContent(const std::shared_ptr<const Content> &content) const {
    if (!content || !content->isIcalendar())
        return nullptr;
    // The caller gets no sequence number, though it still decides the meeting's state.
    return meetingCalendar::parse(content->getUtf8Text(), nullptr, ChatClock::now());
}

} // namespace vorlane
