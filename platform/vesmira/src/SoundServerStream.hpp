#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace vesmira {

// One capture or playback stream on the sound server, in 32-bit float samples at the card's rate. Polled: made and
// used on one thread (the ticker's); the data moves on the calling thread, so the server connection's own thread only
// wakes for the socket. Or driven: a handler on the connection's thread takes each piece captured, or fills each
// piece the server asks for, as it comes; the device's clock paces it and no other thread wakes for it. A stream
// that the server dropped reads nothing and takes nothing.
class SoundServerStream {
public:
    enum class Direction { Capture, Playback };
    // Interleaved samples captured, or room for samples to play (zeroed), `frames` of them. Called on the
    // connection's thread with the connection held: it must not use the stream's other members.
    using Handler = std::function<void(float *samples, std::size_t frames)>;
    // Captured sound comes in small pieces, so it reaches its reader soon after it was taken.
    static constexpr int kCapturePieceMs = 10;
    // The server keeps this much to play, not its default of seconds: what is written is heard this long after
    // (a call's round trip counts it).
    static constexpr int kPlaybackBufferMs = 40;

    // Once the destructor returned, the handler is not called again.
    virtual ~SoundServerStream() = default;

    // Capture: appends every sample the server captured since the last call.
    virtual void read(std::vector<float> &samples) = 0;
    // Playback: the frames the server takes now (-1 until the stream is ready or after it failed), and writes
    // at most that many.
    [[nodiscard]] virtual long long writableFrames() const = 0;
    virtual void write(const float *samples, std::size_t frames) = 0;
};

} // namespace vesmira
