#pragma once

#include <chrono>
#include <memory>
#include <mutex>

namespace vorlane {

// The time a core's delayed events and request time-outs are measured on.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    [[nodiscard]] virtual TimePoint now() const = 0;

    // The process's steady clock, shared.
    static std::shared_ptr<Clock> steady();
};

// A clock that stands still until it is advanced: time-outs become instant and exact in tests.
class ManualClock final : public Clock {
public:
    [[nodiscard]] TimePoint now() const override {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    void advance(std::chrono::milliseconds by) {
        std::lock_guard lock(m_mutex);
        m_now += by;
    }

private:
    mutable std::mutex m_mutex;
    TimePoint m_now;
};

} // namespace vorlane
