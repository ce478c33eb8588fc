/*
 * Reads and changes a supervisor through the parts it holds, without going through its public
 * operations.
 */
#include "support/seams/SupervisorTestHook.hpp"

#include "service/supervisor/SupervisorVoiceStart.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"

bool SupervisorTestHook::isVisible(const ZarnithSupervisor &supervisor) {
    return supervisor.m_parts.access->isVisible();
}

bool SupervisorTestHook::consentSaving(const ZarnithSupervisor &supervisor) {
    return supervisor.m_parts.access->isConsentSaving();
}

void SupervisorTestHook::setVoiceStarting(ZarnithSupervisor &supervisor, bool starting) {
    supervisor.m_parts.voiceStart->setStarting(starting);
    // Emitted here on each call, even when the flag keeps its value, so that listeners read the
    // supervisor again.
    emit supervisor.changed();
}

SupervisorParts &SupervisorTestHook::parts(ZarnithSupervisor &supervisor) {
    // A reference into the supervisor, valid only while that lives.
    return supervisor.m_parts;
}
