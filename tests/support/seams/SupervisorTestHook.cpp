#include "support/seams/SupervisorTestHook.hpp"

#include "service/supervisor/ZarnithSupervisor.hpp"

bool SupervisorTestHook::isVisible(const ZarnithSupervisor &supervisor) {
    return supervisor.m_visible;
}

bool SupervisorTestHook::consentSaving(const ZarnithSupervisor &supervisor) {
    return supervisor.m_consentSaving;
}

void SupervisorTestHook::setVoiceStarting(ZarnithSupervisor &supervisor, bool starting) {
    supervisor.m_voiceStarting = starting;
    emit supervisor.changed();
}
