#include "VolumeFilter.hpp"

#include <algorithm>
#include <cmath>

#include "AudioConversion.hpp"

namespace vesmira {

namespace {
constexpr float kSilenceDb = -120.f;
} // namespace

VolumeFilter::VolumeFilter(std::shared_ptr<FactoryState> factory)
    : VsmFilter(std::move(factory), VSM_FILTER_VOLUME)
    , m_levelDb(kSilenceDb) {}

int VolumeFilter::callMethod(unsigned int methodId, void *arg) {
    if (!arg)
        return -1;
    switch (methodId) {
    case VSM_VOLUME_GET_DB:
        *static_cast<float *>(arg) = m_levelDb;
        return 0;
    case VSM_VOLUME_SET_GAIN: {
        // A 4-byte integer zero has the bits of a float zero.
        const float gain = *static_cast<float *>(arg);
        if (!std::isfinite(gain) || gain < 0.f)
            return -1;
        m_gain = gain;
        return 0;
    }
    default:
        return -1;
    }
}

void VolumeFilter::stop() {
    m_levelDb = kSilenceDb;
    m_energy = 0.;
    m_measured = 0;
}

void VolumeFilter::process(AudioBlock &block) {
    // An empty block (nothing captured during this tick) keeps the last level, and so does a short one until 10 ms
    // of samples came.
    for (float s : block.samples)
        m_energy += double(s) * double(s);
    m_measured += block.samples.size();
    if (m_measured > 0 &&
        m_measured >= std::size_t(std::max(block.rate, 1)) * std::size_t(std::max(block.channels, 1)) / 100) {
        const double rms = std::sqrt(m_energy / double(m_measured));
        m_levelDb = rms <= 1e-6 ? kSilenceDb : std::max(kSilenceDb, float(20. * std::log10(rms)));
        m_energy = 0.;
        m_measured = 0;
    }
    const float gain = m_gain;
    if (gain != 1.f)
        for (auto &s : block.samples)
            s *= gain;
}

} // namespace vesmira
