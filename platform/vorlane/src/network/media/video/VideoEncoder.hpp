#pragma once

#include <QByteArray>

#include <vector>

#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

// Compression of a call's outgoing pictures: ARGB frames in, compressed frames out. A change of picture size
// restarts the codec; the first frame after a start or a request is a key frame.
class VideoEncoder {
public:
    struct Encoded {
        QByteArray data;
        bool keyFrame = false;
    };

    virtual ~VideoEncoder() = default;
    // The next frame is a key frame (a peer lost the picture).
    virtual void requestKeyFrame() = 0;
    virtual void setBitrate(int kbps) = 0;
    // Compresses one picture; nothing for an empty frame, one the rate control leaves out, or a failure.
    virtual std::vector<Encoded> encode(const VideoFrame &frame) = 0;
};

} // namespace vorlane
