// Packets from the network: a header read from one never places its payload outside the packet.
#include <cstdlib>

#include "network/media/G711.hpp"
#include "network/media/RtpPacket.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto *bytes = reinterpret_cast<const char *>(data);
    const int length = int(size);
    const auto header = vorlane::rtp::readHeader(bytes, length);
    if (!header)
        return 0;
    // With these three bounds holding, the size computed below lies between 0 and the packet
    // length; an offset equal to the end is an empty payload and passes.
    if (header->payloadOffset < vorlane::rtp::kFixedHeader || header->payloadEnd > length ||
        header->payloadOffset > header->payloadEnd)
        std::abort();
    const char *payload = bytes + header->payloadOffset;
    const int payloadSize = header->payloadEnd - header->payloadOffset;
    (void)vorlane::rtp::readEvent(payload, payloadSize);
    int sum = 0;
    // Both decoders read each payload byte, so a range reaching outside the packet would show up
    // as a bad read under a memory checker.
    for (int i = 0; i < payloadSize; ++i)
        sum += vorlane::g711::decodeMuLaw(std::uint8_t(payload[i])) + vorlane::g711::decodeALaw(std::uint8_t(payload[i]));
    return sum == 1 ? 1 : 0;
}
