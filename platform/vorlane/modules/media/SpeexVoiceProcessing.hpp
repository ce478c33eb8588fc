#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "network/media/VoiceProcessing.hpp"

struct SpeexEchoState_;
struct SpeexPreprocessState_;
struct SpeexResamplerState_;

namespace vorlane {

// Voice processing through speexdsp: its resamplers, echo canceller and preprocessor.
class SpeexVoiceProcessing final : public VoiceProcessing {
public:
    explicit SpeexVoiceProcessing(int rate);
    ~SpeexVoiceProcessing() override;

    [[nodiscard]] int rate() const override { return m_rate; }
    void capture(const float *device, std::int16_t *frame, bool echoCancellation, bool noiseSuppression,
                 std::size_t lost) override;
    void playback(const std::int16_t *frame, float *device, std::size_t silence, std::size_t skipped) override;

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
