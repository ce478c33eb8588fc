#pragma once

#include <memory>

#include "Filter.hpp"
#include "FrameClock.hpp"

namespace vesmira {

// Start of a chain whose samples its owner's function writes, at the pace of the wall clock, on the ticker thread.
class SampleSource : public VsmFilter {
public:
    SampleSource(std::shared_ptr<FactoryState> factory, int rate, int channels, VsmSampleSourceFunc func,
                 void *userData);

    [[nodiscard]] bool hasInput() const override { return false; }
    int callMethod(unsigned int methodId, void *arg) override;
    void formats(int &inRate, int &inChannels, int &outRate, int &outChannels) const override;
    void start() override;
    void produce(AudioBlock &block) override;

private:
    const int m_rate;
    const int m_channels;
    const VsmSampleSourceFunc m_func;
    void *const m_userData;
    FrameClock m_clock;
};

} // namespace vesmira
