#pragma once

#include <chrono>
#include <cstdint>

#include "vorlane/Clock.hpp"

namespace vorlane {

// Tells a running call whose audio goes out but none of the peer's comes in: media one way only, as when a NAT
// keeps the peer's packets from this side. Fed with the stream's packet counts at each statistics report.
class IncomingMediaWatch {
public:
    // How long the peer's media may stay away while this side sends before the call says so.
    static constexpr std::chrono::milliseconds kSilence{3000};

    // The counts now; false while media flows both ways, or this side sends nothing either. `unreachable`: the
    // stream has no way to the peer at all (its connectivity checks failed), which counts as missing at once.
    bool update(std::uint64_t sent, std::uint64_t received, Clock::TimePoint now, bool unreachable = false);
    // The stream was held or restarted: counting begins again.
    void reset() { m_started = false; }
    [[nodiscard]] bool missing() const { return m_missing; }

private:
    bool m_started = false;
    bool m_missing = false;
    std::uint64_t m_sent = 0, m_received = 0;
    Clock::TimePoint m_lastReceived{}, m_lastSent{};
};

} // namespace vorlane
