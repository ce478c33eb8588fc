/*
 * Reads and writes the big-endian fields of RTP and RTCP packets byte by byte, so neither
 * alignment nor the host's byte order matters. The parsers check lengths before they touch the
 * bytes; the four read and write helpers don't, and their callers must guarantee the room.
 */
#include "network/media/RtpPacket.hpp"

namespace vorlane::rtp {

std::uint16_t read16(const char *p) {
    return std::uint16_t((std::uint8_t(p[0]) << 8) | std::uint8_t(p[1]));
}

std::uint32_t read32(const char *p) {
    return (std::uint32_t(std::uint8_t(p[0])) << 24) | (std::uint32_t(std::uint8_t(p[1])) << 16) |
           (std::uint32_t(std::uint8_t(p[2])) << 8) | std::uint32_t(std::uint8_t(p[3]));
}

std::vector<RtcpPart> rtcpParts(const char *data, int size) {
    std::vector<RtcpPart> parts;
    for (int at = 0; at + 4 <= size;) {
        // The field counts 32-bit words less one: 1 means 8 bytes, 0 means 4. The length is thus
        // never below 4, and the loop always advances.
        const int length = (int(read16(data + at + 2)) + 1) * 4;
        if ((std::uint8_t(data[at]) >> 6) != 2 || at + length > size)
            break;
        // Points into the caller's buffer, which must outlive the parts.
        parts.push_back({std::uint8_t(data[at]) & 0x1f, std::uint8_t(data[at + 1]), data + at, length});
        at += length;
    }
    return parts;
}

void write16(char *p, std::uint16_t v) {
    p[0] = char(v >> 8);
    p[1] = char(v & 0xff);
}

void write32(char *p, std::uint32_t v) {
    p[0] = char(v >> 24);
    p[1] = char((v >> 16) & 0xff);
    p[2] = char((v >> 8) & 0xff);
    p[3] = char(v & 0xff);
}

std::optional<Header> readHeader(const char *data, int size) {
    if (!data || size < kFixedHeader || (std::uint8_t(data[0]) >> 6) != 2)
        return std::nullopt;
    Header header;
    // Four bytes for each CSRC: a first byte of 0x82 puts the offset at 12 + 8 = 20.
    int offset = kFixedHeader + 4 * (data[0] & 0x0f);
    if (data[0] & 0x10) {
        if (size < offset + 4)
            return std::nullopt;
        offset += 4 + 4 * read16(data + offset + 2);
    }
    int end = size;
    // The last byte of a padded packet counts the padding, itself included.
    if (data[0] & 0x20)
        end -= std::uint8_t(data[size - 1]);
    // Catches a CSRC list, extension or padding that overruns the packet; equality is an empty
    // payload.
    if (offset > end)
        return std::nullopt;
    header.marker = (std::uint8_t(data[1]) & 0x80) != 0;
    header.payloadType = data[1] & 0x7f;
    header.sequence = read16(data + 2);
    header.timestamp = read32(data + 4);
    header.ssrc = read32(data + 8);
    header.payloadOffset = offset;
    header.payloadEnd = end;
    return header;
}

std::optional<Event> readEvent(const char *payload, int size) {
    if (!payload || size < 4)
        return std::nullopt;
    Event event;
    event.event = std::uint8_t(payload[0]);
    event.ended = (std::uint8_t(payload[1]) & 0x80) != 0;
    event.volume = payload[1] & 0x3f;
    event.duration = read16(payload + 2);
    return event;
}

} // namespace vorlane::rtp
