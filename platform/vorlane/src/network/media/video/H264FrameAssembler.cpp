#include "network/media/video/H264FrameAssembler.hpp"

#include "network/media/video/H264Payload.hpp"

#include <algorithm>

namespace vorlane {

namespace {

// Access units waiting for packets at once, packets of one and its size: bounds against a peer that never
// completes one.
constexpr size_t kMaxWaitingUnits = 8;
constexpr size_t kMaxUnitPackets = 1024;
constexpr int kMaxUnitBytes = 1 << 20;

bool precedes(std::uint32_t a, std::uint32_t b) {
    return std::int32_t(a - b) < 0;
}

} // namespace

std::vector<VideoFrameAssembler::Frame> H264FrameAssembler::push(std::uint16_t sequence, std::uint32_t timestamp,
                                                                 bool marker, const char *payload, int size) {
    if (size < 1 || (m_delivered && !precedes(*m_delivered, timestamp)))
        return {};
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [timestamp](const Pending &pending) { return pending.timestamp == timestamp; });
    if (it == m_pending.end()) {
        if (m_pending.size() >= kMaxWaitingUnits) {
            m_pending.erase(m_pending.begin());
            m_lost = true;
        }
        Pending pending;
        pending.timestamp = timestamp;
        const auto at = std::find_if(m_pending.begin(), m_pending.end(), [timestamp](const Pending &other) {
            return precedes(timestamp, other.timestamp);
        });
        it = m_pending.insert(at, std::move(pending));
    }
    if (it->parts.size() >= kMaxUnitPackets || it->bytes + size > kMaxUnitBytes) {
        m_pending.erase(it);
        m_lost = true;
        return {};
    }
    Part &part = it->parts[sequence];
    it->bytes += size - int(part.data.size());
    part.data = QByteArray(payload, size);
    part.marker = marker;

    auto frame = complete(*it, true);
    if (!frame)
        return {};
    // Older access units still waiting end here: those whole but for a start nobody could tell go first.
    std::vector<Frame> frames;
    for (auto older = m_pending.begin(); older != it; ++older) {
        if (auto whole = complete(*older, false))
            frames.push_back(std::move(*whole));
        else
            m_lost = true;
    }
    frames.push_back(std::move(*frame));
    for (const Frame &done : frames) {
        if (m_deliveredLast && std::uint16_t(*m_deliveredLast + 1) != done.first)
            m_lost = true;
        m_deliveredLast = done.last;
    }
    m_pending.erase(m_pending.begin(), std::next(it));
    m_delivered = timestamp;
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
    const bool known = !knownStart || !m_deliveredLast || previous == *m_deliveredLast ||
                       std::any_of(m_pending.begin(), m_pending.end(), [&pending, previous](const Pending &other) {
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
