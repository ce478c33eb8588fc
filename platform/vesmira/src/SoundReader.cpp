#include "SoundReader.hpp"

#include <QAudioSource>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "AudioConversion.hpp"
#include "SndCard.hpp"

namespace vesmira {

namespace {
constexpr double kSineFrequency = 440.;
constexpr qint64 kBufferUs = 10000;
} // namespace

SoundReader::SoundReader(std::shared_ptr<FactoryState> factory, std::shared_ptr<VsmSndCard> card)
    : CardFilter(std::move(factory), std::move(card), VSM_AUDIO_CAPTURE_SET_VOLUME_GAIN,
                 VSM_AUDIO_CAPTURE_GET_VOLUME_GAIN) {}

SoundReader::~SoundReader() {
    stop();
}

void SoundReader::start() {
    m_clock.restart(m_card->rate);
    if (m_card->isVirtual || m_source)
        return;
    const QAudioDevice device = m_card->inputDevice();
    if (device.isNull())
        return;
    m_format = deviceFormat(device, m_card->rate, m_card->channels);
    m_source = new QAudioSource(device, m_format);
    // Captured sound is handed over in small pieces, so it reaches the ticker soon after it was taken.
    m_source->setBufferSize(m_format.bytesForDuration(kBufferUs));
    m_io = m_source->start();
    if (!m_io) {
        delete m_source;
        m_source = nullptr;
    }
}

void SoundReader::stop() {
    if (!m_source)
        return;
    // Qt's device destructor runs a nested event loop: let it run from the ticker thread's own loop, never
    // from inside a tick or a graph change that holds the graph lock.
    m_source->stop();
    m_source->deleteLater();
    m_source = nullptr;
    m_io = nullptr;
}

void SoundReader::produce(AudioBlock &block) {
    block = AudioBlock{};
    if (m_card->isVirtual) {
        produceSine(block, m_card->amplitude);
    } else if (m_io) {
        block.rate = m_format.sampleRate();
        block.channels = m_format.channelCount();
        appendSamples(block, m_format, m_io->readAll());
    } else {
        // Without a working input the chain still runs, on silence in real time.
        produceSine(block, 0.f);
    }
    const float gain = m_gain;
    if (gain != 1.f)
        for (auto &s : block.samples)
            s *= gain;
}

void SoundReader::produceSine(AudioBlock &block, float amplitude) {
    const int rate = m_card->rate;
    const int channels = m_card->channels;
    if (rate != m_clock.rate())
        m_clock.restart(rate);
    block.rate = rate;
    block.channels = channels;
    const std::uint64_t frames = m_clock.take();
    block.samples.resize(std::size_t(frames) * std::size_t(channels));
    const double step = 2. * std::numbers::pi * kSineFrequency / rate;
    for (std::uint64_t f = 0; f < frames; ++f) {
        const float value = float(amplitude * std::sin(m_phase));
        m_phase = std::fmod(m_phase + step, 2. * std::numbers::pi);
        for (int c = 0; c < channels; ++c)
            block.samples[std::size_t(f) * std::size_t(channels) + std::size_t(c)] = value;
    }
}

} // namespace vesmira
