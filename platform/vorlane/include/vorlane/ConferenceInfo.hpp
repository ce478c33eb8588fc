#pragma once

#include <ctime>
#include <list>
#include <memory>
#include <string>

#include "vorlane/CallEnums.hpp"
#include "vorlane/ConferenceEnums.hpp"

namespace vorlane {

class Address;
class ParticipantInfo;

// A meeting's information: address, subject, organizer, start, duration, invitees and the state of its
// invitation. Records of a core's store keep their identity; other records are values.
class ConferenceInfo {
public:
    enum class State { New = 0, Updated = 1, Cancelled = 2 };

    [[nodiscard]] std::shared_ptr<const Address> getUri() const { return m_uri; }
    void setUri(const std::shared_ptr<const Address> &uri) { m_uri = uri; }
    [[nodiscard]] std::string getSubject() const { return m_subject; }
    void setSubject(const std::string &subject) { m_subject = subject; }
    [[nodiscard]] std::string getDescription() const { return m_description; }
    void setDescription(const std::string &description) { m_description = description; }
    [[nodiscard]] State getState() const { return m_state; }
    void setState(State state) { m_state = state; }
    [[nodiscard]] std::shared_ptr<const Address> getOrganizer() const { return m_organizer; }
    void setOrganizer(const std::shared_ptr<const Address> &organizer) { m_organizer = organizer; }
    // Start, seconds since the epoch (UTC); -1 for no valid start, 0 when unknown.
    [[nodiscard]] time_t getDateTime() const { return m_dateTime; }
    void setDateTime(time_t dateTime) { m_dateTime = dateTime; }
    // Minutes.
    [[nodiscard]] int getDuration() const { return m_duration; }
    void setDuration(int minutes) { m_duration = minutes; }
    // Invitees, in the order written.
    [[nodiscard]] std::list<std::shared_ptr<ParticipantInfo>> getParticipantInfos() const { return m_participants; }
    void setParticipantInfos(const std::list<std::shared_ptr<ParticipantInfo>> &participants) {
        m_participants = participants;
    }
    void setCapability(StreamType type, bool enabled);
    [[nodiscard]] bool getCapability(StreamType type) const;
    void setSecurityLevel(ConferenceSecurityLevel level) { m_securityLevel = level; }
    [[nodiscard]] ConferenceSecurityLevel getSecurityLevel() const { return m_securityLevel; }
    // A record of its own with copies of the invitees.
    [[nodiscard]] std::shared_ptr<ConferenceInfo> clone() const;

private:
    std::shared_ptr<const Address> m_uri;
    std::string m_subject;
    std::string m_description;
    State m_state = State::New;
    std::shared_ptr<const Address> m_organizer;
    time_t m_dateTime = 0;
    int m_duration = 0;
    std::list<std::shared_ptr<ParticipantInfo>> m_participants;
    unsigned m_capabilities = 1u << unsigned(StreamType::Audio);
    ConferenceSecurityLevel m_securityLevel = ConferenceSecurityLevel::None;
};

} // namespace vorlane
