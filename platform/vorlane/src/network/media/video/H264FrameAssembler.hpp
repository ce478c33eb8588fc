#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

#include "network/media/video/PendingFrameAssembler.hpp"

namespace vorlane {

// An H.264 packet's payload as it came.
struct H264Part {
    QByteArray data;
    bool marker = false;
};

// Puts an H.264 stream's RTP payloads (RFC 6184, packetization mode 1: single NAL units, STAP-A, FU-A) back
// together into access units in Annex B: the packets of one timestamp, an unbroken run of sequence numbers up to the
// one with the marker that begins with a NAL unit and follows a packet known to be another access unit's. Packets
// may come out of order; an access unit still incomplete when a later one completes is lost, and so is one that
// would grow past the bounds or cannot be read, and one whose packets all went missing (a gap in the sequence
// numbers between two access units).
class H264FrameAssembler final : public PendingFrameAssembler<H264Part> {
public:
    std::vector<Frame> push(std::uint16_t sequence, std::uint32_t timestamp, bool marker, const char *payload,
                            int size) override;

private:
    // The access unit once its packets are all there; `knownStart`: and the packet before it is known to be
    // another's.
    std::optional<Frame> complete(const Pending &pending, bool knownStart) const;
};

} // namespace vorlane
