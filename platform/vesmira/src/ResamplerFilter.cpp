/*
 * Resamples each block by walking a fractional read position through its frames, then changes the
 * channel count. callMethod stores the configuration and formats reports it, under the same mutex
 * that process holds for a whole block. The position and the last input frame are kept from one
 * block to the next, so interpolation runs across block borders.
 */
#include "ResamplerFilter.hpp"

#include <cmath>
#include <utility>

#include "AudioConversion.hpp"

namespace vesmira {

ResamplerFilter::ResamplerFilter(std::shared_ptr<FactoryState> factory)
    : VsmFilter(std::move(factory), VSM_FILTER_RESAMPLE) {}

// Setters pick a target and share the tail that stores a positive int; getters return early with
// the output side, which is 0 until it is set.
int ResamplerFilter::callMethod(unsigned int methodId, void *arg) {
    if (!arg)
        return -1;
    std::lock_guard lock(m_mutex);
    int *target = nullptr;
    switch (methodId) {
    case VSM_FILTER_SET_SAMPLE_RATE:
        target = &m_inRate;
        break;
    case VSM_FILTER_SET_OUTPUT_SAMPLE_RATE:
        target = &m_outRate;
        break;
    case VSM_FILTER_SET_NCHANNELS:
        target = &m_inChannels;
        break;
    case VSM_FILTER_SET_OUTPUT_NCHANNELS:
        target = &m_outChannels;
        break;
    case VSM_FILTER_GET_SAMPLE_RATE:
        *static_cast<int *>(arg) = m_outRate;
        return 0;
    case VSM_FILTER_GET_NCHANNELS:
        *static_cast<int *>(arg) = m_outChannels;
        return 0;
    default:
        return -1;
    }
    const int value = *static_cast<int *>(arg);
    if (value <= 0)
        return -1;
    *target = value;
    // An accepted setting, even an unchanged one, restarts interpolation; process refills the
    // emptied history with silence.
    m_position = 0.;
    m_previous.clear();
    return 0;
}

void ResamplerFilter::formats(int &inRate, int &inChannels, int &outRate, int &outChannels) const {
    std::lock_guard lock(m_mutex);
    inRate = m_inRate;
    inChannels = m_inChannels;
    outRate = m_outRate;
    outChannels = m_outChannels;
}

void ResamplerFilter::process(AudioBlock &block) {
    std::lock_guard lock(m_mutex);
    const int channels = block.channels;
    if (channels <= 0)
        return;
    // The block carries the truth about its layout; the configuration gives the rates.
    const int inRate = m_inRate > 0 ? m_inRate : block.rate;
    const int outRate = m_outRate > 0 ? m_outRate : inRate;
    if (inRate > 0 && outRate > 0 && inRate != outRate) {
        const std::size_t frames = block.frames();
        if (m_previous.size() != std::size_t(channels))
            m_previous.assign(std::size_t(channels), 0.f);
        const double step = double(inRate) / double(outRate);
        std::vector<float> out;
        out.reserve(std::size_t(double(frames) / step + 2.) * std::size_t(channels));
        const auto at = [&](long index, int c) {
            return index < 0 ? m_previous[std::size_t(c)]
                             : block.samples[std::size_t(index) * std::size_t(channels) + std::size_t(c)];
        };
        // Interpolation needs the right-hand neighbour, so the walk stops before the last input
        // frame. From 8000 to 16000 Hz the step is 0.5, and a first block of 80 frames gives
        // positions 0 to 78.5, 158 output frames.
        while (frames > 0 && m_position < double(frames) - 1.) {
            const long index = long(std::floor(m_position));
            const float frac = float(m_position - double(index));
            for (int c = 0; c < channels; ++c)
                out.push_back(at(index, c) + (at(index + 1, c) - at(index, c)) * frac);
            m_position += step;
        }
        if (frames > 0) {
            // Rebases the position onto the next block. It is never below -1, where at() reads
            // m_previous: in the example 79 becomes -1.
            m_position -= double(frames);
            for (int c = 0; c < channels; ++c)
                m_previous[std::size_t(c)] = at(long(frames) - 1, c);
        }
        // Replaced only now, because at() reads the input samples until the history is saved.
        block.samples = std::move(out);
    }
    block.rate = outRate;
    if (m_outChannels > 0)
        block = remapChannels(std::move(block), m_outChannels);
}

} // namespace vesmira
