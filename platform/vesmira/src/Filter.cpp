/*
 * Holds what filters share: raising events to listeners and passing a device's demand for frames
 * back along the chain. Queued events go through the factory's queue, which is told to forget a
 * filter when it is destroyed.
 */
#include "Filter.hpp"

#include "FactoryState.hpp"

VsmFilter::VsmFilter(std::shared_ptr<vesmira::FactoryState> factory, int kind)
    : m_factory(std::move(factory))
    , m_kind(kind) {}

VsmFilter::~VsmFilter() {
    if (m_factory)
        m_factory->notifications.forget(this);
}

void VsmFilter::formats(int &inRate, int &inChannels, int &outRate, int &outChannels) const {
    inRate = inChannels = outRate = outChannels = 0;
}

void VsmFilter::addNotifyCallback(VsmFilterNotifyFunc func, void *userData, bool synchronous) {
    if (!func)
        return;
    std::lock_guard lock(m_callbacksMutex);
    m_callbacks.push_back({func, userData, synchronous});
}

void VsmFilter::notify(unsigned int eventId) {
    std::vector<Callback> callbacks;
    {
        // Copied so that the mutex is free while callbacks run; one that calls addNotifyCallback
        // on this filter would otherwise deadlock.
        std::lock_guard lock(m_callbacksMutex);
        callbacks = m_callbacks;
    }
    for (const auto &callback : callbacks) {
        if (callback.synchronous)
            callback.func(callback.userData, this, eventId, nullptr);
        else if (m_factory)
            m_factory->notifications.post(this, callback.func, callback.userData, eventId);
    }
}

long long VsmFilter::framesWanted() const {
    if (!next)
        return -1;
    const long long wanted = next->framesWanted();
    int inRate = 0, inChannels = 0, outRate = 0, outChannels = 0;
    formats(inRate, inChannels, outRate, outChannels);
    if (wanted < 0 || inRate <= 0 || outRate <= 0)
        return wanted;
    // Output frames become input frames, rounded down: 480 wanted at 48000 Hz from a 16000 Hz
    // input are 160.
    return wanted * inRate / outRate;
}
