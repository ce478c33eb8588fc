#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

// Compression of a call's outgoing pictures: ARGB frames in, compressed frames out. A change of picture size
// restarts the codec; the first frame after a start or a request is a key frame. A codec gives the start, the
// I420 picture to fill and the compression of it.
class VideoEncoder {
public:
    struct Encoded {
        QByteArray data;
        bool keyFrame = false;
    };

    // `bitrateKbps`: the target the encoder keeps to; `frameRate`: the pictures a second it is given.
    explicit VideoEncoder(int bitrateKbps = 800, int frameRate = 30);
    virtual ~VideoEncoder() = default;
    VideoEncoder(const VideoEncoder &) = delete;
    VideoEncoder &operator=(const VideoEncoder &) = delete;

    // The next frame is a key frame (a peer lost the picture).
    void requestKeyFrame() { m_keyFrameWanted = true; }
    virtual void setBitrate(int kbps) = 0;
    // Compresses one picture; nothing for an empty frame, one the rate control leaves out, or a failure. Reached
    // through the table of virtual functions: the codecs and this are in the media module.
    virtual std::vector<Encoded> encode(const VideoFrame &frame);

protected:
    // The three planes of an I420 picture.
    struct Planes {
        std::uint8_t *data[3] = {};
        int stride[3] = {};
    };

    // A key frame at least this often, for receivers that cannot ask for one.
    static constexpr int kKeyFrameSeconds = 10;

    // A new codec for pictures of this size (even numbers), the old one stopped; false when it does not start.
    virtual bool start(int width, int height) = 0;
    // Where the converted picture goes.
    virtual Planes picture() = 0;
    // Compresses the picture now in picture(); a key frame when `keyFrame`.
    virtual std::vector<Encoded> compress(bool keyFrame) = 0;

    int m_bitrateKbps;
    int m_frameRate;

private:
    int m_width = 0, m_height = 0;
    bool m_keyFrameWanted = true;
};

} // namespace vorlane
