#pragma once

#include <memory>
#include <vector>

#include "network/media/video/VideoEncoder.hpp"

struct vpx_codec_ctx;
struct vpx_image;

namespace vorlane {

// VP8 encoding of a call's outgoing pictures (libvpx, real-time settings).
class Vp8Encoder final : public VideoEncoder {
public:
    // Out of line: the codec is known there.
    explicit Vp8Encoder(int bitrateKbps = 800, int frameRate = 30);
    ~Vp8Encoder() override;

    void setBitrate(int kbps) override;
    [[nodiscard]] int keyFrames() const { return m_keyFrames; }

private:
    bool start(int width, int height) override;
    Planes picture() override;
    std::vector<Encoded> compress(bool keyFrame) override;
    void stop();

    std::unique_ptr<vpx_codec_ctx> m_codec;
    vpx_image *m_image = nullptr;
    long long m_pts = 0;
    int m_keyFrames = 0;
};

} // namespace vorlane
