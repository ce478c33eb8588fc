/*
 * Collects VP8 packets by timestamp and hands out a frame as soon as its run is unbroken. push()
 * strips the descriptor, stores the rest as a part of the pending frame and lets wholeFrame() test
 * that frame after each packet. A completed frame is reported to m_frames with its first and last
 * sequence numbers and then finished there.
 */
#include "network/media/Vp8FrameAssembler.hpp"

#include "network/media/Vp8Payload.hpp"

#include <algorithm>
#include <optional>

namespace vorlane {

namespace {

// The frame once its packets from the start of partition 0 to the marked one are all there.
std::optional<VideoFrameAssembler::Frame> wholeFrame(const PendingFrames<Vp8Part>::Pending &pending) {
    const auto first =
        std::find_if(pending.parts.begin(), pending.parts.end(), [](const auto &entry) { return entry.second.start; });
    const auto last =
        std::find_if(pending.parts.begin(), pending.parts.end(), [](const auto &entry) { return entry.second.marker; });
    if (first == pending.parts.end() || last == pending.parts.end())
        return std::nullopt;
    // Taken modulo 65536 so that a run may cross the wrap: from 65534 to 1 the difference is 3, so
    // four packets.
    const std::uint16_t count = std::uint16_t(last->first - first->first) + 1;
    if (count > pending.parts.size())
        return std::nullopt;
    VideoFrameAssembler::Frame frame;
    frame.timestamp = pending.timestamp;
    frame.first = first->first;
    frame.last = last->first;
    frame.data.reserve(pending.bytes);
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto part = pending.parts.find(std::uint16_t(first->first + i));
        // Enough parts do not prove an unbroken run, as some may lie outside it; each number is
        // looked up.
        if (part == pending.parts.end())
            return std::nullopt;
        frame.data += part->second.data;
    }
    return frame;
}

} // namespace

std::vector<Vp8FrameAssembler::Frame> Vp8FrameAssembler::push(std::uint16_t sequence, std::uint32_t timestamp,
                                                              bool marker, const char *payload, int size) {
    // Read before m_frames is touched, so an unreadable payload leaves no trace there.
    const auto descriptor = vp8::readDescriptor(payload, size);
    if (!descriptor)
        return {};
    const auto it = m_frames.frameAt(timestamp);
    if (it == m_frames.waiting().end())
        return {};
    const int length = size - descriptor->size;
    Part *part = m_frames.part(it, sequence, length);
    if (!part)
        return {};
    part->data = QByteArray(payload + descriptor->size, length);
    // Later partitions set the start bit too; only partition 0 begins the frame.
    part->start = descriptor->start && descriptor->partition == 0;
    part->marker = marker;

    auto frame = wholeFrame(*it);
    if (!frame)
        return {};
    // Older frames still waiting can no longer be used.
    if (it != m_frames.waiting().begin())
        m_frames.lose();
    m_frames.delivered(frame->first, frame->last);
    m_frames.finish(it, timestamp);
    return {std::move(*frame)};
}

} // namespace vorlane
