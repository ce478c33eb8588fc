/*
 * Gives the core a clock that follows the steady clock plus an offset that tests can push forward.
 */
#include "support/quick/QuickTestClock.hpp"

#include "model/core/CoreModel.hpp"
#include <vorlane/CoreEnvironment.hpp>

const std::shared_ptr<QuickTestClock> &QuickTestClock::instance() {
    static const auto clock = std::make_shared<QuickTestClock>();
    return clock;
}

void QuickTestClock::install() {
    vorlane::CoreEnvironment environment;
    environment.clock = instance();
    CoreModel::setCoreEnvironment(environment);
}

QuickTestClock::TimePoint QuickTestClock::now() const {
    // The mutex guards m_offset, so now() and advance() may be called from different threads.
    std::lock_guard lock(m_mutex);
    return std::chrono::steady_clock::now() + m_offset;
}

void QuickTestClock::advance(std::chrono::milliseconds by) {
    std::lock_guard lock(m_mutex);
    m_offset += by;
}
