#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Filter.hpp"

namespace vesmira {

// Converts the rate (linear interpolation, continuous across ticks) and the channel count, as configured.
class ResamplerFilter : public VsmFilter {
public:
    explicit ResamplerFilter(std::shared_ptr<FactoryState> factory);

    int callMethod(unsigned int methodId, void *arg) override;
    void formats(int &inRate, int &inChannels, int &outRate, int &outChannels) const override;
    void process(AudioBlock &block) override;

private:
    mutable std::mutex m_mutex;
    int m_inRate = 0, m_outRate = 0, m_inChannels = 0, m_outChannels = 0;
    // Interpolation state: the position of the next output frame, in input frames of the current block.
    double m_position = 0.;
    std::vector<float> m_previous;
};

} // namespace vesmira
