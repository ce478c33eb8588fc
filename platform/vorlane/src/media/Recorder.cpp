/*
 * Records a capture card to a file through a chain of filters that a ticker drives on its own
 * thread. create() builds the chain once; open() makes a writer and leaves the recorder paused,
 * start() attaches the chain to the ticker, and pause() and close() detach it. The writer is
 * shared with the ticker's thread under the mutex. Detaching waits for a running tick, which may
 * itself want the mutex, so halt() must not be called with it held.
 */
#include "vorlane/Recorder.hpp"

#include <cmath>

#include "media/MatroskaAudioWriter.hpp"
#include "media/RecorderPrivate.hpp"
#include "vorlane/RecorderParams.hpp"

namespace vorlane {

namespace {

// The card of that id when it captures, else the factory's first card that does.
VsmSndCard *captureCard(VsmFactory *factory, const std::string &cardId) {
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    const auto captures = [](VsmSndCard *card) {
        return card && (vsm_snd_card_get_capabilities(card) & VSM_SND_CARD_CAP_CAPTURE);
    };
    auto *card = cardId.empty() ? nullptr : vsm_snd_card_manager_get_card(cards, cardId.c_str());
    // Also covers an id that is unknown or names a playback-only card; with no cards at all the
    // result stays null.
    for (int i = 0, count = vsm_snd_card_manager_get_card_count(cards); !captures(card) && i < count; ++i)
        card = vsm_snd_card_manager_get_card_at(cards, i);
    return captures(card) ? card : nullptr;
}

} // namespace

RecorderPrivate::RecorderPrivate(std::shared_ptr<RecorderParams> params)
    : params(params ? std::move(params) : std::make_shared<RecorderParams>()) {}

std::unique_ptr<RecorderPrivate> RecorderPrivate::create(std::shared_ptr<RecorderParams> params, VsmFactory *factory,
                                                         const std::string &cardId) {
    auto *card = captureCard(factory, cardId);
    if (!card)
        return nullptr;
    std::unique_ptr<RecorderPrivate> d(new RecorderPrivate(std::move(params)));
    d->reader = vsm_snd_card_create_reader(card);
    d->meter = vsm_factory_create_filter(factory, VSM_FILTER_VOLUME);
    // The resampler takes the rate and channels of what reaches it, so a card that changes its format keeps
    // recording.
    d->resampler = vsm_factory_create_resampler(factory, kSampleRate, 1);
    // The sink gets the object's raw address, which stays valid when the unique_ptr is moved to
    // the Recorder.
    d->sink = vsm_factory_create_sample_sink(factory, &RecorderPrivate::onSamples, d.get());
    if (!d->reader || !d->meter || !d->resampler || !d->sink)
        return nullptr;
    vsm_filter_link(d->reader, 0, d->meter, 0);
    vsm_filter_link(d->meter, 0, d->resampler, 0);
    vsm_filter_link(d->resampler, 0, d->sink, 0);
    return d;
}

RecorderPrivate::~RecorderPrivate() {
    // The graph stops before it is taken apart, so no tick runs through filters being unlinked or
    // destroyed.
    halt();
    vsm_ticker_destroy(ticker);
    vsm_filter_unlink(resampler, 0, sink, 0);
    vsm_filter_unlink(meter, 0, resampler, 0);
    vsm_filter_unlink(reader, 0, meter, 0);
    vsm_filter_destroy(sink);
    vsm_filter_destroy(resampler);
    vsm_filter_destroy(meter);
    vsm_filter_destroy(reader);
}

void RecorderPrivate::halt() {
    if (ticker)
        vsm_ticker_detach(ticker, reader);
}

void RecorderPrivate::onSamples(void *userData, const float *samples, int frames, int, int) {
    auto &d = *static_cast<RecorderPrivate *>(userData);
    // Sound that arrives with no writer is dropped. Rate and channels are ignored because the
    // resampler has already fixed them.
    std::lock_guard lock(d.mutex);
    if (d.writer)
        d.writer->appendSamples(samples, frames);
}

Recorder::Recorder(std::unique_ptr<RecorderPrivate> d)
    : d(std::move(d)) {}

Recorder::~Recorder() {
    close();
}

int Recorder::open(const std::string &path) {
    std::lock_guard lock(d->mutex);
    if (d->writer || path.empty())
        return -1;
    // Sound only: Matroska audio whatever the format asked.
    auto writer = std::make_unique<MatroskaAudioWriter>(path, false, RecorderPrivate::kSampleRate);
    if (!writer->isOpen())
        return -1;
    d->writer = std::move(writer);
    d->file = path;
    d->recordedMs = 0;
    d->state = State::Paused;
    return 0;
}

int Recorder::start() {
    {
        // The lock covers only this check and is released before the graph starts.
        std::lock_guard lock(d->mutex);
        if (!d->writer)
            return -1;
    }
    if (d->state == State::Running)
        return 0;
    // Made at the first start and reused after pauses and for later files.
    if (!d->ticker)
        d->ticker = vsm_ticker_new();
    if (vsm_ticker_attach(d->ticker, d->reader) != 0)
        return -1;
    d->state = State::Running;
    return 0;
}

int Recorder::pause() {
    if (!d->writer)
        return -1;
    // The file stays open, so a later start() continues it.
    d->halt();
    d->state = State::Paused;
    return 0;
}

int Recorder::close() {
    if (!d->writer)
        return -1;
    // Before taking the mutex: a tick waiting for it in onSamples() could never end, and halt()
    // waits for that tick.
    d->halt();
    std::lock_guard lock(d->mutex);
    d->writer->finish();
    // Read after finish(), which writes the pending samples or drops them on failure, so the value
    // matches the file.
    d->recordedMs = d->writer->durationMs();
    d->writer.reset();
    d->state = State::Closed;
    return 0;
}

Recorder::State Recorder::getState() const {
    return d->state;
}

std::string Recorder::getFile() const {
    return d->file;
}

int Recorder::getDuration() const {
    // The ticker's thread changes the writer's counters while recording.
    std::lock_guard lock(d->mutex);
    return d->writer ? d->writer->durationMs() : d->recordedMs;
}

float Recorder::getCaptureVolume() const {
    if (d->state != State::Running)
        return 0.f;
    float db = -120.f;
    vsm_filter_call_method(d->meter, VSM_VOLUME_GET_DB, &db);
    // Decibels to a linear percentage: 0 dB gives 100, -20 dB gives 10, and the -120 floor, also
    // the starting value, gives 0.
    return db <= -120.f ? 0.f : 100.f * std::pow(10.f, db / 20.f);
}

std::shared_ptr<const RecorderParams> Recorder::getParams() const {
    return d->params;
}

} // namespace vorlane
