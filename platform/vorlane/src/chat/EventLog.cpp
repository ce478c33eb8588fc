/*
 * Gives read access to one history event, whose data is set through EventLogPrivate. Fields that
 * do not belong to the event's type keep their defaults, such as null or an empty string.
 */
#include "vorlane/EventLog.hpp"

#include "chat/EventLogPrivate.hpp"

namespace vorlane {

EventLog::EventLog()
    : d(std::make_unique<EventLogPrivate>()) {}
EventLog::~EventLog() = default;

EventLog::Type EventLog::getType() const {
    return d->type;
}
time_t EventLog::getCreationTime() const {
    return d->creationTime;
}
// The event owns its message, while the message refers back weakly, so the two do not keep each
// other alive.
std::shared_ptr<ChatMessage> EventLog::getChatMessage() const {
    return d->message;
}
std::shared_ptr<CallLog> EventLog::getCallLog() const {
    return d->callLog;
}
std::shared_ptr<const Address> EventLog::getParticipantAddress() const {
    return d->participant;
}
std::string EventLog::getSubject() const {
    return d->subject;
}
EventLog::SecurityEventType EventLog::getSecurityEventType() const {
    return d->securityType;
}
std::shared_ptr<const Address> EventLog::getSecurityEventFaultyDeviceAddress() const {
    return d->faultyDevice;
}
long EventLog::getEphemeralMessageLifetime() const {
    return d->ephemeralLifetime;
}

} // namespace vorlane
