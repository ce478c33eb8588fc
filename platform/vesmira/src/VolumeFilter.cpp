#include "VolumeFilter.hpp"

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
}

void VolumeFilter::process(AudioBlock &block) {
    // An empty block (nothing captured during this tick) keeps the last level.
    if (!block.samples.empty())
        m_levelDb = levelDb(block);
    const float gain = m_gain;
    if (gain != 1.f)
        for (auto &s : block.samples)
            s *= gain;
}

} // namespace vesmira
