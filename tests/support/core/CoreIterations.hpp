#pragma once

#include "support/TestWait.hpp"
#include <vorlane/CoreEnvironment.hpp>

// Waits until the core completed `count` more iterate() calls on its own thread: what it had queued before, and
// the callbacks that follows from it, has been delivered by then.
[[nodiscard]] inline bool waitIterations(const vorlane::Core &core, unsigned long long count = 2,
                                         int timeoutMs = 5000) {
    const auto start = vorlane::iterationCount(core);
    return TestWait::until([&] { return vorlane::iterationCount(core) >= start + count; }, timeoutMs);
}

// Like waitIterations, but brings each of the iterations forward instead of waiting for an idle core's next turn
// (up to 200 ms in the application): for delivering what is queued, not for a window in which nothing may happen.
[[nodiscard]] inline bool flushIterations(const vorlane::Core &core, unsigned long long count = 2,
                                          int timeoutMs = 5000) {
    const auto start = vorlane::iterationCount(core);
    for (unsigned long long done = 1; done <= count; ++done) {
        vorlane::wakeIterations(core);
        if (!TestWait::until([&] { return vorlane::iterationCount(core) >= start + done; }, timeoutMs))
            return false;
    }
    return true;
}
