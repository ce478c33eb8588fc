/*
 * Converts H.264 between Annex B byte streams, where start codes separate the units, and RTP
 * payloads. On the way out packetize splits a stream with nalUnits and cuts what does not fit into
 * fragments; on the way in depacketize rebuilds the stream one payload at a time. The functions
 * keep no state of their own: the caller carries the growing stream and inFragment from one
 * payload to the next, in sequence order.
 */
#include "network/media/video/H264Payload.hpp"

#include <cstdint>

namespace vorlane::h264 {

namespace {

// The length is explicit because the literal begins with a zero byte, which would otherwise end it
// at once.
const QByteArray kStartCode("\0\0\0\1", 4);

int typeOf(char header) {
    return std::uint8_t(header) & 0x1f;
}

} // namespace

std::vector<QByteArray> nalUnits(const QByteArray &stream) {
    std::vector<QByteArray> units;
    const auto *data = reinterpret_cast<const std::uint8_t *>(stream.constData());
    const qsizetype size = stream.size();
    // Start codes are 00 00 01, possibly after more zeros; a unit ends where the next code's zeros begin.
    qsizetype start = -1;
    for (qsizetype i = 0; i + 2 < size;) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            if (start >= 0) {
                // The zeros before the code are cut off: in 00 00 01 67 AA 00 00 00 01 68 the
                // second code is found at offset 6, end moves back to 5 and the unit is 67 AA.
                qsizetype end = i;
                while (end > start && data[end - 1] == 0)
                    --end;
                if (end > start)
                    units.push_back(stream.mid(start, end - start));
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    if (start >= 0 && start < size)
        units.push_back(stream.mid(start));
    return units;
}

std::vector<QByteArray> packetize(const QByteArray &accessUnit, int maxPayload) {
    std::vector<QByteArray> payloads;
    for (const QByteArray &unit : nalUnits(accessUnit)) {
        if (unit.size() <= maxPayload) {
            payloads.push_back(unit);
            continue;
        }
        // FU-A: the indicator keeps the unit's F and NRI bits, the header its type; the unit's own header is not
        // repeated.
        const char indicator = char((std::uint8_t(unit[0]) & 0xe0) | kFragment);
        const int type = typeOf(unit[0]);
        // Two bytes go to indicator and header, so maxPayload must exceed 2 for the loop to
        // advance. With 1200, a 2500-byte unit goes out as payloads of 1200, 1200 and 105 bytes.
        const int room = maxPayload - 2;
        for (qsizetype at = 1; at < unit.size(); at += room) {
            const qsizetype length = std::min<qsizetype>(room, unit.size() - at);
            const bool first = at == 1, last = at + length == unit.size();
            QByteArray payload;
            payload.reserve(length + 2);
            payload += indicator;
            payload += char((first ? 0x80 : 0) | (last ? 0x40 : 0) | type);
            payload += unit.mid(at, length);
            payloads.push_back(std::move(payload));
        }
    }
    return payloads;
}

bool startsUnit(const char *payload, int size) {
    if (size < 1)
        return false;
    const int type = typeOf(payload[0]);
    if (type >= 1 && type <= kAggregate - 1)
        return true;
    // More than the type byte and one 16-bit size.
    if (type == kAggregate)
        return size > 3;
    return type == kFragment && size > 2 && (std::uint8_t(payload[1]) & 0x80) != 0;
}

bool depacketize(const char *payload, int size, QByteArray &stream, bool &inFragment) {
    if (size < 1 || (std::uint8_t(payload[0]) & 0x80) != 0)
        return false;
    const int type = typeOf(payload[0]);
    if (type >= 1 && type < kAggregate) {
        if (inFragment)
            return false;
        stream += kStartCode;
        stream.append(payload, size);
        return true;
    }
    if (type == kAggregate) {
        if (inFragment)
            return false;
        // Units, each after its 16-bit size.
        int at = 1;
        bool any = false;
        while (at + 2 <= size) {
            const int length = (std::uint8_t(payload[at]) << 8) | std::uint8_t(payload[at + 1]);
            at += 2;
            // Units copied before a bad size stay in stream, so after false the caller cannot take
            // it as whole.
            if (length == 0 || at + length > size)
                return false;
            stream += kStartCode;
            stream.append(payload + at, length);
            at += length;
            any = true;
        }
        return any && at == size;
    }
    if (type != kFragment || size < 3)
        return false;
    const auto header = std::uint8_t(payload[1]);
    const bool first = (header & 0x80) != 0, last = (header & 0x40) != 0;
    // Refuses a start while a unit is open, a continuation while none is, and a fragment marked as
    // both start and end.
    if (first == inFragment || (first && last))
        return false;
    if (first) {
        stream += kStartCode;
        // Rebuilds the unit's header from both bytes: 0x7c and 0x85 give 0x65.
        stream += char((std::uint8_t(payload[0]) & 0xe0) | (header & 0x1f));
    }
    stream.append(payload + 2, size - 2);
    inFragment = !last;
    return true;
}

bool holdsKeyFrame(const QByteArray &accessUnit) {
    for (const QByteArray &unit : nalUnits(accessUnit))
        if (!unit.isEmpty() && typeOf(unit[0]) == kIdrSlice)
            return true;
    return false;
}

} // namespace vorlane::h264
