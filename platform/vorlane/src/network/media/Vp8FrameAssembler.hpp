#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "network/media/video/VideoFrameAssembler.hpp"

namespace vorlane {

// Puts a VP8 stream's RTP payloads back together into compressed frames: the packets of one timestamp, from
// the one that starts partition 0 to the one with the marker, all there. Packets may come out of order; a frame
// still incomplete when a later one completes is lost, and so is one that would grow past the bounds, and one
// whose packets all went missing (a gap in the sequence numbers between two frames).
class Vp8FrameAssembler final : public VideoFrameAssembler {
public:
    std::vector<Frame> push(std::uint16_t sequence, std::uint32_t timestamp, bool marker, const char *payload,
                            int size) override;
    bool takeLoss() override { return std::exchange(m_lost, false); }

private:
    struct Part {
        QByteArray data;
        bool start = false;
        bool marker = false;
    };
    struct Pending {
        std::uint32_t timestamp = 0;
        std::map<std::uint16_t, Part> parts;
        int bytes = 0;
    };
    std::optional<Frame> complete(const Pending &pending) const;

    std::vector<Pending> m_pending; // oldest first
    std::optional<std::uint32_t> m_delivered;
    std::optional<std::uint16_t> m_deliveredLast; // the last packet of the frame delivered last
    bool m_lost = false;
};

} // namespace vorlane
