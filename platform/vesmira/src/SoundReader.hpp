#pragma once

#include <QAudioFormat>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "Filter.hpp"

class QAudioSource;
class QIODevice;

namespace vesmira {

// Capture side of a card: the real input through QAudioSource (made and used on the ticker thread), or the
// virtual card's sine. Applies the capture gain.
class SoundReader : public VsmFilter {
public:
    SoundReader(std::shared_ptr<FactoryState> factory, std::shared_ptr<VsmSndCard> card);
    ~SoundReader() override;

    [[nodiscard]] bool hasInput() const override { return false; }
    int callMethod(unsigned int methodId, void *arg) override;
    void formats(int &inRate, int &inChannels, int &outRate, int &outChannels) const override;
    void start() override;
    void stop() override;
    void produce(AudioBlock &block) override;

private:
    void produceSine(AudioBlock &block);

    const std::shared_ptr<VsmSndCard> m_card;
    std::atomic<float> m_gain{1.f};
    // Ticker thread only.
    QAudioSource *m_source = nullptr;
    QIODevice *m_io = nullptr;
    QAudioFormat m_format;
    std::chrono::steady_clock::time_point m_clock;
    std::uint64_t m_produced = 0;
    int m_sineRate = 0;
    double m_phase = 0.;
};

} // namespace vesmira
