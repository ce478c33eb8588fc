#pragma once

class ZarnithSupervisor;
struct SupervisorParts;

// What tests read of a supervisor that it offers no one else.
class SupervisorTestHook {
public:
    // Whether the page last told the supervisor it is on screen.
    static bool isVisible(const ZarnithSupervisor &supervisor);
    // Whether a change of the AI sharing consent is still being saved.
    static bool consentSaving(const ZarnithSupervisor &supervisor);
    // As a voice session being started would set it.
    static void setVoiceStarting(ZarnithSupervisor &supervisor, bool starting);
    // The supervisor's parts, for the tests of one part.
    static SupervisorParts &parts(ZarnithSupervisor &supervisor);
};
