#pragma once

namespace desktop {

// The per-thread apartment of the component model the application initialises at start.
// On this platform there is no such runtime: the state is kept per thread, in process.
class ThreadApartment {
public:
    enum Type { None = -1, SingleThreaded = 0, MultiThreaded = 1 };

    [[nodiscard]] static unsigned long currentThreadId();
    [[nodiscard]] static int type();
    // Result code: 0 on success, 1 when the thread already was single-threaded.
    static long initializeSingleThreaded();
};

} // namespace desktop
