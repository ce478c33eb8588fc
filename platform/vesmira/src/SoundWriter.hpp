#pragma once

#include <atomic>
#include <memory>

#include "CardFilter.hpp"

namespace vesmira {

class SoundServerStream;

// Playback side of a card: the real output through the sound server (opened and written on the ticker thread), or the
// virtual card's counters. Applies the playback gain.
class SoundWriter : public CardFilter {
public:
    SoundWriter(std::shared_ptr<FactoryState> factory, std::shared_ptr<VsmSndCard> card);
    ~SoundWriter() override;

    [[nodiscard]] bool hasOutput() const override { return false; }
    void start() override;
    void stop() override;
    void process(AudioBlock &block) override;
    // The room in the device's buffer, once it plays.
    [[nodiscard]] long long framesWanted() const override;

private:
    // Ticker thread only.
    std::unique_ptr<SoundServerStream> m_stream;
    int m_channels = 0; // the stream's
    bool m_primed = false;
};

} // namespace vesmira
