#include "SoundReader.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SndCard.hpp"
#include "SoundServer.hpp"

namespace vesmira {

namespace {
constexpr double kSineFrequency = 440.;
} // namespace

SoundReader::SoundReader(std::shared_ptr<FactoryState> factory, std::shared_ptr<VsmSndCard> card)
    : CardFilter(std::move(factory), std::move(card), VSM_AUDIO_CAPTURE_SET_VOLUME_GAIN,
                 VSM_AUDIO_CAPTURE_GET_VOLUME_GAIN) {}

SoundReader::~SoundReader() {
    stop();
}

void SoundReader::start() {
    m_clock.restart(rate());
    if (m_card->isVirtual || m_stream)
        return;
    const std::string device = m_card->inputDevice();
    if (device.empty())
        return;
    m_rate = rate();
    m_channels = channels();
    m_stream = SoundServer::open(SoundServerStream::Direction::Capture, device, m_rate, m_channels,
                                 SoundServerStream::kCapturePieceMs);
}

void SoundReader::stop() {
    m_stream.reset();
}

void SoundReader::produce(AudioBlock &block) {
    block = AudioBlock{};
    if (m_card->isVirtual) {
        produceSine(block, m_card->amplitude);
    } else if (m_stream) {
        block.rate = m_rate;
        block.channels = m_channels;
        m_stream->read(block.samples);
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
    const int rate = this->rate();
    const int channels = this->channels();
    // After a rate change the clock must count at the new rate, or the frames due would not match
    // the block's rate.
    if (rate != m_clock.rate())
        m_clock.restart(rate);
    block.rate = rate;
    block.channels = channels;
    const std::uint64_t frames = m_clock.take();
    block.samples.assign(std::size_t(frames) * std::size_t(channels), 0.f);
    if (amplitude == 0.f)
        return;
    // Radians per frame: at 48000 Hz about 0.0576, so one period lasts about 109 frames.
    const double step = 2. * std::numbers::pi * kSineFrequency / rate;
    for (std::uint64_t f = 0; f < frames; ++f) {
        const float value = float(amplitude * std::sin(m_phase));
        // The phase carries over to the next block, so the sine has no jump there; wrapping it
        // keeps the value small and precise.
        m_phase = std::fmod(m_phase + step, 2. * std::numbers::pi);
        for (int c = 0; c < channels; ++c)
            block.samples[std::size_t(f) * std::size_t(channels) + std::size_t(c)] = value;
    }
}

} // namespace vesmira
