#include "network/media/PlayoutBuffer.hpp"

#include <speex/speex_jitter.h>

#include <algorithm>

namespace vorlane {

namespace {
constexpr int kMaxPayload = 1500;
// After this many missing frames in a row the stream counts as paused (held, or the peer stopped sending).
constexpr int kIdleAfterMissing = 25;
} // namespace

PlayoutBuffer::PlayoutBuffer(int frameSpan, int clockRate)
    : m_buffer(jitter_buffer_init(frameSpan))
    , m_frameSpan(frameSpan)
    , m_clockRate(clockRate) {
    // The delay target is the smallest that keeps late packets under 5 %.
    spx_int32_t lateRate = 5;
    jitter_buffer_ctl(m_buffer, JITTER_BUFFER_SET_MAX_LATE_RATE, &lateRate);
    spx_int32_t margin = 0;
    jitter_buffer_ctl(m_buffer, JITTER_BUFFER_SET_MARGIN, &margin);
}

PlayoutBuffer::~PlayoutBuffer() {
    jitter_buffer_destroy(m_buffer);
}

void PlayoutBuffer::put(const char *payload, int size, std::uint32_t timestamp, int span, std::uint16_t sequence) {
    if (size <= 0 || size > kMaxPayload || span <= 0)
        return;
    JitterBufferPacket packet{};
    packet.data = const_cast<char *>(payload);
    packet.len = spx_uint32_t(size);
    packet.timestamp = timestamp;
    packet.span = spx_uint32_t(span);
    packet.sequence = sequence;
    jitter_buffer_put(m_buffer, &packet);
    m_started = true;
    m_missingInARow = 0;
}

PlayoutBuffer::Result PlayoutBuffer::take(QByteArray &payload) {
    payload.resize(kMaxPayload);
    JitterBufferPacket packet{};
    packet.data = payload.data();
    packet.len = spx_uint32_t(payload.size());
    spx_int32_t offset = 0;
    const int status = m_started ? jitter_buffer_get(m_buffer, &packet, m_frameSpan, &offset) : JITTER_BUFFER_MISSING;
    jitter_buffer_tick(m_buffer);
    if (status == JITTER_BUFFER_OK) {
        payload.truncate(int(std::min<spx_uint32_t>(packet.len, kMaxPayload)));
        m_missingInARow = 0;
        return Result::Frame;
    }
    payload.clear();
    if (!m_started)
        return Result::Idle;
    if (++m_missingInARow > kIdleAfterMissing) {
        // A long silence of the peer: start again, with a fresh delay, when it speaks again.
        jitter_buffer_reset(m_buffer);
        m_started = false;
        return Result::Idle;
    }
    return Result::Missing;
}

float PlayoutBuffer::delayMs() const {
    spx_int32_t count = 0;
    jitter_buffer_ctl(m_buffer, JITTER_BUFFER_GET_AVAILABLE_COUNT, &count);
    return float(count) * float(m_frameSpan) * 1000.f / float(m_clockRate);
}

void PlayoutBuffer::reset() {
    jitter_buffer_reset(m_buffer);
    m_started = false;
    m_missingInARow = 0;
}

} // namespace vorlane
