/*
 * Builds an event log from plain values by writing its private fields directly, so no chat room or
 * engine is involved. The values are taken over as given, without any check.
 */
#include "vorlane/TestEvents.hpp"

#include "chat/EventLogPrivate.hpp"

namespace vorlane {

std::shared_ptr<EventLog> TestEvents::make(const Values &values) {
    auto event = std::make_shared<EventLog>();
    auto &d = EventLogPrivate::of(*event);
    d.type = values.type;
    d.creationTime = values.creationTime;
    d.message = values.message;
    d.callLog = values.callLog;
    d.participant = values.participant;
    d.subject = values.subject;
    d.securityType = values.securityType;
    d.faultyDevice = values.faultyDevice;
    d.ephemeralLifetime = values.ephemeralLifetime;
    return event;
}

} // namespace vorlane
