#pragma once

namespace desktop {

// Raises the calling thread's scheduling for media that must keep to its 20 ms turns while the machine is busy.
// Asked for real time, a thread that only paces sound takes a low round-robin priority (allowed to root and to users
// with an RLIMIT_RTPRIO); a real-time grant through RealtimeKit is not asked for, since it bounds the whole process's
// real-time processor time. Otherwise, or when refused, the thread takes a higher nice value, on its own (RLIMIT_NICE)
// or through RealtimeKit on the system bus. Without any of these it keeps the scheduling it had.
class RealtimeThread {
public:
    enum class Ask { Nice, Realtime };
    enum class Grant { None, Nice, Realtime };

    // The grant the calling thread now holds.
    static Grant raiseCurrent(Ask ask);
    // The calling thread runs under a real-time policy.
    static bool currentIsRealtime();

    // Real-time priority asked for: low, so that the sound server (5 by RealtimeKit's default) stays above.
    static constexpr int kPriority = 3;
    // Nice value asked for when no real-time priority is granted.
    static constexpr int kNice = -11;
};

} // namespace desktop
