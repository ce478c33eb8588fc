#pragma once

#include <cstdint>

namespace vorlane::g711 {

// ITU-T G.711 companding of 16-bit linear samples.
std::uint8_t encodeMuLaw(std::int16_t sample);
std::int16_t decodeMuLaw(std::uint8_t code);
std::uint8_t encodeALaw(std::int16_t sample);
std::int16_t decodeALaw(std::uint8_t code);

} // namespace vorlane::g711
