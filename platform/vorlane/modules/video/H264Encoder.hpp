#pragma once

#include <vector>

#include "network/media/video/VideoEncoder.hpp"

class ISVCEncoder;

namespace vorlane {

// H.264 encoding of a call's outgoing pictures with the system's openh264: constrained baseline, one slice a
// picture, real-time rate control. Frames come out in Annex B, parameter sets before every IDR picture.
class H264Encoder final : public VideoEncoder {
public:
    using VideoEncoder::VideoEncoder;
    ~H264Encoder() override;

    void setBitrate(int kbps) override;

private:
    bool start(int width, int height) override;
    Planes picture() override;
    std::vector<Encoded> compress(bool keyFrame) override;
    void stop();

    ISVCEncoder *m_encoder = nullptr;
    std::vector<unsigned char> m_planes; // I420
    // The size the encoder was started for.
    int m_width = 0, m_height = 0;
    long long m_timestampMs = 0;
};

} // namespace vorlane
