#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vorlane {

// The frames of a video stream still waiting for packets, oldest first, as the frame assemblers of each codec keep
// them: placed in time order, bounded against a peer that never completes one (8 frames waiting, 1024 packets and
// 1 MB a frame), with the loss of any frame remembered until it is taken. `Part` is a packet's payload as the codec
// keeps it, with its bytes in `data`.
template <typename Part> class PendingFrames {
public:
    struct Pending {
        std::uint32_t timestamp = 0;
        std::map<std::uint16_t, Part> parts;
        int bytes = 0;
    };
    using Iterator = typename std::vector<Pending>::iterator;

    static constexpr size_t kMaxPending = 8;
    static constexpr size_t kMaxParts = 1024;
    static constexpr int kMaxFrameBytes = 1 << 20;

    // Whether timestamp `a` comes before `b`, across the wrap.
    [[nodiscard]] static bool before(std::uint32_t a, std::uint32_t b) { return std::int32_t(a - b) < 0; }

    // The waiting frame of `timestamp`, a new one when there is none (the oldest dropped when too many wait);
    // end() for a timestamp not after the frame delivered last.
    Iterator frameAt(std::uint32_t timestamp) {
        if (m_delivered && !before(*m_delivered, timestamp))
            return m_pending.end();
        auto it = std::find_if(m_pending.begin(), m_pending.end(),
                               [timestamp](const Pending &pending) { return pending.timestamp == timestamp; });
        if (it != m_pending.end())
            return it;
        if (m_pending.size() >= kMaxPending) {
            m_pending.erase(m_pending.begin());
            m_lost = true;
        }
        Pending pending;
        pending.timestamp = timestamp;
        const auto at = std::find_if(m_pending.begin(), m_pending.end(),
                                     [timestamp](const Pending &other) { return before(timestamp, other.timestamp); });
        return m_pending.insert(at, std::move(pending));
    }
    // The part of packet `sequence` of the frame, counted at `length` bytes, for its payload to be written; none,
    // and the frame dropped as lost, when the frame would pass its bounds.
    Part *part(Iterator frame, std::uint16_t sequence, int length) {
        if (frame->parts.size() >= kMaxParts || frame->bytes + length > kMaxFrameBytes) {
            m_pending.erase(frame);
            m_lost = true;
            return nullptr;
        }
        Part &part = frame->parts[sequence];
        frame->bytes += length - int(part.data.size());
        return &part;
    }
    // The frames up to `through` are done, the last of them delivered at `timestamp`.
    void finish(Iterator through, std::uint32_t timestamp) {
        m_pending.erase(m_pending.begin(), std::next(through));
        m_delivered = timestamp;
    }
    // A delivered frame whose first packet does not follow the last one delivered means frames went missing.
    void delivered(std::uint16_t first, std::uint16_t last) {
        if (m_deliveredLast && std::uint16_t(*m_deliveredLast + 1) != first)
            m_lost = true;
        m_deliveredLast = last;
    }

    [[nodiscard]] std::vector<Pending> &waiting() { return m_pending; }
    [[nodiscard]] const std::vector<Pending> &waiting() const { return m_pending; }
    // The last packet of the frame delivered last.
    [[nodiscard]] std::optional<std::uint16_t> deliveredLast() const { return m_deliveredLast; }
    void lose() { m_lost = true; }
    bool takeLoss() { return std::exchange(m_lost, false); }

private:
    std::vector<Pending> m_pending;
    std::optional<std::uint32_t> m_delivered;
    std::optional<std::uint16_t> m_deliveredLast;
    bool m_lost = false;
};

} // namespace vorlane
