#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include "AudioBlock.hpp"

class QAudioDevice;

namespace vesmira {

// The format a reader or writer asks of a real device: the device's preferred one, in 16-bit samples when
// the device takes them.
[[nodiscard]] QAudioFormat deviceFormat(const QAudioDevice &device, int rate, int channels);
// Appends the frames of raw device bytes to a block.
void appendSamples(AudioBlock &block, const QAudioFormat &format, const QByteArray &bytes);
// Device bytes of a block, clipped to full scale.
[[nodiscard]] QByteArray toBytes(const AudioBlock &block, const QAudioFormat &format);
// Copies channels: mono is duplicated, more channels are averaged down to mono, otherwise mapped one to one.
[[nodiscard]] AudioBlock remapChannels(const AudioBlock &block, int channels);
// Level in dB relative to full scale (RMS); -120 for silence.
[[nodiscard]] float levelDb(const AudioBlock &block);

} // namespace vesmira
