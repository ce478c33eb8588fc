#include "network/media/PlayoutBuffer.hpp"

#include <algorithm>

namespace vorlane {

namespace {
constexpr int kMaxPayload = 1500;
// After this many missing frames in a row the stream counts as paused (held, or the peer stopped sending).
constexpr int kIdleAfterMissing = 25;
// Packets kept at most; a stream that far ahead of its turn is out of step and starts again.
constexpr std::size_t kMaxPackets = 64;
} // namespace

PlayoutBuffer::PlayoutBuffer(int frameSpan, int clockRate)
    : m_frameSpan(std::max(frameSpan, 1))
    , m_clockRate(std::max(clockRate, 1)) {}

void PlayoutBuffer::growBy(std::int64_t units) {
    const std::int64_t room = std::int64_t(kMaxDelayFrames) * m_frameSpan - m_delay;
    m_stretch = std::max<std::int64_t>(std::max<std::int64_t>(m_stretch, 0), std::min(units, room));
}

std::int64_t PlayoutBuffer::unwrap(std::uint32_t timestamp) {
    if (!m_anyTimestamp) {
        m_anyTimestamp = true;
        m_lastTimestamp = timestamp;
        m_lastUnwrapped = timestamp;
        return m_lastUnwrapped;
    }
    m_lastUnwrapped += std::int32_t(timestamp - m_lastTimestamp);
    m_lastTimestamp = timestamp;
    return m_lastUnwrapped;
}

void PlayoutBuffer::put(const char *payload, int size, std::uint32_t timestamp, int span, std::uint16_t sequence) {
    (void)sequence; // the timestamps give the order; a repeated one is a duplicate
    if (size <= 0 || size > kMaxPayload || span <= 0)
        return;
    const std::int64_t at = unwrap(timestamp);
    const std::int64_t most = std::int64_t(kMaxDelayFrames) * m_frameSpan;
    // A first packet, or one far from the stream's place (the peer started a new timeline): the playhead is set
    // the delay learned so far behind it.
    if (!m_started || at - m_playhead > 2 * most || m_playhead - at > 2 * most) {
        m_packets.clear();
        m_started = true;
        m_playhead = at - m_delay;
        m_playedEnd = m_playhead;
        m_leastLead = -1;
        m_calmTakes = 0;
        m_stretch = 0;
    }
    std::int64_t lead = at - m_playhead;
    if (at + span <= m_playhead) {
        // Late: its turn was concealed. When packets were late at another moment shortly before and nothing
        // after this one was played yet, it plays next and the delay grows by its lateness; the gap was heard
        // already, the rest of the stream then comes in time.
        const std::int64_t lateness = m_playhead - at;
        const bool again = m_lateTake >= 0 && m_takes > m_lateTake && m_takes - m_lateTake <= kLateTakes;
        if (m_lateTake != m_takes && !again)
            m_lateTake = m_takes;
        // It plays at once only to end a gap of two frames or more, or any gap while the stream's first delay is
        // learnt; otherwise the delay grows in steps.
        const bool learning = m_takes < kLearningTakes;
        if (!(again || learning) || m_concealedInARow < (learning ? 1 : 2) || at < m_playedEnd ||
            m_delay + lateness > most) {
            // Concealed: the packets after it get the time it lacked before they run late too.
            growBy(lateness);
            return;
        }
        m_lateTake = -1;
        m_playhead = at;
        m_delay += lateness;
        ++m_increases;
        m_leastLead = -1;
        m_calmTakes = 0;
        m_stretch = 0; // grown, and the surplus is needed after all
        lead = 0;
    }
    if (!m_packets.try_emplace(at, Packet{QByteArray(payload, size), span}).second)
        return;
    while (m_packets.size() > kMaxPackets)
        m_packets.erase(m_packets.begin());
    m_leastLead = m_leastLead < 0 ? lead : std::min(m_leastLead, lead);
    m_missingInARow = 0;
}

PlayoutBuffer::Result PlayoutBuffer::take(QByteArray &payload) {
    payload.clear();
    if (!m_started)
        return Result::Idle;
    ++m_takes;
    // A surplus of a frame that stood through a calm period is to go: the player leaves it out of quiet frames.
    if (++m_calmTakes >= kCalmTakes) {
        if (m_leastLead >= m_frameSpan && m_stretch == 0)
            m_stretch = -m_frameSpan;
        m_calmTakes = 0;
        m_leastLead = -1;
    }
    // What was due before the playhead is gone.
    while (!m_packets.empty() && m_packets.begin()->first + m_packets.begin()->second.span <= m_playhead)
        m_packets.erase(m_packets.begin());
    // The packet due now: the one starting at the playhead, or one that covers it.
    auto due = m_packets.find(m_playhead);
    if (due == m_packets.end() && !m_packets.empty() && m_packets.begin()->first < m_playhead)
        due = m_packets.begin();
    if (due != m_packets.end()) {
        payload = std::move(due->second.payload);
        m_playhead = due->first + due->second.span;
        m_playedEnd = m_playhead;
        m_packets.erase(due);
        m_missingInARow = 0;
        m_concealedInARow = 0;
        return Result::Frame;
    }
    m_playhead += m_frameSpan;
    ++m_concealedInARow;
    if (++m_missingInARow > kIdleAfterMissing) {
        // A long silence of the peer: start again when it speaks again, at the delay learned.
        m_packets.clear();
        m_started = false;
        m_missingInARow = 0;
        return Result::Idle;
    }
    return Result::Missing;
}

void PlayoutBuffer::stretched(std::int64_t units) {
    const bool growing = m_stretch > 0;
    if (units == 0 || m_stretch == 0 || growing != (units > 0))
        return;
    m_stretch -= units;
    m_delay = std::max<std::int64_t>(0, m_delay + units);
    if (growing ? m_stretch <= 0 : m_stretch >= 0) {
        // The delay asked for is reached.
        m_stretch = 0;
        ++(growing ? m_increases : m_decreases);
    }
    // What was added or left out shows in the leads from now on.
    m_calmTakes = 0;
    m_leastLead = -1;
}

bool PlayoutBuffer::peekNext(QByteArray &payload) const {
    const auto next = m_packets.find(m_playhead);
    if (!m_started || next == m_packets.end())
        return false;
    payload = next->second.payload;
    return true;
}

float PlayoutBuffer::delayMs() const {
    std::int64_t waiting = 0;
    for (const auto &[at, packet] : m_packets)
        if (at + packet.span > m_playhead)
            waiting += packet.span;
    return float(waiting) * 1000.f / float(m_clockRate);
}

void PlayoutBuffer::reset() {
    m_packets.clear();
    m_started = false;
    m_missingInARow = 0;
    m_concealedInARow = 0;
    m_stretch = 0;
}

} // namespace vorlane
