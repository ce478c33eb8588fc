#pragma once

#include <memory>
#include <string>

#include <vesmira/vsm.h>

namespace vorlane {

class CallAudioPort;

// The sound devices of one call through the real network: the input's samples into the call's port and the
// port's samples out to the output. A real device streams in the port's format, paced by the device (the sound
// server converts); a virtual card runs through a resampler to that format on a ticker of the call's own, made
// when first needed. Either side can change device while the call runs.
class CallSound {
public:
    CallSound(VsmFactory *factory, std::shared_ptr<CallAudioPort> port);
    ~CallSound();
    CallSound(const CallSound &) = delete;
    CallSound &operator=(const CallSound &) = delete;

    [[nodiscard]] const std::shared_ptr<CallAudioPort> &port() const { return m_port; }
    // Card ids of the media factory; an unknown or empty id leaves that side without a device.
    void setInput(const std::string &cardId);
    void setOutput(const std::string &cardId);
    [[nodiscard]] const std::string &input() const { return m_capture.id; }
    [[nodiscard]] const std::string &output() const { return m_playback.id; }

private:
    struct Chain {
        VsmFilter *first = nullptr, *middle = nullptr, *last = nullptr;
    };
    // One side of the port: a stream on a real device, or a chain on the ticker for a virtual card.
    struct Side {
        Chain chain;
        VsmSoundStream *stream = nullptr;
        std::string id;
        [[nodiscard]] bool running() const { return stream || chain.first; }
    };
    void setDevice(Side &side, const std::string &cardId);
    void release(Chain &chain);
    void release(Side &side);
    // first -> resampler to that format -> last, on the ticker.
    static VsmFilter *inPortFormat(VsmFilter *cardFilter);
    void build(Chain &chain, VsmFilter *first, VsmFilter *last, int outRate, int outChannels);
    static void captured(void *self, const float *samples, int frames, int rate, int channels);
    static void toPlay(void *self, float *samples, int frames, int rate, int channels);

    VsmFactory *const m_factory;
    const std::shared_ptr<CallAudioPort> m_port;
    VsmTicker *m_ticker = nullptr;
    Side m_capture, m_playback;
};

} // namespace vorlane
