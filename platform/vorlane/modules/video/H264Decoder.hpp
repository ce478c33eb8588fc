#pragma once

#include "network/media/video/VideoDecoder.hpp"

class ISVCDecoder;

namespace vorlane {

// H.264 decoding of a call's incoming access units (Annex B) with the system's openh264, to ARGB pictures.
class H264Decoder final : public VideoDecoder {
public:
    H264Decoder();
    ~H264Decoder() override;

    std::optional<VideoFrame> decode(const QByteArray &frame) override;

private:
    ISVCDecoder *m_decoder = nullptr;
};

} // namespace vorlane
