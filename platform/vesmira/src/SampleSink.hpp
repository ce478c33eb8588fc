#pragma once

#include <memory>

#include "Filter.hpp"

namespace vesmira {

// End of a chain that hands each tick's samples to its owner's function, on the ticker thread.
class SampleSink : public VsmFilter {
public:
    SampleSink(std::shared_ptr<FactoryState> factory, VsmSampleSinkFunc func, void *userData);

    [[nodiscard]] bool hasOutput() const override { return false; }
    int callMethod(unsigned int, void *) override { return -1; }
    void process(AudioBlock &block) override;

private:
    const VsmSampleSinkFunc m_func;
    void *const m_userData;
};

} // namespace vesmira
