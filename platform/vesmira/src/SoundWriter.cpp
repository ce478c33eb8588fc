#include "SoundWriter.hpp"

#include <QAudioSink>
#include <algorithm>
#include <cmath>

#include "AudioConversion.hpp"
#include "SndCard.hpp"

namespace vesmira {

SoundWriter::SoundWriter(std::shared_ptr<FactoryState> factory, std::shared_ptr<VsmSndCard> card)
    : CardFilter(std::move(factory), std::move(card), VSM_AUDIO_PLAYBACK_SET_VOLUME_GAIN,
                 VSM_AUDIO_PLAYBACK_GET_VOLUME_GAIN) {}

SoundWriter::~SoundWriter() {
    stop();
}

void SoundWriter::start() {
    if (m_card->isVirtual || m_sink)
        return;
    const QAudioDevice device = m_card->outputDevice();
    if (device.isNull())
        return;
    m_format = deviceFormat(device, m_card->rate, m_card->channels);
    m_sink = new QAudioSink(device, m_format);
    m_io = m_sink->start();
    if (!m_io) {
        delete m_sink;
        m_sink = nullptr;
    }
}

void SoundWriter::stop() {
    if (!m_sink)
        return;
    // Qt's device destructor runs a nested event loop: let it run from the ticker thread's own loop, never
    // from inside a tick or a graph change that holds the graph lock.
    m_sink->stop();
    m_sink->deleteLater();
    m_sink = nullptr;
    m_io = nullptr;
}

void SoundWriter::process(AudioBlock &block) {
    const float gain = m_gain;
    if (m_card->isVirtual) {
        float peak = 0.f;
        for (float s : block.samples)
            peak = std::max(peak, std::abs(s * gain));
        m_card->playedFrames += block.frames();
        if (peak > m_card->playedPeak)
            m_card->playedPeak = std::min(peak, 1.f);
        return;
    }
    if (!m_io)
        return;
    AudioBlock out = remapChannels(block, m_format.channelCount());
    for (auto &s : out.samples)
        s *= gain;
    QByteArray bytes = toBytes(out, m_format);
    // Never block the ticker: what the device cannot take now is dropped.
    const qsizetype room = std::min<qsizetype>(bytes.size(), m_sink->bytesFree());
    if (room > 0)
        m_io->write(bytes.constData(), room - room % std::max(1, m_format.bytesPerFrame()));
}

} // namespace vesmira
