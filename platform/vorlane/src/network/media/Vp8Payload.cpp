/*
 * Reads and writes the descriptor in front of the VP8 data in an RTP payload. readDescriptor()
 * walks the optional fields to find where the data begins and keeps the start bit, the partition
 * and the picture ID. packetize() cuts a frame into near-equal pieces and puts the same fixed
 * four-byte form before each.
 */
#include "network/media/Vp8Payload.hpp"

#include <algorithm>
#include <cstdint>

namespace vorlane::vp8 {

namespace {

constexpr std::uint8_t kExtended = 0x80;
constexpr std::uint8_t kStart = 0x10;
constexpr std::uint8_t kPartition = 0x07;
constexpr std::uint8_t kHasPictureId = 0x80;
constexpr std::uint8_t kHasTl0PicIdx = 0x40;
constexpr std::uint8_t kHasTid = 0x20;
constexpr std::uint8_t kHasKeyIdx = 0x10;
constexpr std::uint8_t kLongPictureId = 0x80;
// X, I and a two-byte picture ID.
constexpr int kWrittenDescriptor = 4;

} // namespace

std::optional<Descriptor> readDescriptor(const char *payload, int size) {
    // Unsigned, since a plain char may be negative and would spoil the picture ID when its low
    // byte is combined below.
    const auto byte = [payload](int at) { return std::uint8_t(payload[at]); };
    if (size < 1)
        return std::nullopt;
    Descriptor descriptor;
    descriptor.start = (byte(0) & kStart) != 0;
    descriptor.partition = byte(0) & kPartition;
    int at = 1;
    if (byte(0) & kExtended) {
        if (at >= size)
            return std::nullopt;
        const std::uint8_t extension = byte(at++);
        if (extension & kHasPictureId) {
            if (at >= size)
                return std::nullopt;
            if (byte(at) & kLongPictureId) {
                if (at + 1 >= size)
                    return std::nullopt;
                // The top bit only marks the long form: bytes 0x81 0x02 give 1 × 256 + 2 = 258.
                descriptor.pictureId = (byte(at) & 0x7f) << 8 | byte(at + 1);
                at += 2;
            } else {
                descriptor.pictureId = byte(at) & 0x7f;
                at += 1;
            }
        }
        if (extension & kHasTl0PicIdx)
            ++at;
        // Both fields share one byte, so it is skipped once even when both bits are set. Skipped
        // bytes are not read; the check below catches running past the end.
        if (extension & (kHasTid | kHasKeyIdx))
            ++at;
    }
    if (at >= size)
        return std::nullopt;
    descriptor.size = at;
    return descriptor;
}

std::vector<QByteArray> packetize(const QByteArray &frame, int pictureId, int maxPayload) {
    const int room = maxPayload - kWrittenDescriptor;
    if (frame.isEmpty() || room <= 0)
        return {};
    // Payloads of even size rather than full ones and a stub.
    const int count = (int(frame.size()) + room - 1) / room;
    // Rounded up, so the last piece is the shorter one: 2500 bytes with room for 1200 make 3
    // pieces of 834, 834 and 832.
    const int share = (int(frame.size()) + count - 1) / count;
    std::vector<QByteArray> payloads;
    payloads.reserve(size_t(count));
    for (int offset = 0; offset < frame.size(); offset += share) {
        const int length = std::min(share, int(frame.size()) - offset);
        QByteArray payload(kWrittenDescriptor, '\0');
        // 0x90 on the first payload and 0x80 on the others; the partition index stays 0
        // throughout.
        payload[0] = char(kExtended | (offset == 0 ? kStart : 0));
        payload[1] = char(kHasPictureId);
        // Bits of the ID above the fifteenth are dropped, so a larger number wraps.
        payload[2] = char(kLongPictureId | ((pictureId >> 8) & 0x7f));
        payload[3] = char(pictureId & 0xff);
        payload.append(frame.constData() + offset, length);
        payloads.push_back(std::move(payload));
    }
    return payloads;
}

} // namespace vorlane::vp8
