/*
 * Converts 16-bit linear samples to 8-bit G.711 codes and back, one sample per call with no state
 * kept between calls. A code packs a sign, a three-bit segment and four bits of position inside
 * it, so the steps widen with loudness.
 */
#include "network/media/G711.hpp"

namespace vorlane::g711 {

namespace {

constexpr int kBias = 0x84;
constexpr int kClip = 32635;

} // namespace

std::uint8_t encodeMuLaw(std::int16_t sample) {
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0;
    if (value < 0)
        value = -value;
    if (value > kClip)
        value = kClip;
    // The clip keeps the sum within 15 bits and the bias sets a bit at 7 or above: 1000 becomes
    // 1132, exponent 3, mantissa 1, code 0xCE, which decodes to 988.
    value += kBias;
    int exponent = 7;
    for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (value >> (exponent + 3)) & 0x0f;
    return std::uint8_t(~(sign | (exponent << 4) | mantissa));
}

std::int16_t decodeMuLaw(std::uint8_t code) {
    code = std::uint8_t(~code);
    const int sign = code & 0x80;
    const int exponent = (code >> 4) & 0x07;
    const int mantissa = code & 0x0f;
    const int magnitude = (((mantissa << 3) + kBias) << exponent) - kBias;
    return std::int16_t(sign ? -magnitude : magnitude);
}

std::uint8_t encodeALaw(std::int16_t sample) {
    int value = sample >> 3;
    int mask = 0xd5;
    if (value < 0) {
        mask = 0x55;
        // One's complement, so -1 gives 0 and the lowest sample still fits, at 4095.
        value = -value - 1;
    }
    int segment = 0;
    while (segment < 8 && value > (0x20 << segment) - 1)
        ++segment;
    if (segment >= 8)
        return std::uint8_t(0x7f ^ mask);
    int code = segment << 4;
    code |= segment < 2 ? (value >> 1) & 0x0f : (value >> segment) & 0x0f;
    return std::uint8_t(code ^ mask);
}

std::int16_t decodeALaw(std::uint8_t code) {
    code ^= 0x55;
    const int segment = (code >> 4) & 0x07;
    int value = (code & 0x0f) << 4;
    if (segment == 0)
        value += 8;
    else
        value = (value + 0x108) << (segment - 1);
    return std::int16_t((code & 0x80) ? value : -value);
}

} // namespace vorlane::g711
