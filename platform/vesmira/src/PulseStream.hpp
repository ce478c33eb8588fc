#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct pa_stream;

namespace vesmira {

class PulseConnection;

// One capture or playback stream on the sound server, in 32-bit float samples at the card's rate. Polled: made and
// used on one thread (the ticker's); the data moves on the calling thread under the connection's lock, so the
// connection's own thread only wakes for the socket. Or driven: a handler on the connection's thread takes each
// piece captured, or fills each piece the server asks for, as it comes; the device's clock paces it and no other
// thread wakes for it. A stream that could not open, or that the server dropped, reads nothing and takes nothing.
class PulseStream {
public:
    enum class Direction { Capture, Playback };
    // Interleaved samples captured, or room for samples to play (zeroed), `frames` of them. Called on the
    // connection's thread with the connection held: it must not use a stream's other members.
    using Handler = std::function<void(float *samples, std::size_t frames)>;
    // Captured sound comes in small pieces, so it reaches its reader soon after it was taken.
    static constexpr int kCapturePieceMs = 10;
    // The server keeps this much to play, not its default of seconds: what is written is heard this long after
    // (a call's round trip counts it).
    static constexpr int kPlaybackBufferMs = 40;

    // `device`: the server's name of the source or sink; `bufferMs`: for capture, the size of the pieces the
    // server hands over; for playback, the latency the server keeps filled, asking for more in pieces of
    // `pieceMs` (0: the server's choice). With a handler the stream is driven (once the destructor returned, the
    // handler is not called again); without one, polled.
    PulseStream(Direction direction, const std::string &device, int rate, int channels, int bufferMs,
                Handler handler = {}, int pieceMs = 0);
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
    static void readable(pa_stream *stream, std::size_t bytes, void *self);
    static void writable(pa_stream *stream, std::size_t bytes, void *self);

    std::shared_ptr<PulseConnection> m_connection;
    pa_stream *m_stream = nullptr;
    const int m_channels;
    const Handler m_handler;
    std::vector<float> m_piece; // a driven capture's piece, on the connection's thread
};

} // namespace vesmira
