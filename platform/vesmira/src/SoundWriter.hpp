#pragma once

#include <QAudioFormat>
#include <atomic>
#include <memory>

#include "CardFilter.hpp"

class QAudioSink;
class QIODevice;

namespace vesmira {

// Playback side of a card: the real output through QAudioSink (made and used on the ticker thread), or the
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
    QAudioSink *m_sink = nullptr;
    QIODevice *m_io = nullptr;
    QAudioFormat m_format;
    bool m_primed = false;
};

} // namespace vesmira
