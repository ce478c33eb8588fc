#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace vorlane {

// The RTCP reports of one audio stream (RFC 3550 6.4): sender reports with a reception block about the peer's
// stream, and what the peer's reports say of ours: the share of our packets it lost and the round trip.
class RtcpReports {
public:
    struct Sent {
        std::uint32_t ssrc = 0;
        std::uint32_t rtpTimestamp = 0;
        std::uint64_t packets = 0, octets = 0;
    };
    struct Received {
        std::uint32_t ssrc = 0;
        std::uint32_t extendedMax = 0; // cycles and highest sequence number
        std::uint32_t base = 0;        // the first sequence number
        std::uint64_t packets = 0;
        double jitter = 0; // timestamp units
    };

    // A compound packet: a sender report (with a block about the peer's stream when one arrived) and the
    // stream's name. `nowMs`: the wall clock, in ms since the epoch.
    QByteArray report(const Sent &sent, const std::optional<Received> &received, std::int64_t nowMs);
    // Reads a compound packet of the peer; blocks about other streams than `ourSsrc` are ignored.
    void read(const char *data, int size, std::uint32_t ourSsrc, std::int64_t nowMs);

    // What the peer reported last: the share of our packets it lost (percent) and the round trip; -1 until known.
    [[nodiscard]] float senderLossRate() const { return m_senderLoss; }
    [[nodiscard]] float roundTripMs() const { return m_roundTripMs; }

private:
    std::uint32_t m_expectedPrior = 0;
    std::uint64_t m_receivedPrior = 0;
    std::uint32_t m_lastSenderReport = 0;   // middle of the peer's last NTP time
    std::int64_t m_lastSenderReportAt = -1; // when it arrived, ms
    float m_senderLoss = -1.f;
    float m_roundTripMs = -1.f;
};

} // namespace vorlane
