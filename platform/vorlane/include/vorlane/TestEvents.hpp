#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "vorlane/ChatEnums.hpp"

namespace vorlane {

class Address;
class CallLog;
class ChatMessage;
class EventLog;

// Stand-in control for tests: a history event of any kind with the values given, held by no room. The
// application never calls it.
class TestEvents {
public:
    struct Values {
        EventLogType type = EventLogType::None;
        time_t creationTime = 0;
        std::shared_ptr<ChatMessage> message;
        std::shared_ptr<CallLog> callLog;
        std::shared_ptr<const Address> participant;
        std::string subject;
        SecurityEventType securityType = SecurityEventType::None;
        std::shared_ptr<const Address> faultyDevice;
        long ephemeralLifetime = 0;
    };
    [[nodiscard]] static std::shared_ptr<EventLog> make(const Values &values);
};

} // namespace vorlane
