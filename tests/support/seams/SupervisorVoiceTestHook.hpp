#pragma once

#include <QString>

class ZarnithSupervisorVoice;

// Puts the voice session into a phase that only a running session would reach.
class SupervisorVoiceTestHook {
public:
    static void setPhase(ZarnithSupervisorVoice &voice, const QString &phase);
    static void setMuted(ZarnithSupervisorVoice &voice, bool muted);
};
