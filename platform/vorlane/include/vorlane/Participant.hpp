#pragma once

#include <ctime>
#include <list>
#include <memory>

namespace vorlane {

class Address;
class ParticipantDevice;

// A member of a conference or of a conference-server chat room.
class Participant {
public:
    Participant(std::shared_ptr<const Address> address, bool admin, time_t creationTime);

    [[nodiscard]] std::shared_ptr<const Address> getAddress() const { return m_address; }
    [[nodiscard]] bool isAdmin() const { return m_admin; }
    [[nodiscard]] time_t getCreationTime() const { return m_creationTime; }
    // Its devices in the conference, in joining order.
    [[nodiscard]] std::list<std::shared_ptr<ParticipantDevice>> getDevices() const { return m_devices; }

private:
    friend class ChatRoomPrivate;
    friend class ConferencePrivate;
    friend class ConferenceRoster;
    std::shared_ptr<const Address> m_address;
    bool m_admin = false;
    time_t m_creationTime = 0;
    std::list<std::shared_ptr<ParticipantDevice>> m_devices;
};

} // namespace vorlane
