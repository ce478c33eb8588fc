// H.264 payloads from the network (single NAL units, STAP-A, FU-A): access units are put back together from any
// sequence of packets within the assembler's bounds. Input: packets of [sequence:2][timestamp:4][marker:1]
// [length:1][payload:length].
#include <cstdint>
#include <cstdlib>

#include "network/media/RtpPacket.hpp"
#include "network/media/video/H264FrameAssembler.hpp"
#include "network/media/video/H264Payload.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto *bytes = reinterpret_cast<const char *>(data);
    vorlane::H264FrameAssembler assembler;
    size_t total = 0;
    for (size_t at = 0; at + 8 <= size;) {
        const auto sequence = vorlane::rtp::read16(bytes + at);
        const auto timestamp = vorlane::rtp::read32(bytes + at + 2);
        const bool marker = (data[at + 6] & 1) != 0;
        const size_t length = std::min<size_t>(data[at + 7], size - at - 8);
        const char *payload = bytes + at + 8;
        for (const auto &frame : assembler.push(sequence, timestamp, marker, payload, int(length))) {
            total += size_t(frame.data.size());
            (void)vorlane::h264::holdsKeyFrame(frame.data);
        }
        (void)assembler.takeLoss();
        at += 8 + length;
    }
    // Each unit of an access unit is payload bytes given behind a start code: at most five bytes out for the three
    // of the smallest aggregated unit.
    if (total > 2 * size)
        std::abort();
    return 0;
}
