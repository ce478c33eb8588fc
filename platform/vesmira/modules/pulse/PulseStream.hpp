#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "SoundServerStream.hpp"

struct pa_stream;

namespace vesmira {

class PulseConnection;

// A stream on the PulseAudio server. A polled one moves its data under the connection's lock. A stream that could
// not open reads nothing and takes nothing.
class PulseStream final : public SoundServerStream {
public:
    PulseStream(Direction direction, const std::string &device, int rate, int channels, int bufferMs, Handler handler,
                int pieceMs);
    ~PulseStream() override;
    PulseStream(const PulseStream &) = delete;
    PulseStream &operator=(const PulseStream &) = delete;

    // Whether the server accepted the stream (it may still be setting up).
    [[nodiscard]] bool isOpen() const { return m_stream != nullptr; }
    void read(std::vector<float> &samples) override;
    [[nodiscard]] long long writableFrames() const override;
    void write(const float *samples, std::size_t frames) override;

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
