/*
 * Changes the channel layout of interleaved blocks and measures their loudness, with no state kept
 * between calls.
 */
#include "AudioConversion.hpp"

#include <algorithm>
#include <cmath>

namespace vesmira {

namespace {
constexpr float kSilenceDb = -120.f;
} // namespace

AudioBlock remapChannels(AudioBlock block, int channels) {
    if (channels <= 0 || block.channels <= 0 || channels == block.channels)
        return block;
    AudioBlock out;
    out.rate = block.rate;
    out.channels = channels;
    const std::size_t frames = block.frames();
    out.samples.resize(frames * std::size_t(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        const float *in = &block.samples[f * std::size_t(block.channels)];
        float *o = &out.samples[f * std::size_t(channels)];
        if (channels == 1) {
            float sum = 0.f;
            for (int c = 0; c < block.channels; ++c)
                sum += in[c];
            o[0] = sum / float(block.channels);
        } else {
            // Mono goes to each output; otherwise outputs past the input's last channel repeat
            // that channel, so stereo widened to four gives L, R, R, R.
            for (int c = 0; c < channels; ++c)
                o[c] = in[block.channels == 1 ? 0 : std::min(c, block.channels - 1)];
        }
    }
    return out;
}

float levelDb(const AudioBlock &block) {
    if (block.samples.empty())
        return kSilenceDb;
    double sum = 0.;
    for (float s : block.samples)
        sum += double(s) * double(s);
    const double rms = std::sqrt(sum / double(block.samples.size()));
    // An RMS of 1e-6 is exactly -120 dB (20 * -6), so stopping here meets the floor and keeps
    // log10 away from zero.
    if (rms <= 1e-6)
        return kSilenceDb;
    return std::max(kSilenceDb, float(20. * std::log10(rms)));
}

} // namespace vesmira
