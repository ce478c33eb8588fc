#include "network/media/video/H264FrameAssembler.hpp"

#include "network/media/video/H264Payload.hpp"

#include <algorithm>

namespace vorlane {

std::vector<VideoFrameAssembler::Frame> H264FrameAssembler::push(std::uint16_t sequence, std::uint32_t timestamp,
                                                                 bool marker, const char *payload, int size) {
    if (size < 1)
        return {};
    const auto it = m_frames.frameAt(timestamp);
    if (it == m_frames.waiting().end())
        return {};
    Part *part = m_frames.part(it, sequence, size);
    if (!part)
        return {};
    part->data = QByteArray(payload, size);
    part->marker = marker;

    auto frame = complete(*it, true);
    if (!frame)
        return {};
    // Older access units still waiting end here: those whole but for a start nobody could tell go first.
    std::vector<Frame> frames;
    for (auto older = m_frames.waiting().begin(); older != it; ++older) {
        if (auto whole = complete(*older, false))
            frames.push_back(std::move(*whole));
        else
            m_frames.lose();
    }
    frames.push_back(std::move(*frame));
    for (const Frame &done : frames)
        m_frames.delivered(done.first, done.last);
    m_frames.finish(it, timestamp);
    return frames;
}

std::optional<VideoFrameAssembler::Frame> H264FrameAssembler::complete(const Pending &pending, bool knownStart) const {
    const auto last =
        std::find_if(pending.parts.begin(), pending.parts.end(), [](const auto &entry) { return entry.second.marker; });
    if (last == pending.parts.end())
        return std::nullopt;
    // The unbroken run of packets up to the marked one. A packet of the same time outside it means one in between
    // is still missing.
    std::uint16_t first = last->first;
    size_t count = 1;
    while (count < pending.parts.size() && pending.parts.count(std::uint16_t(first - 1)) != 0) {
        --first;
        ++count;
    }
    if (count != pending.parts.size())
        return std::nullopt;
    // Nothing says where an access unit starts: the run is whole once the packet before it is known to be another
    // one's (the last delivered, or one still waiting), or at the stream's start.
    const auto previous = std::uint16_t(first - 1);
    const std::optional<std::uint16_t> deliveredLast = m_frames.deliveredLast();
    const bool known =
        !knownStart || !deliveredLast || previous == *deliveredLast ||
        std::any_of(m_frames.waiting().begin(), m_frames.waiting().end(), [&pending, previous](const Pending &other) {
            return &other != &pending && other.parts.count(previous) != 0;
        });
    if (!known)
        return std::nullopt;
    const auto &head = pending.parts.at(first);
    if (!h264::startsUnit(head.data.constData(), int(head.data.size())))
        return std::nullopt;
    Frame frame;
    frame.timestamp = pending.timestamp;
    frame.first = first;
    frame.last = last->first;
    frame.data.reserve(pending.bytes + 64);
    bool inFragment = false;
    for (std::uint16_t sequence = first;; ++sequence) {
        const Part &part = pending.parts.at(sequence);
        if (!h264::depacketize(part.data.constData(), int(part.data.size()), frame.data, inFragment))
            return std::nullopt;
        if (sequence == last->first)
            break;
    }
    if (inFragment)
        return std::nullopt;
    return frame;
}

} // namespace vorlane
