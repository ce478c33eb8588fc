#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

#include "network/media/video/PendingFrameAssembler.hpp"

namespace vorlane {

// A VP8 packet's payload behind its descriptor.
struct Vp8Part {
    QByteArray data;
    bool start = false; // begins partition 0
    bool marker = false;
};

// Puts a VP8 stream's RTP payloads back together into compressed frames: the packets of one timestamp, from
// the one that starts partition 0 to the one with the marker, all there. Packets may come out of order; a frame
// still incomplete when a later one completes is lost, and so is one that would grow past the bounds, and one
// whose packets all went missing (a gap in the sequence numbers between two frames).
class Vp8FrameAssembler final : public PendingFrameAssembler<Vp8Part> {
public:
    std::vector<Frame> push(std::uint16_t sequence, std::uint32_t timestamp, bool marker, const char *payload,
                            int size) override;
};

} // namespace vorlane
