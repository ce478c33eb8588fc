/*
 * Shifts the steady clock by an offset that tests increase, through one instance shared with the
 * core environment.
 */
#include "support/model/LibraryTestClock.hpp"

#include "model/core/CoreModel.hpp"
#include <vorlane/CoreEnvironment.hpp>

const std::shared_ptr<LibraryTestClock> &LibraryTestClock::instance() {
    static const auto clock = std::make_shared<LibraryTestClock>();
    return clock;
}

void LibraryTestClock::install() {
    vorlane::CoreEnvironment environment;
    environment.clock = instance();
    CoreModel::setCoreEnvironment(environment);
}

LibraryTestClock::TimePoint LibraryTestClock::now() const {
    // The lock lets one thread advance the offset while another reads the time.
    std::lock_guard lock(m_mutex);
    return std::chrono::steady_clock::now() + m_offset;
}

void LibraryTestClock::advance(std::chrono::milliseconds by) {
    std::lock_guard lock(m_mutex);
    // Steps add up: two of 500 ms put now() one second ahead.
    m_offset += by;
}
