#ifndef VESMIRA_VSM_H
#define VESMIRA_VSM_H

/* Media library: sound cards, audio filters linked into a graph, a ticker that clocks it, and a media prober.
 * Every function accepts null handles and then does nothing (or returns null, -1, false or 0). */

#include <stdbool.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VsmFactory VsmFactory;
typedef struct VsmSndCardManager VsmSndCardManager;
typedef struct VsmSndCard VsmSndCard;
typedef struct VsmFilter VsmFilter;
typedef struct VsmTicker VsmTicker;
typedef struct VsmMediaPlayer VsmMediaPlayer;
typedef struct VsmSoundStream VsmSoundStream;

typedef void (*VsmFilterNotifyFunc)(void *userData, VsmFilter *filter, unsigned int eventId, void *arg);
typedef void (*VsmMediaPlayerEofFunc)(void *userData, VsmMediaPlayer *player);
/* Interleaved samples of one tick (full scale 1.0), valid during the call only. */
typedef void (*VsmSampleSinkFunc)(void *userData, const float *samples, int frames, int rate, int channels);
/* Fills a tick's interleaved samples (zeroed before the call; full scale 1.0). */
typedef void (*VsmSampleSourceFunc)(void *userData, float *samples, int frames, int rate, int channels);

/* A method or event id is group * 65536 + index * 256 + size of its argument in bytes. */
#define VSM_METHOD_ID(group, index, size) ((unsigned int)(((group) << 16) | ((index) << 8) | (size)))

/* Filter kinds of vsm_factory_create_filter. */
#define VSM_FILTER_RESAMPLE 41
#define VSM_FILTER_VOLUME 43

/* Any filter with a format: int* out. */
#define VSM_FILTER_GET_SAMPLE_RATE VSM_METHOD_ID(2, 1, 4)
#define VSM_FILTER_GET_NCHANNELS VSM_METHOD_ID(2, 5, 4)
/* Resampler: int* in. */
#define VSM_FILTER_SET_SAMPLE_RATE VSM_METHOD_ID(2, 0, 4)
#define VSM_FILTER_SET_OUTPUT_SAMPLE_RATE VSM_METHOD_ID(2, 13, 4)
#define VSM_FILTER_SET_NCHANNELS VSM_METHOD_ID(2, 6, 4)
#define VSM_FILTER_SET_OUTPUT_NCHANNELS VSM_METHOD_ID(2, 28, 4)
/* Volume: level of the signal passing through, in dB relative to full scale (RMS), -120 when silent: float* out. */
#define VSM_VOLUME_GET_DB VSM_METHOD_ID(43, 0, 4)
/* Volume: linear gain applied to the signal, 0 gives silence: float* in (a 4-byte zero is accepted as an int). */
#define VSM_VOLUME_SET_GAIN VSM_METHOD_ID(43, 2, 4)
/* Sound reader and writer gains, 0 to 1 (clamped): float* in or out. */
#define VSM_AUDIO_CAPTURE_SET_VOLUME_GAIN VSM_METHOD_ID(16393, 0, 4)
#define VSM_AUDIO_CAPTURE_GET_VOLUME_GAIN VSM_METHOD_ID(16393, 1, 4)
#define VSM_AUDIO_PLAYBACK_SET_VOLUME_GAIN VSM_METHOD_ID(16394, 0, 4)
#define VSM_AUDIO_PLAYBACK_GET_VOLUME_GAIN VSM_METHOD_ID(16394, 1, 4)

/* Event of a sound reader or writer whose card changed its sample rate or channel count; no argument. */
#define VSM_FILTER_OUTPUT_FMT_CHANGED VSM_METHOD_ID(2, 0, 0)

/* Capabilities of a sound card (bits). */
#define VSM_SND_CARD_CAP_CAPTURE 1u
#define VSM_SND_CARD_CAP_PLAYBACK 2u

/* Factory and sound cards. */
VsmSndCardManager *vsm_factory_get_snd_card_manager(VsmFactory *factory);
VsmSndCard *vsm_snd_card_manager_get_card(VsmSndCardManager *manager, const char *id);
VsmFilter *vsm_snd_card_create_reader(VsmSndCard *card);
VsmFilter *vsm_snd_card_create_writer(VsmSndCard *card);

/* A real card's device streamed at the given format, paced by the device: the function takes each piece captured,
 * or fills each piece the device wants (zeroed before the call), pieces of about `pieceMs`, on the sound server's
 * thread as they come; no ticker runs for it. Null for a virtual card, a card without that side or an invalid
 * format or piece, and when the sound server refuses. */
VsmSoundStream *vsm_snd_card_open_capture_stream(VsmSndCard *card, int rate, int channels, int pieceMs,
                                                 VsmSampleSinkFunc func, void *userData);
VsmSoundStream *vsm_snd_card_open_playback_stream(VsmSndCard *card, int rate, int channels, int pieceMs,
                                                  VsmSampleSourceFunc func, void *userData);
/* Closes the stream; once this returned, its function is not called again. */
void vsm_sound_stream_close(VsmSoundStream *stream);

/* Filters and the graph. */
VsmFilter *vsm_factory_create_filter(VsmFactory *factory, int kind);
/* A resampler to that output format; its input takes the format of what reaches it. Null for an invalid format. */
VsmFilter *vsm_factory_create_resampler(VsmFactory *factory, int outRate, int outChannels);
void vsm_filter_add_notify_callback(VsmFilter *filter, VsmFilterNotifyFunc func, void *userData, bool synchronous);
int vsm_filter_call_method(VsmFilter *filter, unsigned int methodId, void *arg);
int vsm_filter_link(VsmFilter *from, int outPin, VsmFilter *to, int inPin);
int vsm_filter_unlink(VsmFilter *from, int outPin, VsmFilter *to, int inPin);
void vsm_filter_destroy(VsmFilter *filter);

/* Ticker: a clock with its own thread; attaching a source runs the chain linked after it. */
VsmTicker *vsm_ticker_new(void);
int vsm_ticker_attach(VsmTicker *ticker, VsmFilter *source);
int vsm_ticker_detach(VsmTicker *ticker, VsmFilter *source);
void vsm_ticker_destroy(VsmTicker *ticker);
/* Ticks completed since the ticker was made, whether or not a source was attached. */
unsigned long long vsm_ticker_get_tick_count(const VsmTicker *ticker);

/* Media player: WAV (PCM or float) and Matroska with a PCM or float sound track. Without a card it only probes
 * files; with a playback card it plays their sound in real time through the card. */
VsmMediaPlayer *vsm_media_player_new(VsmFactory *factory, VsmSndCard *card, const char *videoDisplay, void *window);
bool vsm_media_player_open(VsmMediaPlayer *player, const char *path);
int vsm_media_player_get_duration(VsmMediaPlayer *player);
bool vsm_media_player_has_video_track(VsmMediaPlayer *player);
void vsm_media_player_close(VsmMediaPlayer *player);
void vsm_media_player_free(VsmMediaPlayer *player);
/* Playback from the current position; 0, or -1 without an open file or a playback card. */
int vsm_media_player_start(VsmMediaPlayer *player);
/* Stops playing and keeps the position; 0, or -1 without an open file. */
int vsm_media_player_pause(VsmMediaPlayer *player);
/* Moves to the position in ms, clamped to the file; 0, or -1 without an open file. */
int vsm_media_player_seek(VsmMediaPlayer *player, int ms);
int vsm_media_player_get_current_position(VsmMediaPlayer *player);
bool vsm_media_player_is_playing(VsmMediaPlayer *player);
/* Ticks of the player's own clock so far (0 without an open file and a card). */
unsigned long long vsm_media_player_get_tick_count(VsmMediaPlayer *player);
/* Called once each time playback reaches the end of the file, queued like the filters' non-synchronous
 * notifications (delivered by vsm_factory_dispatch_notifications); playback then rests at the end. */
void vsm_media_player_set_eof_callback(VsmMediaPlayer *player, VsmMediaPlayerEofFunc func, void *userData);

/* --- For the VoIP library that owns a factory ------------------------------------------------------------------ */

VsmFactory *vsm_factory_new(void);
void vsm_factory_destroy(VsmFactory *factory);
/* Delivers the queued (non-synchronous) notifications raised before the call, on the calling thread. */
void vsm_factory_dispatch_notifications(VsmFactory *factory);

/* A filter with one input and no output that hands what reaches it to the function, on the ticker's thread;
 * null without a factory or a function. */
VsmFilter *vsm_factory_create_sample_sink(VsmFactory *factory, VsmSampleSinkFunc func, void *userData);

/* A filter with no input and one output whose samples the function writes, as many frames per tick as the wall
 * clock makes due at that format, on the ticker's thread; null without a factory or a function, or for an invalid
 * format. */
VsmFilter *vsm_factory_create_sample_source(VsmFactory *factory, int rate, int channels, VsmSampleSourceFunc func,
                                            void *userData);

/* Enumerates the machine's sound devices again; 1 when the list or a card's format changed, else 0. */
int vsm_snd_card_manager_reload(VsmSndCardManager *manager);
/* 1 when a new enumeration is due to notice hot-plug: a second after the previous one, once cards were listed. */
int vsm_snd_card_manager_reload_needed(VsmSndCardManager *manager);
/* Grows by one on every change of the card list; stays 0 until the cards are first enumerated. */
unsigned int vsm_snd_card_manager_get_revision(VsmSndCardManager *manager);
/* Cards in a stable order (enumerated on first use). */
int vsm_snd_card_manager_get_card_count(VsmSndCardManager *manager);
VsmSndCard *vsm_snd_card_manager_get_card_at(VsmSndCardManager *manager, int index);

/* The system's default device for capture or playback (VSM_SND_CARD_CAP_CAPTURE or _PLAYBACK), as the sound server
 * names it at the last enumeration, when it is listed; null when there is none, or for a virtual card. */
VsmSndCard *vsm_snd_card_manager_get_default_card(VsmSndCardManager *manager, unsigned int capability);

/* Texts stay valid while the card's manager lives. */
const char *vsm_snd_card_get_id(VsmSndCard *card);
const char *vsm_snd_card_get_name(VsmSndCard *card);
const char *vsm_snd_card_get_driver(VsmSndCard *card);
unsigned int vsm_snd_card_get_capabilities(VsmSndCard *card);
int vsm_snd_card_get_rate(VsmSndCard *card);
int vsm_snd_card_get_channels(VsmSndCard *card);

/* --- Test hooks ------------------------------------------------------------------------------------------------ */

/* Adds a virtual card whose capture is a 440 Hz sine of the given peak amplitude (0 gives silence) and whose
 * playback is counted; null when the id is empty or taken, the capabilities are empty or the format is invalid. */
VsmSndCard *vsm_snd_card_manager_add_test_card(VsmSndCardManager *manager, const char *id, const char *name,
                                               unsigned int capabilities, int rate, int channels, float amplitude);
/* Changes a card's format; with notify, its readers and writers raise VSM_FILTER_OUTPUT_FMT_CHANGED. 0 or -1. */
int vsm_snd_card_set_format(VsmSndCard *card, int rate, int channels, bool notify);
/* Changes what a virtual card can do (a playback card becomes unusable for playing, as when its device goes);
 * 0, or -1 for a real card or empty capabilities. */
int vsm_snd_card_set_capabilities(VsmSndCard *card, unsigned int capabilities);
/* Frames a virtual card has played and the peak of their samples (0 to 1) since it was created. */
unsigned long long vsm_snd_card_get_played_frames(VsmSndCard *card);
float vsm_snd_card_get_played_peak(VsmSndCard *card);
/* A filter's input and output formats (the resampler's configuration; the card's format for readers and writers). */
int vsm_filter_get_formats(VsmFilter *filter, int *inRate, int *inChannels, int *outRate, int *outChannels);

#ifdef __cplusplus
}
#endif

#endif /* VESMIRA_VSM_H */
