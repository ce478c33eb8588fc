#pragma once

#include <QByteArray>
#include <cstddef>
#include <memory>
#include <vector>

struct pa_stream;

namespace vesmira {

class PulseConnection;

// One capture or playback stream on the sound server, in 32-bit float samples at the card's rate. Made and used
// on one thread (the ticker's); the data moves on the calling thread under the connection's lock, so the
// connection's own thread only wakes for the socket. A stream that could not open, or that the server dropped,
// reads nothing and takes nothing.
class PulseStream {
public:
    enum class Direction { Capture, Playback };

    // `device`: the server's name of the source or sink; `bufferMs`: for capture, the size of the pieces the
    // server hands over; for playback, the latency the server keeps filled.
    PulseStream(Direction direction, const QByteArray &device, int rate, int channels, int bufferMs);
    ~PulseStream();
    PulseStream(const PulseStream &) = delete;
    PulseStream &operator=(const PulseStream &) = delete;

    // Whether the server accepted the stream (it may still be setting up).
    [[nodiscard]] bool isOpen() const { return m_stream != nullptr; }
    // Capture: appends every sample the server captured since the last call.
    void read(std::vector<float> &samples);
    // Playback: the frames the server takes now (-1 until the stream is ready or after it failed), and writes
    // at most that many.
    [[nodiscard]] long long writableFrames() const;
    void write(const float *samples, std::size_t frames);

private:
    [[nodiscard]] bool ready() const;

    std::shared_ptr<PulseConnection> m_connection;
    pa_stream *m_stream = nullptr;
    const int m_channels;
};

} // namespace vesmira
