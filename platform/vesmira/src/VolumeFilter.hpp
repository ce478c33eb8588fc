#pragma once

#include <atomic>
#include <memory>

#include "Filter.hpp"

namespace vesmira {

// Measures the level of the signal passing through, then applies a linear gain (0 gives silence).
class VolumeFilter : public VsmFilter {
public:
    explicit VolumeFilter(std::shared_ptr<FactoryState> factory);

    int callMethod(unsigned int methodId, void *arg) override;
    void stop() override;
    void process(AudioBlock &block) override;

private:
    std::atomic<float> m_levelDb;
    std::atomic<float> m_gain{1.f};
};

} // namespace vesmira
