#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

#include "network/media/video/VideoEncoder.hpp"

struct vpx_codec_ctx;
struct vpx_image;

namespace vorlane {

// VP8 encoding of a call's outgoing pictures (libvpx, real-time settings): ARGB frames in, compressed frames out.
// A change of picture size restarts the encoder; the first frame after a start or a request is a key frame.
class Vp8Encoder final : public VideoEncoder {
public:
    // `bitrateKbps`: the target the encoder keeps to; `frameRate`: the pictures a second it is given.
    explicit Vp8Encoder(int bitrateKbps = 800, int frameRate = 30);
    ~Vp8Encoder() override;
    Vp8Encoder(const Vp8Encoder &) = delete;
    Vp8Encoder &operator=(const Vp8Encoder &) = delete;

    void requestKeyFrame() override { m_keyFrameWanted = true; }
    void setBitrate(int kbps) override;
    std::vector<Encoded> encode(const VideoFrame &frame) override;
    [[nodiscard]] int keyFrames() const { return m_keyFrames; }

private:
    bool start(int width, int height);
    void stop();

    std::unique_ptr<vpx_codec_ctx> m_codec;
    vpx_image *m_image = nullptr;
    int m_width = 0, m_height = 0;
    int m_bitrateKbps;
    int m_frameRate;
    long long m_pts = 0;
    bool m_keyFrameWanted = true;
    int m_keyFrames = 0;
};

} // namespace vorlane
