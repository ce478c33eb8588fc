#pragma once

#include <ctime>
#include <memory>
#include <string>

namespace vorlane {

class Address;

// A meeting's information: address, subject, organizer, start, duration and the state of its invitation.
class ConferenceInfo {
public:
    enum class State { New = 0, Updated = 1, Cancelled = 2 };

    [[nodiscard]] std::shared_ptr<const Address> getUri() const { return m_uri; }
    void setUri(const std::shared_ptr<const Address> &uri) { m_uri = uri; }
    [[nodiscard]] std::string getSubject() const { return m_subject; }
    void setSubject(const std::string &subject) { m_subject = subject; }
    [[nodiscard]] State getState() const { return m_state; }
    void setState(State state) { m_state = state; }
    [[nodiscard]] std::shared_ptr<const Address> getOrganizer() const { return m_organizer; }
    void setOrganizer(const std::shared_ptr<const Address> &organizer) { m_organizer = organizer; }
    // Start, seconds since the epoch (UTC); 0 when unknown.
    [[nodiscard]] time_t getDateTime() const { return m_dateTime; }
    void setDateTime(time_t dateTime) { m_dateTime = dateTime; }
    // Minutes.
    [[nodiscard]] int getDuration() const { return m_duration; }
    void setDuration(int minutes) { m_duration = minutes; }

private:
    std::shared_ptr<const Address> m_uri;
    std::string m_subject;
    State m_state = State::New;
    std::shared_ptr<const Address> m_organizer;
    time_t m_dateTime = 0;
    int m_duration = 0;
};

} // namespace vorlane
