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
