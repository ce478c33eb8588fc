#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "network/media/CallAudioPort.hpp"

struct SpeexEchoState_;
struct SpeexPreprocessState_;
struct SpeexResamplerState_;

namespace vorlane {

// The sound path of one call between the device's rate (CallAudioPort::kRate) and the codec's: 20 ms frames
// resampled both ways, and on the captured side echo cancellation against what was played, gain control and
// noise suppression when switched on.
class VoiceProcessing {
public:
    // `rate`: the codec's sampling rate, 8000 to 48000.
    explicit VoiceProcessing(int rate);
    ~VoiceProcessing();
    VoiceProcessing(const VoiceProcessing &) = delete;
    VoiceProcessing &operator=(const VoiceProcessing &) = delete;

    [[nodiscard]] int rate() const { return m_rate; }
    [[nodiscard]] int frameSamples() const { return m_rate / 50; }
    static constexpr int kDeviceFrame = CallAudioPort::kRate / 50; // 20 ms at the device rate

    // What the microphone took (kDeviceFrame samples) to a frame for the encoder. `lost`: captured samples at the
    // device rate lost before this frame (the stream fell behind): the echo's reference skips as many.
    void capture(const float *device, std::int16_t *frame, bool echoCancellation, bool noiseSuppression,
                 std::size_t lost = 0);
    // A decoded frame to what the device plays (kDeviceFrame samples); kept as the echo's reference, after
    // `silence` samples at the device rate the device played since the frame before (an underrun), and without the
    // `skipped` oldest samples at the device rate that never reached it (a backlog cut).
    void playback(const std::int16_t *frame, float *device, std::size_t silence = 0, std::size_t skipped = 0);

private:
    void ensureCanceller();
    // Moves the reference half a frame when the echo the canceller learnt peaks at the edge of one of its blocks.
    void alignEchoInBlock();
    // Raises speech that stays quiet, never more than the peaks allow; `echo`: the frame is mostly echo the
    // canceller took, which leaves the speech's level.
    void raiseQuietSpeech(std::int16_t *frame, int samples, bool echo);
    [[nodiscard]] std::size_t toCodecRate(std::size_t deviceSamples) const;

    const int m_rate;
    SpeexResamplerState_ *m_down = nullptr;
    SpeexResamplerState_ *m_up = nullptr;
    SpeexEchoState_ *m_echo = nullptr;
    SpeexPreprocessState_ *m_preprocess = nullptr;
    bool m_cancelling = false, m_suppressing = false;
    bool m_referenceInStep = false;    // the reference was brought in step with the echo since processing started
    std::deque<std::int16_t> m_played; // played samples the echo canceller has not taken yet
    std::vector<float> m_scratch;
    // The canceller's inputs for one frame, kept between frames.
    std::vector<std::int16_t> m_reference, m_near;
    int m_learntFrames = -1;  // frames the canceller learnt since it started, until its echo's place is looked at
    float m_echoGate = 1.f;   // the factor the last frame ended with, below 1 on frames of echo
    float m_speechDb = -30.f; // the level of the microphone's speech, as the gain control follows it
    float m_agcGain = 1.f;    // the gain control's factor at the end of the last frame
};

} // namespace vorlane
