#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace vorlane::h264 {

// NAL unit types this side reads and writes (RFC 6184 5.2, ITU-T H.264 7.4.1).
inline constexpr int kIdrSlice = 5;
inline constexpr int kSequenceParameters = 7;
inline constexpr int kPictureParameters = 8;
inline constexpr int kAggregate = 24; // STAP-A
inline constexpr int kFragment = 28;  // FU-A

// The NAL units of an Annex B byte stream, without their start codes.
std::vector<QByteArray> nalUnits(const QByteArray &stream);

// An access unit (Annex B) in payloads of at most `maxPayload` bytes for packetization mode 1: a NAL unit that
// fits travels alone, a larger one in FU-A fragments.
std::vector<QByteArray> packetize(const QByteArray &accessUnit, int maxPayload);

// Whether a payload begins a NAL unit (a single one, an aggregate, or the first fragment of one).
bool startsUnit(const char *payload, int size);

// Appends the NAL units of one payload to `stream` in Annex B; false for a malformed payload, a type packetization
// mode 1 does not use, or a fragment that does not continue the unit `stream` ends with (`inFragment`).
bool depacketize(const char *payload, int size, QByteArray &stream, bool &inFragment);

// Whether an access unit (Annex B) holds an IDR slice.
bool holdsKeyFrame(const QByteArray &accessUnit);

} // namespace vorlane::h264
