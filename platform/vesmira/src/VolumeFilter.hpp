#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "Filter.hpp"

namespace vesmira {

// Measures the level of the signal passing through, then applies a linear gain (0 gives silence). The level is taken
// over at least 10 ms of samples: a tick that came soon after a late one brings a block of a few samples, whose RMS
// is not the signal's.
class VolumeFilter : public VsmFilter {
public:
    explicit VolumeFilter(std::shared_ptr<FactoryState> factory);

    int callMethod(unsigned int methodId, void *arg) override;
    void stop() override;
    void process(AudioBlock &block) override;

private:
    std::atomic<float> m_levelDb;
    std::atomic<float> m_gain{1.f};
    // The samples measured since the level was last set: their sum of squares and number.
    double m_energy = 0.;
    std::size_t m_measured = 0;
};

} // namespace vesmira
