#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "CardFilter.hpp"
#include "FrameClock.hpp"

namespace vesmira {

class SoundServerStream;

// Capture side of a card: the real input through the sound server (opened and read on the ticker thread), or the
// virtual card's sine. Applies the capture gain.
class SoundReader : public CardFilter {
public:
    SoundReader(std::shared_ptr<FactoryState> factory, std::shared_ptr<VsmSndCard> card);
    ~SoundReader() override;

    [[nodiscard]] bool hasInput() const override { return false; }
    void start() override;
    void stop() override;
    void produce(AudioBlock &block) override;

private:
    // The frames due since the start, a 440 Hz sine of that peak amplitude (0: silence).
    void produceSine(AudioBlock &block, float amplitude);

    // Ticker thread only.
    std::unique_ptr<SoundServerStream> m_stream;
    int m_rate = 0, m_channels = 0; // the stream's format
    FrameClock m_clock;
    double m_phase = 0.;
};

} // namespace vesmira
