#include "call/IncomingMediaWatch.hpp"

namespace vorlane {

bool IncomingMediaWatch::update(std::uint64_t sent, std::uint64_t received, Clock::TimePoint now, bool unreachable) {
    if (!m_started || unreachable) {
        m_started = true;
        m_sent = sent;
        m_received = received;
        m_lastReceived = m_lastSent = now;
        m_missing = unreachable;
        return m_missing;
    }
    if (received != m_received)
        m_lastReceived = now;
    if (sent != m_sent)
        m_lastSent = now;
    m_sent = sent;
    m_received = received;
    // Sending still (within the last period), and nothing came for the whole silence.
    m_missing = now - m_lastSent < kSilence && now - m_lastReceived >= kSilence;
    return m_missing;
}

} // namespace vorlane
