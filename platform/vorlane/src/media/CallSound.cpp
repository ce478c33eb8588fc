#include "media/CallSound.hpp"

#include "network/media/CallAudioPort.hpp"

#include <vector>

namespace vorlane {

namespace {
// Pieces of 10 ms each way, half a frame. Measured against pieces of a whole frame (20 ms), which wake the sound
// server's thread half as often: those took more processor time, not less (about 4.2 % of a core per call end with
// 20 ms captured pieces, 7 % with both; 3.6 % with 10 ms). Whole frames with the playback stream's requests sent
// early bring the sound server's thread down to one wake a frame for both sides (about 90 a second against 140 to
// 320; the media threads 3.1 % of a core against 3.9 in the call probe), but the server then keeps 60 ms queued for
// the speaker: the round trip with echo cancellation grew by 40 to 70 ms, past what a call may take.
constexpr int kPieceMs = 10;
} // namespace

CallSound::CallSound(VsmFactory *factory, std::shared_ptr<CallAudioPort> port)
    : m_factory(factory)
    , m_port(std::move(port)) {}

CallSound::~CallSound() {
    m_port->capturing = false;
    m_port->playing = false;
    release(m_capture);
    release(m_playback);
    vsm_ticker_destroy(m_ticker);
}

void CallSound::release(Side &side) {
    vsm_sound_stream_close(side.stream);
    side.stream = nullptr;
    release(side.chain);
}

void CallSound::release(Chain &chain) {
    if (!chain.first)
        return;
    vsm_ticker_detach(m_ticker, chain.first);
    vsm_filter_unlink(chain.middle, 0, chain.last, 0);
    vsm_filter_unlink(chain.first, 0, chain.middle, 0);
    for (auto *filter : {chain.last, chain.middle, chain.first})
        vsm_filter_destroy(filter);
    chain = {};
}

VsmFilter *CallSound::inPortFormat(VsmFilter *cardFilter) {
    // The sound server converts between the port's format and the device's, so the ticker only moves samples.
    int rate = CallAudioPort::kRate, channels = 1;
    if (cardFilter) {
        vsm_filter_call_method(cardFilter, VSM_FILTER_SET_SAMPLE_RATE, &rate);
        vsm_filter_call_method(cardFilter, VSM_FILTER_SET_NCHANNELS, &channels);
    }
    return cardFilter;
}

void CallSound::build(Chain &chain, VsmFilter *first, VsmFilter *last, int outRate, int outChannels) {
    auto *resampler = vsm_factory_create_resampler(m_factory, outRate, outChannels);
    if (!first || !last || !resampler) {
        for (auto *filter : {first, last, resampler})
            vsm_filter_destroy(filter);
        return;
    }
    vsm_filter_link(first, 0, resampler, 0);
    vsm_filter_link(resampler, 0, last, 0);
    chain = {first, resampler, last};
    if (!m_ticker)
        m_ticker = vsm_ticker_new();
    vsm_ticker_attach(m_ticker, first);
}

void CallSound::setInput(const std::string &cardId) {
    setDevice(m_capture, cardId);
}

void CallSound::setOutput(const std::string &cardId) {
    setDevice(m_playback, cardId);
}

void CallSound::setDevice(Side &side, const std::string &cardId) {
    if (cardId == side.id && side.running())
        return;
    const bool capture = &side == &m_capture;
    auto &running = capture ? m_port->capturing : m_port->playing;
    running = false;
    release(side);
    side.id = cardId;
    auto *card = vsm_snd_card_manager_get_card(vsm_factory_get_snd_card_manager(m_factory), cardId.c_str());
    if (!card ||
        !(vsm_snd_card_get_capabilities(card) & (capture ? VSM_SND_CARD_CAP_CAPTURE : VSM_SND_CARD_CAP_PLAYBACK)))
        return;
    constexpr int kRate = CallAudioPort::kRate;
    if (capture) {
        side.stream = vsm_snd_card_open_capture_stream(card, kRate, 1, kPieceMs, &captured, this);
        if (!side.stream)
            build(side.chain, inPortFormat(vsm_snd_card_create_reader(card)),
                  vsm_factory_create_sample_sink(m_factory, &captured, this), kRate, 1);
    } else {
        side.stream = vsm_snd_card_open_playback_stream(card, kRate, 1, kPieceMs, &toPlay, this);
        if (!side.stream)
            build(side.chain, vsm_factory_create_sample_source(m_factory, kRate, 1, &toPlay, this),
                  inPortFormat(vsm_snd_card_create_writer(card)), kRate, 1);
    }
    running = side.running();
}

void CallSound::captured(void *self, const float *samples, int frames, int rate, int channels) {
    auto *sound = static_cast<CallSound *>(self);
    if (rate != CallAudioPort::kRate || channels != 1)
        return; // a format the resampler was not set to, for the tick of a device change
    sound->m_port->pushCaptured(samples, std::size_t(frames));
}

void CallSound::toPlay(void *self, float *samples, int frames, int rate, int channels) {
    (void)rate;
    (void)channels;
    static_cast<CallSound *>(self)->m_port->pullPlayback(samples, std::size_t(frames));
}

} // namespace vorlane
