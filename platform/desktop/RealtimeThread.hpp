#pragma once

namespace desktop {

// Raises the calling thread's scheduling for media that must keep to its 20 ms turns while the machine is busy.
// Asked for real time, the thread takes a low round-robin priority (allowed to root and to users with an
// RLIMIT_RTPRIO), reset to normal in the child of a fork; a real-time grant through RealtimeKit is not asked for,
// since it bounds the whole process's real-time processor time. Otherwise, or when refused, the thread takes a
// higher nice value, on its own (RLIMIT_NICE) or through RealtimeKit on the system bus. Without any of these it
// keeps the scheduling it had. The first refusal of real time in a process is logged once.
class RealtimeThread {
public:
    enum class Ask { Nice, Realtime };
    enum class Grant { None, Nice, Realtime };

    // The grant the calling thread now holds; `priority` is the real-time priority asked for.
    static Grant raiseCurrent(Ask ask, int priority = kPriority);
    // The calling thread runs under a real-time policy.
    static bool currentIsRealtime();

    // Real-time priority of the threads that feed the sound devices: low, so that the sound server (5 by its and
    // RealtimeKit's defaults) stays above.
    static constexpr int kPriority = 3;
    // Real-time priority of a thread that paces, encodes and cancels the echo of a call's sound but also reads
    // what peers send: below the device threads, so that a flood it reads cannot hold up their turns.
    static constexpr int kNetworkPriority = 2;
    // Nice value asked for when no real-time priority is granted.
    static constexpr int kNice = -11;
};

} // namespace desktop
