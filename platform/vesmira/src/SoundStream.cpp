#include "SoundStream.hpp"

#include <algorithm>

#include "PulseStream.hpp"
#include "SndCard.hpp"

using vesmira::PulseStream;

namespace {
bool usable(VsmSndCard *card, unsigned int side, int rate, int channels, int pieceMs, bool hasFunc) {
    return card && !card->isVirtual && (card->capabilities & side) && rate > 0 && channels > 0 && pieceMs > 0 &&
           hasFunc;
}

VsmSoundStream *opened(std::unique_ptr<PulseStream> stream) {
    if (!stream->isOpen())
        return nullptr;
    auto *result = new VsmSoundStream;
    result->stream = std::move(stream);
    return result;
}
} // namespace

VsmSoundStream *VsmSoundStream::openCapture(VsmSndCard *card, int rate, int channels, int pieceMs,
                                            VsmSampleSinkFunc func, void *userData) {
    if (!usable(card, VSM_SND_CARD_CAP_CAPTURE, rate, channels, pieceMs, func != nullptr))
        return nullptr;
    const QAudioDevice device = card->inputDevice();
    if (device.isNull())
        return nullptr;
    return opened(std::make_unique<PulseStream>(
        PulseStream::Direction::Capture, device.id(), rate, channels, pieceMs,
        [=](float *samples, std::size_t frames) { func(userData, samples, int(frames), rate, channels); }));
}

VsmSoundStream *VsmSoundStream::openPlayback(VsmSndCard *card, int rate, int channels, int pieceMs,
                                             VsmSampleSourceFunc func, void *userData) {
    if (!usable(card, VSM_SND_CARD_CAP_PLAYBACK, rate, channels, pieceMs, func != nullptr))
        return nullptr;
    const QAudioDevice device = card->outputDevice();
    if (device.isNull())
        return nullptr;
    return opened(std::make_unique<PulseStream>(
        PulseStream::Direction::Playback, device.id(), rate, channels,
        std::max(PulseStream::kPlaybackBufferMs, 2 * pieceMs),
        [=](float *samples, std::size_t frames) { func(userData, samples, int(frames), rate, channels); }, pieceMs));
}

VsmSoundStream::~VsmSoundStream() = default;
