/*
 * Fills a fresh block on each tick by calling the owner's function for as many frames as the next
 * filter wants, or as the clock says are due. The format is fixed at construction, so callMethod
 * only answers queries, and start must set the clock to that rate before produce draws on it.
 */
#include "SampleSource.hpp"

#include <algorithm>

namespace vesmira {

SampleSource::SampleSource(std::shared_ptr<FactoryState> factory, int rate, int channels, VsmSampleSourceFunc func,
                           void *userData)
    : VsmFilter(std::move(factory), 0)
    , m_rate(rate)
    , m_channels(channels)
    , m_func(func)
    , m_userData(userData) {}

int SampleSource::callMethod(unsigned int methodId, void *arg) {
    if (!arg)
        return -1;
    if (methodId == VSM_FILTER_GET_SAMPLE_RATE || methodId == VSM_FILTER_GET_NCHANNELS) {
        *static_cast<int *>(arg) = methodId == VSM_FILTER_GET_SAMPLE_RATE ? m_rate : m_channels;
        return 0;
    }
    return -1;
}

void SampleSource::formats(int &inRate, int &inChannels, int &outRate, int &outChannels) const {
    inRate = outRate = m_rate;
    inChannels = outChannels = m_channels;
}

void SampleSource::start() {
    m_clock.restart(m_rate);
}

void SampleSource::produce(AudioBlock &block) {
    block = AudioBlock{};
    block.rate = m_rate;
    block.channels = m_channels;
    // A device at the end of the chain sets the pace; else the wall clock.
    const long long due = (long long)(m_clock.take());
    const long long wanted = next ? next->framesWanted() : -1;
    // A negative wanted selects the clock's count, while 0 yields an empty block and no call. The
    // cap is a fifth of a second: 9600 frames at 48000 Hz.
    const int frames = int(std::min<long long>(wanted >= 0 ? wanted : due, m_rate / 5));
    block.samples.assign(std::size_t(frames) * std::size_t(m_channels), 0.f);
    if (frames > 0)
        m_func(m_userData, block.samples.data(), frames, m_rate, m_channels);
}

} // namespace vesmira
