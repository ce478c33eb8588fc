#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace vorlane {

// Bounds how many datagrams one source address may have handled: a token bucket per address, `perSecond`
// sustained and `burst` at once. What a source sends beyond it is dropped before it is parsed, so that one
// sender's flood costs little and leaves the others served. At most `maxSources` addresses are tracked.
class SourceBudget {
public:
    using Clock = std::chrono::steady_clock;

    explicit SourceBudget(double perSecond = 50, double burst = 100, std::size_t maxSources = 4096);

    // Whether a datagram from `source` at `now` is handled.
    [[nodiscard]] bool admit(const std::string &source, Clock::time_point now = Clock::now());
    [[nodiscard]] std::size_t trackedSources() const { return m_buckets.size(); }

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point last{};
    };
    double refilled(const Bucket &bucket, Clock::time_point now) const;

    double m_perSecond;
    double m_burst;
    std::size_t m_maxSources;
    std::unordered_map<std::string, Bucket> m_buckets;
};

} // namespace vorlane
