/*
 * Hands out one shared monotonic clock, created on the first call, which changes of system time do
 * not affect.
 */
#include "vorlane/Clock.hpp"

namespace vorlane {

namespace {

class SteadyClock final : public Clock {
public:
    [[nodiscard]] TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

} // namespace

std::shared_ptr<Clock> Clock::steady() {
    static const auto clock = std::make_shared<SteadyClock>();
    return clock;
}

} // namespace vorlane
