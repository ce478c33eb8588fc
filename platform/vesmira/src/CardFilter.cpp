/*
 * Answers format and gain requests for a filter tied to a sound card. The filter registers with
 * the card on construction and unregisters on destruction, and its shared pointer keeps the card
 * alive in between. A rate or channel count set here overrides the card's, while the gain sits
 * behind the two method ids given to the constructor.
 */
#include "CardFilter.hpp"

#include <algorithm>
#include <cmath>

#include "SndCard.hpp"

namespace vesmira {

CardFilter::CardFilter(std::shared_ptr<FactoryState> factory, std::shared_ptr<VsmSndCard> card,
                       unsigned int setGainMethod, unsigned int getGainMethod)
    : VsmFilter(std::move(factory), 0)
    , m_card(std::move(card))
    , m_setGainMethod(setGainMethod)
    , m_getGainMethod(getGainMethod) {
    m_card->registerFilter(this);
}

CardFilter::~CardFilter() {
    m_card->unregisterFilter(this);
}

int CardFilter::callMethod(unsigned int methodId, void *arg) {
    if (!arg)
        return -1;
    if (methodId == VSM_FILTER_GET_SAMPLE_RATE) {
        *static_cast<int *>(arg) = rate();
        return 0;
    }
    if (methodId == VSM_FILTER_GET_NCHANNELS) {
        *static_cast<int *>(arg) = channels();
        return 0;
    }
    if (methodId == VSM_FILTER_SET_SAMPLE_RATE || methodId == VSM_FILTER_SET_NCHANNELS) {
        const int value = *static_cast<int *>(arg);
        const bool isRate = methodId == VSM_FILTER_SET_SAMPLE_RATE;
        // Zero is accepted and drops the override, so the card's own value applies again.
        if (value < 0 || value > (isRate ? 384000 : 8))
            return -1;
        (isRate ? m_rate : m_channels) = value;
        return 0;
    }
    if (methodId == m_setGainMethod) {
        const float gain = *static_cast<float *>(arg);
        // A NaN would pass through clamp, whose comparisons with it are false.
        if (!std::isfinite(gain))
            return -1;
        m_gain = std::clamp(gain, 0.f, 1.f);
        return 0;
    }
    if (methodId == m_getGainMethod) {
        *static_cast<float *>(arg) = m_gain;
        return 0;
    }
    return -1;
}

void CardFilter::formats(int &inRate, int &inChannels, int &outRate, int &outChannels) const {
    inRate = outRate = rate();
    inChannels = outChannels = channels();
}

int CardFilter::rate() const {
    // Read once, so the value tested is the value returned even if another thread sets it
    // meanwhile.
    const int set = m_rate;
    return set > 0 ? set : m_card->rate.load();
}

int CardFilter::channels() const {
    const int set = m_channels;
    return set > 0 ? set : m_card->channels.load();
}

} // namespace vesmira
