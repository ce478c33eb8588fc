#pragma once

#include "network/media/video/VideoDecoder.hpp"

class ISVCDecoder;

namespace vorlane {

// H.264 decoding of a call's incoming access units (Annex B) with the system's openh264, to ARGB pictures.
class H264Decoder final : public VideoDecoder {
public:
    H264Decoder();
    ~H264Decoder() override;
    H264Decoder(const H264Decoder &) = delete;
    H264Decoder &operator=(const H264Decoder &) = delete;

    std::optional<VideoFrame> decode(const QByteArray &frame) override;
    [[nodiscard]] bool needsKeyFrame() const override { return m_needsKeyFrame; }
    void referencesLost() override { m_needsKeyFrame = true; }

private:
    ISVCDecoder *m_decoder = nullptr;
    bool m_needsKeyFrame = true;
};

} // namespace vorlane
