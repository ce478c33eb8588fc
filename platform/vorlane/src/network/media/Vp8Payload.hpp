#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace vorlane::vp8 {

// The payload descriptor that starts each VP8 RTP payload (RFC 7741 4.2).
struct Descriptor {
    bool start = false; // the first packet of a partition
    int partition = 0;
    std::optional<int> pictureId;
    int size = 0; // bytes before the VP8 data
};

// Nothing when the descriptor does not fit in `size` or no VP8 data follows it.
std::optional<Descriptor> readDescriptor(const char *payload, int size);

// A compressed frame split into payloads of at most `maxPayload` bytes each, every one with a descriptor that
// carries the 15-bit `pictureId`; the first marked as the start of partition 0.
std::vector<QByteArray> packetize(const QByteArray &frame, int pictureId, int maxPayload);

} // namespace vorlane::vp8
