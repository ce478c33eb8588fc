/*
 * Builds the RTCP compound packet for a stream and reads the peer's. The two directions share
 * state: read() keeps the time stamp of the peer's latest sender report and when it came, and
 * report() echoes them so the peer can work out its round trip. Each report() with reception
 * figures also closes a loss interval, since it stores the totals the next one subtracts. Both
 * need nowMs from the same wall clock.
 */
#include "network/media/RtcpReports.hpp"

#include "network/media/RtpPacket.hpp"

#include <algorithm>
#include <cmath>

namespace vorlane {

namespace {

constexpr std::uint64_t kNtpEpochOffset = 2208988800ull; // 1900 to 1970, in seconds
constexpr const char kName[] = "tolvar";

// The NTP time of a wall-clock time in ms: seconds and fraction.
std::pair<std::uint32_t, std::uint32_t> ntp(std::int64_t nowMs) {
    const auto seconds = std::uint64_t(nowMs / 1000) + kNtpEpochOffset;
    const auto fraction = std::uint32_t((std::uint64_t(nowMs % 1000) << 32) / 1000);
    return {std::uint32_t(seconds), fraction};
}

// The middle 32 bits of the NTP time, in units of 1/65536 s. It wraps about every 18 hours, which
// unsigned subtraction absorbs.
std::uint32_t middle(std::int64_t nowMs) {
    const auto [seconds, fraction] = ntp(nowMs);
    return (seconds << 16) | (fraction >> 16);
}

// `words` is the packet's length in 32-bit words, less one: a sender report of 28 bytes gives 6,
// and a report block adds 6.
void header(QByteArray &out, int count, int type, int words) {
    out.append(char(0x80 | count));
    out.append(char(type));
    out.append(char((words >> 8) & 0xff));
    out.append(char(words & 0xff));
}

void append32(QByteArray &out, std::uint32_t value) {
    char bytes[4];
    rtp::write32(bytes, value);
    out.append(bytes, 4);
}

} // namespace

QByteArray RtcpReports::report(const Sent &sent, const std::optional<Received> &received, std::int64_t nowMs) {
    QByteArray out;
    const int blocks = received ? 1 : 0;
    header(out, blocks, rtp::kSenderReport, 6 + 6 * blocks);
    append32(out, sent.ssrc);
    const auto [seconds, fraction] = ntp(nowMs);
    append32(out, seconds);
    append32(out, fraction);
    append32(out, sent.rtpTimestamp);
    append32(out, std::uint32_t(sent.packets));
    append32(out, std::uint32_t(sent.octets));
    if (received) {
        // Both ends count: base 100 and highest 199 make 100 expected.
        const std::uint32_t expected = received->extendedMax - received->base + 1;
        const std::int64_t lost = std::int64_t(expected) - std::int64_t(received->packets);
        const std::uint32_t expectedInterval = expected - m_expectedPrior;
        const std::int64_t receivedInterval = std::int64_t(received->packets - m_receivedPrior);
        const std::int64_t lostInterval = std::int64_t(expectedInterval) - receivedInterval;
        m_expectedPrior = expected;
        m_receivedPrior = received->packets;
        // Loss since the previous report in 1/256: 100 expected and 95 received give 5 * 256 / 100
        // = 12. Duplicates can make the interval's loss negative, which counts as none; a full
        // loss gives 256, capped below to fit its byte.
        const std::uint32_t fractionLost =
            expectedInterval == 0 || lostInterval <= 0 ? 0u : std::uint32_t((lostInterval << 8) / expectedInterval);
        append32(out, received->ssrc);
        append32(out, (std::min(fractionLost, 255u) << 24) |
                          (std::uint32_t(std::clamp<std::int64_t>(lost, -0x800000, 0x7fffff)) & 0xffffff));
        append32(out, received->extendedMax);
        append32(out, std::uint32_t(std::lround(received->jitter)));
        append32(out, m_lastSenderReportAt < 0 ? 0u : m_lastSenderReport);
        // The delay since that report, in 1/65536 s.
        append32(out, m_lastSenderReportAt < 0
                          ? 0u
                          : std::uint32_t(double(nowMs - m_lastSenderReportAt) * 65536.0 / 1000.0));
    }
    // The stream's canonical name, padded to a word.
    const int itemBytes = 4 + 2 + int(sizeof(kName) - 1) + 1;
    // With a name of 6 bytes, 13 bytes round up to 4 words; the padding then writes 4 zeros, one
    // ending the item list and 3 filling the word.
    const int words = (itemBytes + 3) / 4;
    header(out, 1, rtp::kSourceDescription, words);
    append32(out, sent.ssrc);
    out.append(char(1));
    out.append(char(sizeof(kName) - 1));
    out.append(kName, int(sizeof(kName) - 1));
    out.append(QByteArray(words * 4 - itemBytes + 1, '\0'));
    return out;
}

void RtcpReports::read(const char *data, int size, std::uint32_t ourSsrc, std::int64_t nowMs) {
    for (const rtp::RtcpPart &part : rtp::rtcpParts(data, size)) {
        int blocksAt = -1;
        if (part.type == rtp::kSenderReport && part.size >= 28) {
            m_lastSenderReport = (rtp::read32(part.data + 8) << 16) | (rtp::read32(part.data + 12) >> 16);
            m_lastSenderReportAt = nowMs;
            blocksAt = 28;
        } else if (part.type == rtp::kReceiverReport && part.size >= 8) {
            blocksAt = 8;
        }
        // Stops at the part's size even when its count promises more blocks.
        for (int block = 0; blocksAt >= 0 && block < part.count && blocksAt + 24 * (block + 1) <= part.size; ++block) {
            const char *b = part.data + blocksAt + 24 * block;
            if (rtp::read32(b) != ourSsrc)
                continue;
            m_senderLoss = float(std::uint8_t(b[4])) * 100.f / 256.f;
            const std::uint32_t lastReport = rtp::read32(b + 16), delay = rtp::read32(b + 20);
            if (lastReport != 0) {
                // Now, less our echoed time and the peer's holding delay: 3277 left is 50 ms. A
                // negative result wraps to a huge number and fails the limit.
                const std::uint32_t roundTrip = middle(nowMs) - lastReport - delay;
                // Units of 1/65536 s; a clock step gives a nonsense figure, left out.
                if (roundTrip < 65536u * 10u)
                    m_roundTripMs = float(double(roundTrip) * 1000.0 / 65536.0);
            }
        }
    }
}

} // namespace vorlane
