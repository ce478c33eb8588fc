#pragma once

#include "AudioBlock.hpp"

namespace vesmira {

// Copies channels: mono is duplicated, more channels are averaged down to mono, otherwise mapped one to one.
[[nodiscard]] AudioBlock remapChannels(const AudioBlock &block, int channels);
// Level in dB relative to full scale (RMS); -120 for silence.
[[nodiscard]] float levelDb(const AudioBlock &block);

} // namespace vesmira
