#include "PulseStream.hpp"

#include <pulse/stream.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PulseConnection.hpp"

namespace vesmira {

PulseStream::PulseStream(Direction direction, const std::string &device, int rate, int channels, int bufferMs,
                         Handler handler, int pieceMs)
    : m_connection(PulseConnection::shared())
    , m_channels(std::max(1, channels))
    , m_handler(std::move(handler)) {
    if (!m_connection || rate <= 0 || channels <= 0 || channels > int(PA_CHANNELS_MAX))
        return;
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, std::uint32_t(rate), std::uint8_t(channels)};
    pa_channel_map map;
    pa_channel_map_init_extend(&map, unsigned(channels), PA_CHANNEL_MAP_DEFAULT);
    const auto bytes = std::uint32_t(pa_usec_to_bytes(pa_usec_t(bufferMs) * 1000, &spec));
    pa_buffer_attr attr;
    std::memset(&attr, 0xff, sizeof attr); // the server's choice for all but the one set below
    // Latency adjusted to the buffer asked for, not the server's default of seconds; no timing updates, which
    // would wake the connection's thread on their own.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
    PulseLock lock(*m_connection);
    m_stream = pa_stream_new(m_connection->context(), "Call", &spec, &map);
    if (!m_stream)
        return;
    if (m_handler && direction == Direction::Capture)
        pa_stream_set_read_callback(m_stream, &PulseStream::readable, this);
    else if (m_handler)
        pa_stream_set_write_callback(m_stream, &PulseStream::writable, this);
    int result = 0;
    if (direction == Direction::Capture) {
        attr.fragsize = bytes;
        result = pa_stream_connect_record(m_stream, device.c_str(), &attr, flags);
    } else {
        attr.tlength = bytes;
        if (pieceMs > 0) {
            attr.minreq = std::uint32_t(pa_usec_to_bytes(pa_usec_t(pieceMs) * 1000, &spec));
            // A paced stream never waits to fill up again after an underrun: the server plays on and what came
            // too late is skipped, so every sample keeps the moment it was meant for. An echo canceller pairing
            // what was handed over with what the microphone hears stays in step; refilling would delay the rest.
            attr.prebuf = 0;
        }
        result = pa_stream_connect_playback(m_stream, device.c_str(), &attr, flags, nullptr, nullptr);
    }
    if (result < 0) {
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
}

PulseStream::~PulseStream() {
    if (!m_stream)
        return;
    PulseLock lock(*m_connection);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
}

namespace {

// Appends the next piece the server captured, non-finite samples cleaned and a hole in what the server kept as
// silence, and drops it from the stream; false when no piece waits.
bool takePiece(pa_stream *stream, std::vector<float> &samples) {
    const void *data = nullptr;
    std::size_t size = 0;
    if (pa_stream_peek(stream, &data, &size) < 0 || size == 0)
        return false;
    const std::size_t count = size / sizeof(float);
    if (data) {
        const auto *in = static_cast<const float *>(data);
        samples.reserve(samples.size() + count);
        for (std::size_t i = 0; i < count; ++i)
            samples.push_back(std::isfinite(in[i]) ? in[i] : 0.f);
    } else {
        samples.resize(samples.size() + count, 0.f);
    }
    pa_stream_drop(stream);
    return true;
}

} // namespace

void PulseStream::readable(pa_stream *stream, std::size_t, void *self) {
    auto *that = static_cast<PulseStream *>(self);
    for (that->m_piece.clear(); takePiece(stream, that->m_piece); that->m_piece.clear())
        if (const std::size_t frames = that->m_piece.size() / std::size_t(that->m_channels))
            that->m_handler(that->m_piece.data(), frames);
}

void PulseStream::writable(pa_stream *stream, std::size_t bytes, void *self) {
    auto *that = static_cast<PulseStream *>(self);
    const std::size_t frameBytes = sizeof(float) * std::size_t(that->m_channels);
    while (bytes >= frameBytes) {
        void *room = nullptr;
        const std::size_t wanted = bytes - bytes % frameBytes;
        std::size_t size = wanted;
        // The server's own memory where it lends some; then the piece travels without a copy.
        if (pa_stream_begin_write(stream, &room, &size) < 0 || !room)
            return;
        size = std::min(size, wanted);
        size -= size % frameBytes;
        if (size == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        std::memset(room, 0, size);
        that->m_handler(static_cast<float *>(room), size / frameBytes);
        if (pa_stream_write(stream, room, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= size;
    }
}

bool PulseStream::ready() const {
    return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

void PulseStream::read(std::vector<float> &samples) {
    if (!m_stream)
        return;
    PulseLock lock(*m_connection);
    while (ready() && pa_stream_readable_size(m_stream) > 0)
        if (!takePiece(m_stream, samples))
            break;
}

long long PulseStream::writableFrames() const {
    if (!m_stream)
        return -1;
    PulseLock lock(*m_connection);
    if (!ready())
        return -1;
    const std::size_t bytes = pa_stream_writable_size(m_stream);
    return bytes == std::size_t(-1) ? -1 : (long long)(bytes / (sizeof(float) * std::size_t(m_channels)));
}

void PulseStream::write(const float *samples, std::size_t frames) {
    if (!m_stream || frames == 0)
        return;
    PulseLock lock(*m_connection);
    if (!ready())
        return;
    const std::size_t frameBytes = sizeof(float) * std::size_t(m_channels);
    const std::size_t writable = pa_stream_writable_size(m_stream);
    if (writable == std::size_t(-1))
        return;
    const std::size_t bytes = std::min(frames * frameBytes, writable - writable % frameBytes);
    if (bytes > 0)
        pa_stream_write(m_stream, samples, bytes, nullptr, 0, PA_SEEK_RELATIVE);
}

} // namespace vesmira
