#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace vorlane {

// Where a call's sound meets its network stream: mono samples at kRate (full scale 1.0) captured by the sound
// device for the stream to send, and decoded by the stream for the device to play, with the controls both sides
// read. The sound server converts from and to the device's own format. The devices' clocks set the pace: the stream
// sends what was captured and decodes as the device plays. The device side runs on the sound server's (or the media
// ticker's) thread, the stream on the network thread or, through the captured listener, on the device's; every
// member is safe from any thread.
class CallAudioPort {
public:
    static constexpr int kRate = 48000;

    CallAudioPort();

    // Device side.
    void pushCaptured(const float *samples, std::size_t count);
    // Fills `count` samples of what the stream decoded; silence where none is waiting.
    void pullPlayback(float *out, std::size_t count);

    // Stream side: false, taking nothing, while fewer than `count` captured samples wait.
    bool takeCaptured(float *out, std::size_t count);
    void pushPlayback(const float *samples, std::size_t count);
    // Samples waiting for the device to play them.
    [[nodiscard]] std::size_t playbackQueued() const;
    // Silence the device was given since the last call where the stream had nothing for it (an underrun, and the
    // lead after it), in samples: the echo's reference gets the same gap, so it stays in step with the echo. The lead
    // is counted once the device ran dry, before the frame it precedes is handed over.
    std::size_t takeInsertedSilence();
    // Samples cut from what waited for the device since the last call (a backlog that stood for a second of
    // frames, or more than the port holds): the echo's reference loses as many, so it stays in step with the echo.
    std::size_t takeDroppedPlayback();
    // Captured samples lost since the last call because the stream fell behind (the oldest waiting): the echo's
    // reference skips as many, so it stays in step with the echo in what the microphone took.
    std::size_t takeDroppedCapture();
    // Called on the device side's thread when the captured samples waiting reach `count`, so the stream wakes
    // when a frame is there instead of looking for one. One listener at a time: a stream that takes the port
    // over replaces the one before. Once `removeCapturedListener` returned, its owner's listener is never called
    // again; another owner's stays.
    void setCapturedListener(const void *owner, std::size_t count, std::function<void()> listener);
    void removeCapturedListener(const void *owner);

    // Set by the device side while a device captures or plays; without one the stream keeps its own time.
    std::atomic<bool> capturing{false};
    std::atomic<bool> playing{false};

    // Controls, set by the call.
    std::atomic<bool> microphoneMuted{false};
    // Whether the microphone reaches the peer: not before the call is answered (early media is only heard); the
    // peer gets silence meanwhile.
    std::atomic<bool> microphoneSent{true};
    std::atomic<bool> speakerMuted{false};
    std::atomic<float> microphoneGain{1.f};
    std::atomic<float> speakerGain{1.f};
    std::atomic<bool> echoCancellation{true};
    std::atomic<bool> noiseSuppression{false};
    // Measured by the stream: the level of the microphone after processing and of what is played, dBFS (RMS).
    std::atomic<float> microphoneLevelDb{-120.f};
    std::atomic<float> playbackLevelDb{-120.f};

private:
    // A bounded queue that keeps the newest samples: a side that falls behind loses the oldest, so the delay
    // through the port stays under its bound.
    class Ring {
    public:
        explicit Ring(std::size_t capacity, std::size_t keepAfterOverflow);
        // The number of the oldest samples lost to make room.
        std::size_t push(const float *samples, std::size_t count);
        std::size_t pop(float *out, std::size_t count);
        // Forgets up to `count` of the oldest samples.
        void drop(std::size_t count);
        [[nodiscard]] std::size_t size() const { return m_size; }

    private:
        std::vector<float> m_data;
        std::size_t m_head = 0, m_size = 0;
        const std::size_t m_keep;
    };

    mutable std::mutex m_mutex;
    Ring m_captured;
    Ring m_playback;
    bool m_playbackStarved = true;
    std::size_t m_insertedSilence = 0;
    bool m_leadTaken = false; // the lead the next push puts first was counted already
    bool m_playedAny = false;
    std::size_t m_droppedPlayback = 0;
    std::size_t m_droppedCapture = 0;
    std::size_t m_standingPushes = 0;
    std::size_t m_lowestQueued = std::size_t(-1); // the lowest level after a frame came, over the frames counted
    std::size_t m_standingExcess = 0;             // a backlog that stood, to be cut at the next quiet moment
    std::size_t m_quietRun = 0;                   // quiet samples handed over last, in a row
    std::mutex m_listenerMutex;
    std::function<void()> m_capturedListener;
    const void *m_listenerOwner = nullptr;
    std::atomic<std::size_t> m_listenCount{0};
};

// Level of samples (full scale 1.0) in dB relative to full scale, RMS; -120 for silence.
float levelDb(const float *samples, std::size_t count);
// The same for 16-bit samples (full scale 32768).
float levelDb(const std::int16_t *samples, std::size_t count);

} // namespace vorlane
