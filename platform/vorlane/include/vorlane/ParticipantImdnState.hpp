#pragma once

#include <ctime>
#include <memory>

#include "vorlane/ChatEnums.hpp"

namespace vorlane {

class Address;
class Participant;

// The receipt state of one recipient of an outgoing message.
class ParticipantImdnState {
public:
    ParticipantImdnState(std::shared_ptr<const Participant> participant, std::shared_ptr<const Address> address,
                         ChatMessageState state, time_t time)
        : m_participant(std::move(participant))
        , m_address(std::move(address))
        , m_state(state)
        , m_time(time) {}

    // The member of a group room, or the peer of a one-to-one room.
    [[nodiscard]] std::shared_ptr<const Participant> getParticipant() const { return m_participant; }
    [[nodiscard]] std::shared_ptr<const Address> getAddress() const { return m_address; }
    [[nodiscard]] time_t getStateChangeTime() const { return m_time; }
    [[nodiscard]] ChatMessageState getState() const { return m_state; }

private:
    std::shared_ptr<const Participant> m_participant;
    std::shared_ptr<const Address> m_address;
    ChatMessageState m_state;
    time_t m_time;
};

} // namespace vorlane
