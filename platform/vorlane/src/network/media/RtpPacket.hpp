#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vorlane::rtp {

// The fixed header of an RTP packet (RFC 3550 5.1) and where its payload lies, past the CSRC list and the
// header extension and before the padding.
struct Header {
    int payloadType = 0;
    bool marker = false;
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t ssrc = 0;
    int payloadOffset = 0;
    int payloadEnd = 0;
};

// Smallest packet: the fixed header alone.
inline constexpr int kFixedHeader = 12;

// Nothing for a packet that is not version 2 or whose lengths do not fit in `size`.
std::optional<Header> readHeader(const char *data, int size);

// An RFC 4733 telephone-event payload.
struct Event {
    int event = 0;
    bool ended = false;
    int volume = 0;
    int duration = 0;
};
std::optional<Event> readEvent(const char *payload, int size);

// RTCP packet types (RFC 3550, RFC 4585).
inline constexpr int kSenderReport = 200;
inline constexpr int kReceiverReport = 201;
inline constexpr int kSourceDescription = 202;
inline constexpr int kPayloadFeedback = 206;

// One packet of a compound RTCP packet: its count (or feedback format) field, its type and its bytes, header
// included.
struct RtcpPart {
    int count = 0;
    int type = 0;
    const char *data = nullptr;
    int size = 0;
};
// The packets of a compound RTCP packet in order, up to the first that is not version 2 or does not fit.
std::vector<RtcpPart> rtcpParts(const char *data, int size);

std::uint16_t read16(const char *p);
std::uint32_t read32(const char *p);
void write16(char *p, std::uint16_t v);
void write32(char *p, std::uint32_t v);

} // namespace vorlane::rtp
