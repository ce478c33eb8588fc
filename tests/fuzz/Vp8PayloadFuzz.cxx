// VP8 payloads from the network: descriptors are read within their payload and frames are put back together from
// any sequence of packets within the assembler's bounds. Input: packets of [sequence:2][timestamp:4][marker:1]
// [length:1][payload:length].
#include <cstdint>
#include <cstdlib>

#include "network/media/RtpPacket.hpp"
#include "network/media/Vp8FrameAssembler.hpp"
#include "network/media/Vp8Payload.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto *bytes = reinterpret_cast<const char *>(data);
    vorlane::Vp8FrameAssembler assembler;
    size_t total = 0;
    for (size_t at = 0; at + 8 <= size;) {
        const auto sequence = vorlane::rtp::read16(bytes + at);
        const auto timestamp = vorlane::rtp::read32(bytes + at + 2);
        const bool marker = (data[at + 6] & 1) != 0;
        const size_t length = std::min<size_t>(data[at + 7], size - at - 8);
        const char *payload = bytes + at + 8;
        if (const auto descriptor = vorlane::vp8::readDescriptor(payload, int(length));
            descriptor && (descriptor->size < 1 || size_t(descriptor->size) >= length))
            std::abort();
        for (const auto &frame : assembler.push(sequence, timestamp, marker, payload, int(length)))
            total += size_t(frame.data.size());
        (void)assembler.takeLoss();
        at += 8 + length;
    }
    // A frame is made of payload bytes given: never more than the input.
    if (total > size)
        std::abort();
    return 0;
}
