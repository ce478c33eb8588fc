#pragma once

#include <QAudioFormat>
#include <atomic>
#include <memory>

#include "Filter.hpp"

class QAudioSink;
class QIODevice;

namespace vesmira {

// Playback side of a card: the real output through QAudioSink (made and used on the ticker thread), or the
// virtual card's counters. Applies the playback gain.
class SoundWriter : public VsmFilter {
public:
    SoundWriter(std::shared_ptr<FactoryState> factory, std::shared_ptr<VsmSndCard> card);
    ~SoundWriter() override;

    [[nodiscard]] bool hasOutput() const override { return false; }
    int callMethod(unsigned int methodId, void *arg) override;
    void formats(int &inRate, int &inChannels, int &outRate, int &outChannels) const override;
    void start() override;
    void stop() override;
    void process(AudioBlock &block) override;

private:
    const std::shared_ptr<VsmSndCard> m_card;
    std::atomic<float> m_gain{1.f};
    // Ticker thread only.
    QAudioSink *m_sink = nullptr;
    QIODevice *m_io = nullptr;
    QAudioFormat m_format;
};

} // namespace vesmira
