#pragma once

#include <QByteArray>

#include <cstdint>

struct JitterBuffer_;

namespace vorlane {

// The adaptive jitter buffer of one received stream: packets put in as they arrive, in any order, and taken
// out one frame per tick once their delay is reached. Packets older than what was already played are dropped,
// and the delay follows the measured jitter.
class PlayoutBuffer {
public:
    enum class Result {
        Frame,   // the payload of the frame due now
        Missing, // the frame due now was lost or is late: conceal it
        Idle,    // nothing received yet, or the stream paused: play nothing
    };

    // `frameSpan`: one frame in timestamp units; `clockRate`: timestamp units per second.
    PlayoutBuffer(int frameSpan, int clockRate);
    ~PlayoutBuffer();
    PlayoutBuffer(const PlayoutBuffer &) = delete;
    PlayoutBuffer &operator=(const PlayoutBuffer &) = delete;

    // `span`: the samples the payload holds, in timestamp units.
    void put(const char *payload, int size, std::uint32_t timestamp, int span, std::uint16_t sequence);
    // The frame due now; advances the buffer's clock by one frame.
    Result take(QByteArray &payload);
    // Frames waiting, in milliseconds.
    [[nodiscard]] float delayMs() const;
    void reset();

private:
    JitterBuffer_ *m_buffer;
    const int m_frameSpan;
    const int m_clockRate;
    int m_missingInARow = 0;
    bool m_started = false;
};

} // namespace vorlane
