#pragma once

#include <QAudioFormat>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "CardFilter.hpp"
#include "FrameClock.hpp"

class QAudioSource;
class QIODevice;

namespace vesmira {

// Capture side of a card: the real input through QAudioSource (made and used on the ticker thread), or the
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
    QAudioSource *m_source = nullptr;
    QIODevice *m_io = nullptr;
    QAudioFormat m_format;
    FrameClock m_clock;
    double m_phase = 0.;
};

} // namespace vesmira
