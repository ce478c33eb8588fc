#pragma once

#include <cstdint>

namespace vorlane {

// A compressing speech codec of one call, mono, both directions: made by the media library (MediaLibrary::opus).
class SpeechCodec {
public:
    SpeechCodec() = default;
    virtual ~SpeechCodec() = default;
    SpeechCodec(const SpeechCodec &) = delete;
    SpeechCodec &operator=(const SpeechCodec &) = delete;

    // One frame into at most `room` bytes; the packet's size, negative on a failure.
    virtual int encode(const std::int16_t *samples, int count, unsigned char *packet, int room) = 0;
    // One packet into at most `room` samples; their number, negative on a failure. No packet (null): the lost
    // frame concealed; `recover`: the frame before `packet` from its forward error correction.
    virtual int decode(const unsigned char *packet, int size, std::int16_t *samples, int room, bool recover) = 0;
    // The samples a packet spans at `rate`; negative when it does not read.
    [[nodiscard]] virtual int packetSamples(const unsigned char *packet, int size, int rate) const = 0;
};

} // namespace vorlane
