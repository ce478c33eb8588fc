#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

#include "vorlane/VideoRenderer.hpp"

struct vpx_codec_ctx;
struct vpx_image;

namespace vorlane {

// VP8 encoding of a call's outgoing pictures (libvpx, real-time settings): ARGB frames in, compressed frames out.
// A change of picture size restarts the encoder; the first frame after a start or a request is a key frame.
class Vp8Encoder {
public:
    struct Encoded {
        QByteArray data;
        bool keyFrame = false;
    };

    // `bitrateKbps`: the target the encoder keeps to; `frameRate`: the pictures a second it is given.
    explicit Vp8Encoder(int bitrateKbps = 800, int frameRate = 30);
    ~Vp8Encoder();
    Vp8Encoder(const Vp8Encoder &) = delete;
    Vp8Encoder &operator=(const Vp8Encoder &) = delete;

    // The next frame is a key frame (a peer lost the picture).
    void requestKeyFrame() { m_keyFrameWanted = true; }
    void setBitrate(int kbps);
    // Compresses one picture; nothing for an empty frame or when the encoder fails.
    std::vector<Encoded> encode(const VideoFrame &frame);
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
