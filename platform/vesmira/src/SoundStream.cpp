#include "SoundStream.hpp"

#include <algorithm>

#include "SndCard.hpp"
#include "SoundServer.hpp"

using vesmira::SoundServer;
using vesmira::SoundServerStream;

namespace {
VsmSoundStream *open(VsmSndCard *card, SoundServerStream::Direction direction, int rate, int channels, int pieceMs,
                     bool hasFunc, SoundServerStream::Handler handler) {
    const bool capture = direction == SoundServerStream::Direction::Capture;
    const unsigned int side = capture ? VSM_SND_CARD_CAP_CAPTURE : VSM_SND_CARD_CAP_PLAYBACK;
    if (!card || card->isVirtual || !(card->capabilities & side) || rate <= 0 || channels <= 0 || pieceMs <= 0 ||
        !hasFunc)
        return nullptr;
    const std::string device = capture ? card->inputDevice() : card->outputDevice();
    if (device.empty())
        return nullptr;
    // Capture hands over pieces of that size; playback keeps its latency and asks for more in such pieces.
    auto stream = capture ? SoundServer::open(direction, device, rate, channels, pieceMs, std::move(handler))
                          : SoundServer::open(direction, device, rate, channels,
                                              std::max(SoundServerStream::kPlaybackBufferMs, 2 * pieceMs),
                                              std::move(handler), pieceMs);
    if (!stream)
        return nullptr;
    auto *result = new VsmSoundStream;
    result->stream = std::move(stream);
    return result;
}
} // namespace

VsmSoundStream *VsmSoundStream::openCapture(VsmSndCard *card, int rate, int channels, int pieceMs,
                                            VsmSampleSinkFunc func, void *userData) {
    return open(card, SoundServerStream::Direction::Capture, rate, channels, pieceMs, func != nullptr,
                [=](float *samples, std::size_t frames) { func(userData, samples, int(frames), rate, channels); });
}

VsmSoundStream *VsmSoundStream::openPlayback(VsmSndCard *card, int rate, int channels, int pieceMs,
                                             VsmSampleSourceFunc func, void *userData) {
    return open(card, SoundServerStream::Direction::Playback, rate, channels, pieceMs, func != nullptr,
                [=](float *samples, std::size_t frames) { func(userData, samples, int(frames), rate, channels); });
}

// Defined here, where PulseStream is complete, as the unique_ptr needs in order to delete it.
VsmSoundStream::~VsmSoundStream() = default;
