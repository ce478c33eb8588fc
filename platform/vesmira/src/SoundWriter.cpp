#include "SoundWriter.hpp"

#include <QAudioSink>
#include <algorithm>
#include <cmath>

#include "AudioConversion.hpp"
#include "SndCard.hpp"

namespace vesmira {

namespace {
// The device's own buffer: the server starts playing once it is full, and a source that follows the device keeps
// it full, so what is written is heard this long after.
constexpr qint64 kBufferUs = 40000;
} // namespace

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
    // The device's own buffer holds a few ticks, not the server's default of seconds: what is written is heard
    // soon after (a call's round trip counts it).
    m_sink->setBufferSize(m_format.bytesForDuration(kBufferUs));
    m_primed = false;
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

long long SoundWriter::framesWanted() const {
    if (m_card->isVirtual || !m_sink || !m_io || !m_primed)
        return -1;
    return m_sink->bytesFree() / std::max(1, m_format.bytesPerFrame());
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
    qsizetype room = std::min<qsizetype>(bytes.size(), m_sink->bytesFree());
    if (!m_primed) {
        // What piled up while the device opened is dropped but what fits: the newest samples.
        const qsizetype fits = room - room % std::max(1, m_format.bytesPerFrame());
        if (bytes.size() > fits)
            bytes.remove(0, bytes.size() - fits);
        room = bytes.size();
        m_primed = room > 0;
    }
    if (room > 0)
        m_io->write(bytes.constData(), room - room % std::max(1, m_format.bytesPerFrame()));
}

} // namespace vesmira
