#pragma once

#include "AudioBlock.hpp"

namespace vesmira {

// Copies channels: mono is duplicated, more channels are averaged down to mono, otherwise mapped one to one; a
// block already in that layout comes back as it is.
[[nodiscard]] AudioBlock remapChannels(AudioBlock block, int channels);
// Level in dB relative to full scale (RMS); -120 for silence.
[[nodiscard]] float levelDb(const AudioBlock &block);

} // namespace vesmira
