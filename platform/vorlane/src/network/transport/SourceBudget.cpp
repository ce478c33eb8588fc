/*
 * Each admit() refills the source's bucket for the time since its last datagram and then takes one
 * token, so no timer is needed.
 */
#include "network/transport/SourceBudget.hpp"

#include <algorithm>

namespace vorlane {

SourceBudget::SourceBudget(double perSecond, double burst, std::size_t maxSources)
    : m_perSecond(perSecond)
    , m_burst(burst)
    , m_maxSources(maxSources) {}

double SourceBudget::refilled(const Bucket &bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.last).count();
    // At 50 per second and a burst of 100, 10 tokens become 35 after 0.5 s and stop at 100 after 2
    // s; a `now` before the last one adds nothing.
    return std::min(m_burst, bucket.tokens + std::max(0.0, seconds) * m_perSecond);
}

bool SourceBudget::admit(const std::string &source, Clock::time_point now) {
    auto found = m_buckets.find(source);
    if (found == m_buckets.end()) {
        if (m_buckets.size() >= m_maxSources) {
            // Sources whose buckets are full again are as good as new; when none is, the oldest state goes.
            std::erase_if(m_buckets, [&](const auto &entry) { return refilled(entry.second, now) >= m_burst; });
            if (m_buckets.size() >= m_maxSources)
                m_buckets.clear();
        }
        found = m_buckets.emplace(source, Bucket{m_burst, now}).first;
    }
    Bucket &bucket = found->second;
    bucket.tokens = refilled(bucket, now);
    bucket.last = now;
    // Fractions are kept: 0.6 tokens refuse now and reach 1 after 8 ms at 50 per second.
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

} // namespace vorlane
