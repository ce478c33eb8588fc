// The C interface over the filters, cards, tickers and prober of this library.
#include "vesmira/vsm.h"

#include <cmath>

#include "FactoryState.hpp"
#include "Filter.hpp"
#include "GraphLock.hpp"
#include "MediaPlayer.hpp"
#include "ResamplerFilter.hpp"
#include "SampleSink.hpp"
#include "SampleSource.hpp"
#include "SndCard.hpp"
#include "SndCardManager.hpp"
#include "SoundReader.hpp"
#include "SoundStream.hpp"
#include "SoundWriter.hpp"
#include "Ticker.hpp"
#include "VolumeFilter.hpp"

using namespace vesmira;

namespace {
// A null C string becomes an empty one, since building a std::string from null is undefined.
std::string text(const char *s) {
    return s ? std::string(s) : std::string();
}
} // namespace

extern "C" {

VsmFactory *vsm_factory_new(void) {
    return new VsmFactory();
}

void vsm_factory_destroy(VsmFactory *factory) {
    delete factory;
}

void vsm_factory_dispatch_notifications(VsmFactory *factory) {
    if (factory)
        factory->state->notifications.dispatch();
}

// The manager is a member of the factory's state: the caller borrows it and must not free it.
VsmSndCardManager *vsm_factory_get_snd_card_manager(VsmFactory *factory) {
    return factory ? &factory->state->cards : nullptr;
}

// A null id is looked up as an empty string, not refused.
VsmSndCard *vsm_snd_card_manager_get_card(VsmSndCardManager *manager, const char *id) {
    return manager ? manager->find(text(id)) : nullptr;
}

// Gives 1 only when the manager reports true; a null manager gives 0, the same as a reload that
// reported false.
int vsm_snd_card_manager_reload(VsmSndCardManager *manager) {
    return manager && manager->reload() ? 1 : 0;
}

int vsm_snd_card_manager_reload_needed(VsmSndCardManager *manager) {
    return manager && manager->reloadNeeded() ? 1 : 0;
}

unsigned int vsm_snd_card_manager_get_revision(VsmSndCardManager *manager) {
    return manager ? manager->revision() : 0;
}

int vsm_snd_card_manager_get_card_count(VsmSndCardManager *manager) {
    return manager ? manager->count() : 0;
}

VsmSndCard *vsm_snd_card_manager_get_card_at(VsmSndCardManager *manager, int index) {
    return manager ? manager->at(index) : nullptr;
}

VsmSndCard *vsm_snd_card_manager_get_default_card(VsmSndCardManager *manager, unsigned int capability) {
    return manager ? manager->systemDefault(capability) : nullptr;
}

VsmSndCard *vsm_snd_card_manager_add_test_card(VsmSndCardManager *manager, const char *id, const char *name,
                                               unsigned int capabilities, int rate, int channels, float amplitude) {
    return manager ? manager->addTestCard(text(id), text(name), capabilities, rate, channels, amplitude) : nullptr;
}

// The pointer leads into the card's own string. The caller must not free it, and must copy the
// text if it is to outlast the card or a change of that string.
const char *vsm_snd_card_get_id(VsmSndCard *card) {
    return card ? card->id.c_str() : "";
}
const char *vsm_snd_card_get_name(VsmSndCard *card) {
    return card ? card->name.c_str() : "";
}
const char *vsm_snd_card_get_driver(VsmSndCard *card) {
    return card ? card->driver.c_str() : "";
}
// Read atomically at this moment, so a later call may give another set of bits.
unsigned int vsm_snd_card_get_capabilities(VsmSndCard *card) {
    return card ? card->capabilities.load() : 0;
}
int vsm_snd_card_get_rate(VsmSndCard *card) {
    return card ? card->rate.load() : 0;
}
int vsm_snd_card_get_channels(VsmSndCard *card) {
    return card ? card->channels.load() : 0;
}

// Both numbers must be at least 1, so 48000 and 0 is refused and leaves the card's format as it
// was.
int vsm_snd_card_set_format(VsmSndCard *card, int rate, int channels, bool notify) {
    if (!card || rate <= 0 || channels <= 0)
        return -1;
    card->setFormat(rate, channels, notify);
    return 0;
}

// Only virtual cards can be changed, and never to an empty set. The value is just stored: a reader
// or writer that exists already is not checked again here, while later creations test the new
// bits.
int vsm_snd_card_set_capabilities(VsmSndCard *card, unsigned int capabilities) {
    if (!card || !card->isVirtual || capabilities == 0)
        return -1;
    card->capabilities = capabilities;
    return 0;
}

unsigned long long vsm_snd_card_get_played_frames(VsmSndCard *card) {
    return card ? card->playedFrames.load() : 0;
}
float vsm_snd_card_get_played_peak(VsmSndCard *card) {
    return card ? card->playedPeak.load() : 0.f;
}

// The card comes in as a bare pointer, so the manager is asked for the shared pointer that belongs
// to it, and without one no reader is made. The capability is tested only at this point.
VsmFilter *vsm_snd_card_create_reader(VsmSndCard *card) {
    if (!card || !(card->capabilities & VSM_SND_CARD_CAP_CAPTURE))
        return nullptr;
    auto factory = card->factory->shared_from_this();
    auto shared = factory->cards.shared(card);
    return shared ? new SoundReader(factory, shared) : nullptr;
}

VsmFilter *vsm_snd_card_create_writer(VsmSndCard *card) {
    if (!card || !(card->capabilities & VSM_SND_CARD_CAP_PLAYBACK))
        return nullptr;
    auto factory = card->factory->shared_from_this();
    auto shared = factory->cards.shared(card);
    return shared ? new SoundWriter(factory, shared) : nullptr;
}

// Arguments are passed on unchecked, a null card included. A stream obtained here is ended with
// vsm_sound_stream_close.
VsmSoundStream *vsm_snd_card_open_capture_stream(VsmSndCard *card, int rate, int channels, int pieceMs,
                                                 VsmSampleSinkFunc func, void *userData) {
    return VsmSoundStream::openCapture(card, rate, channels, pieceMs, func, userData);
}

VsmSoundStream *vsm_snd_card_open_playback_stream(VsmSndCard *card, int rate, int channels, int pieceMs,
                                                  VsmSampleSourceFunc func, void *userData) {
    return VsmSoundStream::openPlayback(card, rate, channels, pieceMs, func, userData);
}

void vsm_sound_stream_close(VsmSoundStream *stream) {
    delete stream;
}

// Only these two kinds can be made by number. Readers and writers need a card, and sample sources
// and sinks need a function, so they have their own creators.
VsmFilter *vsm_factory_create_filter(VsmFactory *factory, int kind) {
    if (!factory)
        return nullptr;
    switch (kind) {
    case VSM_FILTER_RESAMPLE:
        return new ResamplerFilter(factory->state);
    case VSM_FILTER_VOLUME:
        return new VolumeFilter(factory->state);
    default:
        return nullptr;
    }
}

VsmFilter *vsm_factory_create_resampler(VsmFactory *factory, int outRate, int outChannels) {
    if (outRate <= 0 || outChannels <= 0)
        return nullptr;
    auto *resampler = vsm_factory_create_filter(factory, VSM_FILTER_RESAMPLE);
    // A null factory is caught here too: the resampler is then null, the call answers -1,
    // destroying null does nothing, and the caller gets null. A resampler that refuses either
    // setting is destroyed rather than returned half set up.
    if (vsm_filter_call_method(resampler, VSM_FILTER_SET_OUTPUT_SAMPLE_RATE, &outRate) != 0 ||
        vsm_filter_call_method(resampler, VSM_FILTER_SET_OUTPUT_NCHANNELS, &outChannels) != 0) {
        vsm_filter_destroy(resampler);
        return nullptr;
    }
    return resampler;
}

// Accepts rates from 1 to 192000 and 1 to 8 channels: 48000 with 2 passes, 48000 with 9 gives
// null. The function is required, while userData may be null.
VsmFilter *vsm_factory_create_sample_source(VsmFactory *factory, int rate, int channels, VsmSampleSourceFunc func,
                                            void *userData) {
    return factory && func && rate > 0 && rate <= 192000 && channels > 0 && channels <= 8
               ? new SampleSource(factory->state, rate, channels, func, userData)
               : nullptr;
}

VsmFilter *vsm_factory_create_sample_sink(VsmFactory *factory, VsmSampleSinkFunc func, void *userData) {
    return factory && func ? new SampleSink(factory->state, func, userData) : nullptr;
}

void vsm_filter_add_notify_callback(VsmFilter *filter, VsmFilterNotifyFunc func, void *userData, bool synchronous) {
    if (filter)
        filter->addNotifyCallback(func, userData, synchronous);
}

// What arg must point to depends on the method: a float for the volume methods, an int for the
// resampler's output rate and channels. A null filter gives -1, the same answer a filter gives
// when it refuses a call.
int vsm_filter_call_method(VsmFilter *filter, unsigned int methodId, void *arg) {
    return filter ? filter->callMethod(methodId, arg) : -1;
}

// Values land in locals first, so a caller may pass null for those it does not want. With a null
// filter the caller's variables stay untouched.
int vsm_filter_get_formats(VsmFilter *filter, int *inRate, int *inChannels, int *outRate, int *outChannels) {
    if (!filter)
        return -1;
    int a = 0, b = 0, c = 0, d = 0;
    filter->formats(a, b, c, d);
    if (inRate)
        *inRate = a;
    if (inChannels)
        *inChannels = b;
    if (outRate)
        *outRate = c;
    if (outChannels)
        *outChannels = d;
    return 0;
}

// Each filter has at most one neighbour on each side, so a graph is a straight chain and 0 is the
// only pin number.
int vsm_filter_link(VsmFilter *from, int outPin, VsmFilter *to, int inPin) {
    if (!from || !to || from == to || outPin != 0 || inPin != 0 || !from->hasOutput() || !to->hasInput())
        return -1;
    // A tick holds this mutex for its whole turn, so the chain cannot change while it is being
    // walked.
    std::lock_guard lock(graphMutex());
    if (from->next || to->previous)
        return -1;
    // No loops: the chain after `to` must not come back to `from`.
    for (auto *f = to; f; f = f->next)
        if (f == from)
            return -1;
    // With A linked to B, linking B to A has been refused by now: the walk from A reaches B. A
    // loop would keep the ticker's walk along next from ever ending. Both directions are set under
    // the same lock, and a running ticker starts the new filter on its next turn.
    from->next = to;
    to->previous = from;
    return 0;
}

// Only the links are cut; nothing is stopped. A filter that was already running stays started
// until it is released or its ticker is destroyed, so detaching the source before unlinking is
// what stops the whole chain at once.
int vsm_filter_unlink(VsmFilter *from, int outPin, VsmFilter *to, int inPin) {
    if (!from || !to || outPin != 0 || inPin != 0)
        return -1;
    std::lock_guard lock(graphMutex());
    if (from->next != to)
        return -1;
    from->next = nullptr;
    to->previous = nullptr;
    return 0;
}

// Takes the filter out in steps: detach it if it is a source, cut its links, stop it if it still
// runs, then delete it.
void vsm_filter_destroy(VsmFilter *filter) {
    if (!filter)
        return;
    // Callers unlink and detach first; a filter still in a graph is taken out of it rather than left dangling.
    VsmTicker *ticker = nullptr;
    {
        // The lock covers only the read. Detach waits for the ticker thread, which takes the same
        // mutex, so holding it across the call would deadlock.
        std::lock_guard lock(graphMutex());
        ticker = filter->attachedTo;
    }
    if (ticker)
        ticker->detach(filter);
    {
        std::lock_guard lock(graphMutex());
        // The neighbours are not joined to each other: destroying B in A, B, C leaves A and C
        // unlinked.
        if (filter->next)
            filter->next->previous = nullptr;
        if (filter->previous)
            filter->previous->next = nullptr;
        filter->next = filter->previous = nullptr;
        // Read after the detach, which may have stopped the filter already. What is left is mostly
        // a filter from the middle or end of a chain, or one unlinked while running.
        ticker = filter->startedOn;
    }
    // The stop has to happen on the ticker's thread, where the filter was started, and before the
    // delete, or the ticker would keep a dangling pointer in its started set.
    if (ticker)
        ticker->release(filter);
    delete filter;
}

// The thread and timer are already running on return, even with nothing attached.
VsmTicker *vsm_ticker_new(void) {
    return new VsmTicker();
}

int vsm_ticker_attach(VsmTicker *ticker, VsmFilter *source) {
    return ticker && source ? ticker->attach(source) : -1;
}

// Gives -1 if the source is not attached to this very ticker.
int vsm_ticker_detach(VsmTicker *ticker, VsmFilter *source) {
    return ticker && source ? ticker->detach(source) : -1;
}

// Stops the filters the ticker started and frees its sources for another ticker, but deletes none
// of them; each still needs vsm_filter_destroy.
void vsm_ticker_destroy(VsmTicker *ticker) {
    delete ticker;
}

// Counts finished turns, including those with no source attached, so it grows by about 100 a
// second.
unsigned long long vsm_ticker_get_tick_count(const VsmTicker *ticker) {
    return ticker ? ticker->tickCount() : 0;
}

// A null card is let through to the player, while a given card must be able to play. The last two
// arguments are ignored.
VsmMediaPlayer *vsm_media_player_new(VsmFactory *factory, VsmSndCard *card, const char *, void *) {
    if (!factory || (card && !(card->capabilities & VSM_SND_CARD_CAP_PLAYBACK)))
        return nullptr;
    return new VsmMediaPlayer(factory->state, card);
}

bool vsm_media_player_open(VsmMediaPlayer *player, const char *path) {
    return player && player->open(text(path));
}

int vsm_media_player_get_duration(VsmMediaPlayer *player) {
    return player ? player->durationMs() : -1;
}

bool vsm_media_player_has_video_track(VsmMediaPlayer *player) {
    return player && player->hasVideo();
}

void vsm_media_player_close(VsmMediaPlayer *player) {
    if (player)
        player->close();
}

void vsm_media_player_free(VsmMediaPlayer *player) {
    delete player;
}

int vsm_media_player_start(VsmMediaPlayer *player) {
    return player ? player->start() : -1;
}

int vsm_media_player_pause(VsmMediaPlayer *player) {
    return player ? player->pause() : -1;
}

int vsm_media_player_seek(VsmMediaPlayer *player, int ms) {
    return player ? player->seek(ms) : -1;
}

// A null player gives 0, which looks like the start of a file; the duration call gives -1 instead.
int vsm_media_player_get_current_position(VsmMediaPlayer *player) {
    return player ? player->positionMs() : 0;
}

bool vsm_media_player_is_playing(VsmMediaPlayer *player) {
    return player && player->isRunning();
}

unsigned long long vsm_media_player_get_tick_count(VsmMediaPlayer *player) {
    return player ? player->tickCount() : 0;
}

void vsm_media_player_set_eof_callback(VsmMediaPlayer *player, VsmMediaPlayerEofFunc func, void *userData) {
    if (player)
        player->setEofCallback(func, userData);
}

} // extern "C"
