// Compound RTCP packets from the network: reading one never reads outside it, and what it reports stays in range.
#include <cmath>
#include <cstdlib>

#include "network/media/RtcpReports.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4)
        return 0;
    // The first four bytes choose our stream's SSRC, so that blocks about it are found too.
    const std::uint32_t ourSsrc = (std::uint32_t(data[0]) << 24) | (std::uint32_t(data[1]) << 16) |
                                  (std::uint32_t(data[2]) << 8) | std::uint32_t(data[3]);
    vorlane::RtcpReports reports;
    const auto *packet = reinterpret_cast<const char *>(data + 4);
    const int length = int(size - 4);
    // The same packet twice: the second reading computes losses and the round trip against the first.
    reports.read(packet, length, ourSsrc, 1700000000000);
    reports.read(packet, length, ourSsrc, 1700000001000);
    const float loss = reports.senderLossRate();
    const float roundTrip = reports.roundTripMs();
    if (std::isnan(loss) || std::isnan(roundTrip) || (loss != -1.f && (loss < 0.f || loss > 100.f)))
        std::abort();
    return 0;
}
