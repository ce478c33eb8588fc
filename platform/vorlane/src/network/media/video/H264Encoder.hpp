#pragma once

#include <vector>

#include "network/media/video/VideoEncoder.hpp"

class ISVCEncoder;

namespace vorlane {

// H.264 encoding of a call's outgoing pictures with the system's openh264: constrained baseline, one slice a
// picture, real-time rate control. Frames come out in Annex B, parameter sets before every IDR picture.
class H264Encoder final : public VideoEncoder {
public:
    explicit H264Encoder(int bitrateKbps = 800, int frameRate = 30);
    ~H264Encoder() override;
    H264Encoder(const H264Encoder &) = delete;
    H264Encoder &operator=(const H264Encoder &) = delete;

    void requestKeyFrame() override { m_keyFrameWanted = true; }
    void setBitrate(int kbps) override;
    std::vector<Encoded> encode(const VideoFrame &frame) override;

private:
    bool start(int width, int height);
    void stop();

    ISVCEncoder *m_encoder = nullptr;
    std::vector<unsigned char> m_planes; // I420
    int m_width = 0, m_height = 0;
    int m_bitrateKbps;
    int m_frameRate;
    long long m_timestampMs = 0;
    bool m_keyFrameWanted = true;
};

} // namespace vorlane
