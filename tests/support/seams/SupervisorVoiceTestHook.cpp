/*
 * Writes the voice session's field directly, then emits changed(), even when the value is the same
 * as before.
 */
#include "support/seams/SupervisorVoiceTestHook.hpp"

#include "service/supervisor/ZarnithSupervisorVoice.hpp"

void SupervisorVoiceTestHook::setPhase(ZarnithSupervisorVoice &voice, const QString &phase) {
    voice.m_phase = phase;
    emit voice.changed();
}

void SupervisorVoiceTestHook::setMuted(ZarnithSupervisorVoice &voice, bool muted) {
    voice.m_muted = muted;
    emit voice.changed();
}
