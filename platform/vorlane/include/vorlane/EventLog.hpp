/*
 * Gives read access to a chat room event whose data sits in an EventLogPrivate that the event
 * alone owns. getType() tells which kind of event it is, and so which of the other getters concern
 * it.
 */
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "vorlane/ChatEnums.hpp"

namespace vorlane {

class Address;
class CallLog;
class ChatMessage;
class EventLogPrivate;

// One event of a chat room's history.
class EventLog {
public:
    using Type = EventLogType;
    using SecurityEventType = vorlane::SecurityEventType;

    EventLog();
    // Only declared here: the unique_ptr can delete EventLogPrivate only where that type is
    // complete, so the body belongs in a source file that defines it.
    ~EventLog();
    EventLog(const EventLog &) = delete;
    EventLog &operator=(const EventLog &) = delete;

    [[nodiscard]] Type getType() const;
    [[nodiscard]] time_t getCreationTime() const;
    // For ConferenceChatMessage: the message; null otherwise.
    [[nodiscard]] std::shared_ptr<ChatMessage> getChatMessage() const;
    [[nodiscard]] std::shared_ptr<CallLog> getCallLog() const;
    [[nodiscard]] std::shared_ptr<const Address> getParticipantAddress() const;
    [[nodiscard]] std::string getSubject() const;
    [[nodiscard]] SecurityEventType getSecurityEventType() const;
    [[nodiscard]] std::shared_ptr<const Address> getSecurityEventFaultyDeviceAddress() const;
    [[nodiscard]] long getEphemeralMessageLifetime() const;

private:
    friend class EventLogPrivate;
    std::unique_ptr<EventLogPrivate> d;
};

} // namespace vorlane
