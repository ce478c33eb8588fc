#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include <vorlane/Clock.hpp>

// The clock of the application's library core in tests: the steady clock, which a test moves forward when it waits
// for time to pass on the core (a call's first second before it counts as started, a statistics report), instead of
// waiting that time out. Installed before the core starts (IsolatedQuickTestRun, the call tests' set-up).
class LibraryTestClock final : public vorlane::Clock {
public:
    [[nodiscard]] static const std::shared_ptr<LibraryTestClock> &instance();
    // Gives the cores started from now on this clock.
    static void install();

    [[nodiscard]] TimePoint now() const override;
    // Moves the clock forward: delayed events and time-outs of the core fall due that much sooner.
    void advance(std::chrono::milliseconds by);

private:
    mutable std::mutex m_mutex;
    std::chrono::steady_clock::duration m_offset{};
};
