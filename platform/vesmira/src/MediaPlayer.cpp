/*
 * Opens a sound file and, when a card is given, plays it through a source, a resampler and the
 * card's writer, driven by a ticker. The first start or seek builds that graph and it stays until
 * close, so a pause only detaches the source and keeps the position. The end of the file comes
 * back as a queued notification and leaves the player marked as running until pause or close.
 */
#include "MediaPlayer.hpp"

#include <algorithm>

#include "FactoryState.hpp"
#include "MediaFile.hpp"
#include "PlayerSource.hpp"
#include "ResamplerFilter.hpp"
#include "SndCard.hpp"
#include "SoundWriter.hpp"
#include "Ticker.hpp"

using namespace vesmira;

VsmMediaPlayer::VsmMediaPlayer(std::shared_ptr<FactoryState> factory, VsmSndCard *card)
    : m_factory(std::move(factory))
    , m_card(card) {}

VsmMediaPlayer::~VsmMediaPlayer() {
    close();
}

bool VsmMediaPlayer::open(const std::string &path) {
    // The old file goes first, so a failed open leaves the player with none.
    close();
    auto file = std::make_shared<MediaFile>();
    // A prober reads the headers only.
    if (!MediaFile::read(path, m_card != nullptr, *file))
        return false;
    m_file = std::move(file);
    return true;
}

void VsmMediaPlayer::close() {
    destroyGraph();
    m_file.reset();
}

int VsmMediaPlayer::durationMs() const {
    return m_file ? m_file->durationMs() : -1;
}

bool VsmMediaPlayer::hasVideo() const {
    return m_file && m_file->hasVideo;
}

int VsmMediaPlayer::start() {
    if (!m_file || !m_card)
        return -1;
    if (m_running)
        return 0;
    if (!m_source && !buildGraph())
        return -1;
    configureOutput();
    if (m_source->atEnd())
        m_source->setPosition(m_file->frames);
    // If the attach fails, the graph stays and the next start uses it again.
    if (vsm_ticker_attach(m_ticker, m_source) != 0)
        return -1;
    m_running = true;
    return 0;
}

int VsmMediaPlayer::pause() {
    if (!m_file)
        return -1;
    if (m_running)
        vsm_ticker_detach(m_ticker, m_source);
    m_running = false;
    return 0;
}

int VsmMediaPlayer::seek(int ms) {
    if (!m_file)
        return -1;
    // Widened to 64 bits before multiplying: 60000 ms at 48000 Hz is 2880000000, too much for an
    // int, and gives frame 2880000. Negative times become 0; setPosition limits the upper end.
    const std::int64_t frame = std::int64_t(std::max(ms, 0)) * m_file->rate / 1000;
    // The position is kept in the source, so a seek before the first start has to build the graph.
    // Without a card nothing moves and the call still returns 0.
    if (!m_source && m_card && !buildGraph())
        return -1;
    if (m_source)
        m_source->setPosition(frame);
    return 0;
}

int VsmMediaPlayer::positionMs() const {
    if (!m_file || !m_source || m_file->rate <= 0)
        return 0;
    return int(m_source->position() * 1000 / m_file->rate);
}

void VsmMediaPlayer::setEofCallback(VsmMediaPlayerEofFunc func, void *userData) {
    m_eofFunc = func;
    m_eofUserData = userData;
}

bool VsmMediaPlayer::buildGraph() {
    // The writer comes first because it may be refused, and at this point there is nothing else to
    // undo.
    m_writer = vsm_snd_card_create_writer(m_card);
    if (!m_writer)
        return false;
    m_source = new PlayerSource(m_factory, m_file);
    m_resampler = new ResamplerFilter(m_factory);
    m_source->addNotifyCallback(&VsmMediaPlayer::onSourceEvent, this, false);
    m_writer->addNotifyCallback(&VsmMediaPlayer::onWriterEvent, this, false);
    vsm_filter_link(m_source, 0, m_resampler, 0);
    vsm_filter_link(m_resampler, 0, m_writer, 0);
    m_ticker = vsm_ticker_new();
    return true;
}

void VsmMediaPlayer::destroyGraph() {
    // The ticker must let go of the source before the filters are unlinked and destroyed, or its
    // thread could still be running them.
    if (m_running)
        vsm_ticker_detach(m_ticker, m_source);
    m_running = false;
    if (!m_writer)
        return;
    if (m_source) {
        vsm_filter_unlink(m_resampler, 0, m_writer, 0);
        vsm_filter_unlink(m_source, 0, m_resampler, 0);
        vsm_filter_destroy(m_source);
        vsm_filter_destroy(m_resampler);
    }
    vsm_filter_destroy(m_writer);
    vsm_ticker_destroy(m_ticker);
    m_source = nullptr;
    m_resampler = nullptr;
    m_writer = nullptr;
    m_ticker = nullptr;
}

// The resampler takes the file's format from the blocks and gives the card's.
void VsmMediaPlayer::configureOutput() {
    int rate = m_card->rate, channels = m_card->channels;
    vsm_filter_call_method(m_resampler, VSM_FILTER_SET_OUTPUT_SAMPLE_RATE, &rate);
    vsm_filter_call_method(m_resampler, VSM_FILTER_SET_OUTPUT_NCHANNELS, &channels);
}

void VsmMediaPlayer::onSourceEvent(void *userData, VsmFilter *, unsigned int eventId, void *) {
    auto *self = static_cast<VsmMediaPlayer *>(userData);
    if (eventId == PlayerSource::kEndOfFile && self->m_eofFunc)
        self->m_eofFunc(self->m_eofUserData, self);
}

// A format change on the writer's side only retargets the resampler; the graph and the position
// stay as they are.
void VsmMediaPlayer::onWriterEvent(void *userData, VsmFilter *, unsigned int eventId, void *) {
    if (eventId == VSM_FILTER_OUTPUT_FMT_CHANGED)
        static_cast<VsmMediaPlayer *>(userData)->configureOutput();
}
