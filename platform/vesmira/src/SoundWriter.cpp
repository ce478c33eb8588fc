#include "SoundWriter.hpp"

#include <algorithm>
#include <cmath>

#include "AudioConversion.hpp"
#include "SndCard.hpp"
#include "SoundServer.hpp"

namespace vesmira {

SoundWriter::SoundWriter(std::shared_ptr<FactoryState> factory, std::shared_ptr<VsmSndCard> card)
    : CardFilter(std::move(factory), std::move(card), VSM_AUDIO_PLAYBACK_SET_VOLUME_GAIN,
                 VSM_AUDIO_PLAYBACK_GET_VOLUME_GAIN) {}

SoundWriter::~SoundWriter() {
    stop();
}

void SoundWriter::start() {
    if (m_card->isVirtual || m_stream)
        return;
    const std::string device = m_card->outputDevice();
    if (device.empty())
        return;
    m_channels = channels();
    m_stream = SoundServer::open(SoundServerStream::Direction::Playback, device, rate(), m_channels,
                                 SoundServerStream::kPlaybackBufferMs);
    m_primed = false;
}

void SoundWriter::stop() {
    m_stream.reset();
}

long long SoundWriter::framesWanted() const {
    // The negative value means no device sets the pace, and SampleSource then uses its clock.
    if (m_card->isVirtual || !m_stream || !m_primed)
        return -1;
    return m_stream->writableFrames();
}

void SoundWriter::process(AudioBlock &block) {
    const float gain = m_gain;
    if (m_card->isVirtual) {
        float peak = 0.f;
        for (float s : block.samples)
            peak = std::max(peak, std::abs(s * gain));
        m_card->playedFrames += block.frames();
        // The peak is measured after the gain and only rises; it is stored capped at 1.
        if (peak > m_card->playedPeak)
            m_card->playedPeak = std::min(peak, 1.f);
        return;
    }
    if (!m_stream)
        return;
    // Converts to the channel count the stream was opened with, which may differ from the card's
    // present one.
    AudioBlock out = remapChannels(block, m_channels);
    for (auto &s : out.samples)
        s = std::clamp(s * gain, -1.f, 1.f);
    std::size_t frames = out.frames();
    const float *samples = out.samples.data();
    if (!m_primed) {
        // What piled up while the stream opened is dropped but what fits: the newest samples.
        const long long room = m_stream->writableFrames();
        // Still unprimed, so the next block tries again.
        if (room <= 0)
            return;
        // With 4800 frames and room for 960, the pointer skips 3840 frames and the last 960 are
        // written.
        if (frames > std::size_t(room)) {
            samples += (frames - std::size_t(room)) * std::size_t(m_channels);
            frames = std::size_t(room);
        }
        m_primed = true;
    }
    // Never block the ticker: what the server cannot take now is dropped.
    m_stream->write(samples, frames);
}

} // namespace vesmira
