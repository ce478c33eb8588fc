#include "network/media/Vp8FrameAssembler.hpp"

#include "network/media/Vp8Payload.hpp"

#include <algorithm>

namespace vorlane {

namespace {

// Frames waiting for packets at once, packets of one frame and its size: bounds against a peer that never
// completes one.
constexpr size_t kMaxPending = 8;
constexpr size_t kMaxParts = 1024;
constexpr int kMaxFrameBytes = 1 << 20;

// Whether timestamp `a` comes before `b`, across the wrap.
bool before(std::uint32_t a, std::uint32_t b) {
    return std::int32_t(a - b) < 0;
}

} // namespace

std::vector<Vp8FrameAssembler::Frame> Vp8FrameAssembler::push(std::uint16_t sequence, std::uint32_t timestamp,
                                                              bool marker, const char *payload, int size) {
    const auto descriptor = vp8::readDescriptor(payload, size);
    if (!descriptor || (m_delivered && !before(*m_delivered, timestamp)))
        return {};
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [timestamp](const Pending &pending) { return pending.timestamp == timestamp; });
    if (it == m_pending.end()) {
        if (m_pending.size() >= kMaxPending) {
            m_pending.erase(m_pending.begin());
            m_lost = true;
        }
        Pending pending;
        pending.timestamp = timestamp;
        const auto at = std::find_if(m_pending.begin(), m_pending.end(),
                                     [timestamp](const Pending &other) { return before(timestamp, other.timestamp); });
        it = m_pending.insert(at, std::move(pending));
    }
    const int length = size - descriptor->size;
    if (it->parts.size() >= kMaxParts || it->bytes + length > kMaxFrameBytes) {
        m_pending.erase(it);
        m_lost = true;
        return {};
    }
    Part &part = it->parts[sequence];
    it->bytes += length - int(part.data.size());
    part.data = QByteArray(payload + descriptor->size, length);
    part.start = descriptor->start && descriptor->partition == 0;
    part.marker = marker;

    auto frame = complete(*it);
    if (!frame)
        return {};
    // Older frames still waiting can no longer be used.
    const auto done = std::next(it);
    if (done - m_pending.begin() > 1 || (m_deliveredLast && std::uint16_t(*m_deliveredLast + 1) != frame->first))
        m_lost = true;
    m_pending.erase(m_pending.begin(), done);
    m_delivered = timestamp;
    m_deliveredLast = frame->last;
    return {std::move(*frame)};
}

std::optional<Vp8FrameAssembler::Frame> Vp8FrameAssembler::complete(const Pending &pending) const {
    const auto first =
        std::find_if(pending.parts.begin(), pending.parts.end(), [](const auto &entry) { return entry.second.start; });
    const auto last =
        std::find_if(pending.parts.begin(), pending.parts.end(), [](const auto &entry) { return entry.second.marker; });
    if (first == pending.parts.end() || last == pending.parts.end())
        return std::nullopt;
    const std::uint16_t count = std::uint16_t(last->first - first->first) + 1;
    if (count > pending.parts.size())
        return std::nullopt;
    Frame frame;
    frame.timestamp = pending.timestamp;
    frame.first = first->first;
    frame.last = last->first;
    frame.data.reserve(pending.bytes);
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto part = pending.parts.find(std::uint16_t(first->first + i));
        if (part == pending.parts.end())
            return std::nullopt;
        frame.data += part->second.data;
    }
    return frame;
}

} // namespace vorlane
