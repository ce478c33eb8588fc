#pragma once

#include <cstddef>
#include <cstdint>

#include "network/media/CallAudioPort.hpp"

namespace vorlane {

// The sound path of one call between the device's rate (CallAudioPort::kRate) and the codec's: 20 ms frames
// resampled both ways, and on the captured side echo cancellation against what was played, gain control and
// noise suppression when switched on. Made by the media library (MediaLibrary::voiceProcessing).
class VoiceProcessing {
public:
    VoiceProcessing() = default;
    virtual ~VoiceProcessing() = default;
    VoiceProcessing(const VoiceProcessing &) = delete;
    VoiceProcessing &operator=(const VoiceProcessing &) = delete;

    // The codec's sampling rate, 8000 to 48000.
    [[nodiscard]] virtual int rate() const = 0;
    [[nodiscard]] int frameSamples() const { return rate() / 50; }
    static constexpr int kDeviceFrame = CallAudioPort::kRate / 50; // 20 ms at the device rate

    // What the microphone took (kDeviceFrame samples) to a frame for the encoder. `lost`: captured samples at the
    // device rate lost before this frame (the stream fell behind): the echo's reference skips as many.
    virtual void capture(const float *device, std::int16_t *frame, bool echoCancellation, bool noiseSuppression,
                         std::size_t lost = 0) = 0;
    // A decoded frame to what the device plays (kDeviceFrame samples); kept as the echo's reference, after
    // `silence` samples at the device rate the device played since the frame before (an underrun), and without the
    // `skipped` oldest samples at the device rate that never reached it (a backlog cut).
    virtual void playback(const std::int16_t *frame, float *device, std::size_t silence = 0,
                          std::size_t skipped = 0) = 0;
};

} // namespace vorlane
