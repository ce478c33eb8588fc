#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace vorlane {

// Puts a video stream's RTP payloads back together into compressed frames.
class VideoFrameAssembler {
public:
    struct Frame {
        QByteArray data;
        std::uint32_t timestamp = 0;
        std::uint16_t first = 0; // sequence numbers of its first and last packet
        std::uint16_t last = 0;
    };

    virtual ~VideoFrameAssembler() = default;
    // One packet of the stream; the frames it completes.
    virtual std::vector<Frame> push(std::uint16_t sequence, std::uint32_t timestamp, bool marker, const char *payload,
                                    int size) = 0;
    // Whether a frame was lost since the last call.
    virtual bool takeLoss() = 0;
};

} // namespace vorlane
