#pragma once

#include <atomic>
#include <memory>

#include "Filter.hpp"

namespace vesmira {

// A filter bound to one sound card: registered with the card while it lives, in the card's format unless one was
// set (the sound server converts to the device's), and keeping a gain in [0, 1] behind the card direction's
// set/get method ids. A format set takes effect when the filter next starts.
class CardFilter : public VsmFilter {
public:
    CardFilter(std::shared_ptr<FactoryState> factory, std::shared_ptr<VsmSndCard> card, unsigned int setGainMethod,
               unsigned int getGainMethod);
    ~CardFilter() override;

    int callMethod(unsigned int methodId, void *arg) override;
    void formats(int &inRate, int &inChannels, int &outRate, int &outChannels) const override;

protected:
    [[nodiscard]] int rate() const;
    [[nodiscard]] int channels() const;

    const std::shared_ptr<VsmSndCard> m_card;
    std::atomic<float> m_gain{1.f};

private:
    std::atomic<int> m_rate{0}, m_channels{0}; // set by the user; 0: the card's
    const unsigned int m_setGainMethod;
    const unsigned int m_getGainMethod;
};

} // namespace vesmira
