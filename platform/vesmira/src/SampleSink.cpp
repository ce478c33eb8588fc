/*
 * Passes each block that has frames and a positive rate to the owner's function, as a pointer into
 * the block's own samples.
 */
#include "SampleSink.hpp"

namespace vesmira {

SampleSink::SampleSink(std::shared_ptr<FactoryState> factory, VsmSampleSinkFunc func, void *userData)
    : VsmFilter(std::move(factory), 0)
    , m_func(func)
    , m_userData(userData) {}

void SampleSink::process(AudioBlock &block) {
    const auto frames = block.frames();
    if (frames > 0 && block.rate > 0)
        m_func(m_userData, block.samples.data(), int(frames), block.rate, block.channels);
}

} // namespace vesmira
