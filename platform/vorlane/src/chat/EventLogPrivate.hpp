#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "vorlane/EventLog.hpp"

namespace vorlane {

class Address;

class EventLogPrivate {
public:
    static EventLogPrivate &of(const EventLog &event) { return *event.d; }

    EventLogType type = EventLogType::None;
    time_t creationTime = 0;
    std::shared_ptr<ChatMessage> message;
    long ephemeralLifetime = 0;                 // of an ephemeral-mode event
    std::shared_ptr<const Address> participant; // of a participant event
    std::string subject;                        // of a subject event
    std::shared_ptr<CallLog> callLog;           // of a call event
    SecurityEventType securityType = SecurityEventType::None;
    std::shared_ptr<const Address> faultyDevice; // of a security event
    std::int64_t row = 0;                        // its row in the store; 0 before it is stored
};

} // namespace vorlane
