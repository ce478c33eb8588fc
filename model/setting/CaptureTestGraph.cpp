/*
 * Builds a media graph that takes sound from one card, so that its level can be read and its gain
 * adjusted, and ends in a second card. The constructor looks up both cards and, if both exist,
 * calls init(), which creates, configures and links the filters; the ticker is not attached before
 * start(). stop() detaches it and keeps the graph for another start, while destroyFilters() takes
 * everything down and is also run by the destructor. m_running guards attaching, detaching and the
 * gain calls.
 */
#include "model/setting/CaptureTestGraph.hpp"

#include <QDebug>
#include <QString>

#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/MediaLibrary.h>

namespace {

constexpr float kSilenceDb = -120.f;
constexpr int kResamplerKind = 41;
constexpr int kVolumeKind = 43;
// group * 65536 + index * 256 + argument size
constexpr unsigned int kGetSampleRate = 2u * 65536 + 1 * 256 + 4;
// The last term must match what the caller's pointer refers to, here a 4-byte int. The id works
// out as 131072 + 1280 + 4 = 132356.
constexpr unsigned int kGetChannelCount = 2u * 65536 + 5 * 256 + 4;
constexpr unsigned int kSetInputSampleRate = 2u * 65536 + 0 * 256 + 4;
constexpr unsigned int kSetOutputSampleRate = 2u * 65536 + 13 * 256 + 4;
constexpr unsigned int kSetInputChannelCount = 2u * 65536 + 6 * 256 + 4;
constexpr unsigned int kSetOutputChannelCount = 2u * 65536 + 28 * 256 + 4;
constexpr unsigned int kVolumeGetDb = 43u * 65536 + 0 * 256 + 4;
constexpr unsigned int kVolumeIndex2 = 43u * 65536 + 2 * 256 + 4;
constexpr unsigned int kCaptureSetGain = 16393u * 65536 + 0 * 256 + 4;
constexpr unsigned int kCaptureGetGain = 16393u * 65536 + 1 * 256 + 4;
constexpr unsigned int kPlaybackSetGain = 16394u * 65536 + 0 * 256 + 4;
constexpr unsigned int kPlaybackGetGain = 16394u * 65536 + 1 * 256 + 4;
constexpr unsigned int kFormatChangedEvent = 131072;

QString logFormat() {
    return QStringLiteral("[CaptureTestGraph]: %1");
}

void checkThread(const char *function) {
    checkLibraryThread(logFormat().arg(QLatin1String(function)));
}

// The pins are the same 0 to 0 that init() links. If an end is null there is no link to undo, as
// when the constructor found a card missing.
void unlinkIfBoth(VsmFilter *from, VsmFilter *to) {
    if (from && to)
        vsm_filter_unlink(from, 0, to, 0);
}

void destroyIfAny(VsmFilter *filter) {
    if (filter)
        vsm_filter_destroy(filter);
}

} // namespace

// A missing card is logged and leaves the filters null. The object can still be called: start(),
// stop() and the gain setters then do nothing.
CaptureTestGraph::CaptureTestGraph(const std::string &captureCardId, const std::string &playbackCardId)
    : m_captureCardId(captureCardId)
    , m_playbackCardId(playbackCardId) {
    checkThread(Q_FUNC_INFO);
    if (auto model = CoreModel::getInstance())
        if (auto core = model->getCore())
            m_vsmFactory = vorlane_core_get_vsm_factory(core->cPtr());
    auto *cards = vsm_factory_get_snd_card_manager(m_vsmFactory);
    m_playbackCard = vsm_snd_card_manager_get_card(cards, m_playbackCardId.c_str());
    if (!m_playbackCard)
        qWarning().noquote() << logFormat().arg(QStringLiteral("Cannot get playback card from VSMFactory with : %1")
                                                    .arg(QString::fromStdString(m_playbackCardId)));
    m_captureCard = vsm_snd_card_manager_get_card(cards, m_captureCardId.c_str());
    if (!m_captureCard)
        qWarning().noquote() << logFormat().arg(QStringLiteral("Cannot get capture card from VSMFactory with : %1")
                                                    .arg(QString::fromStdString(m_captureCardId)));
    if (m_playbackCard && m_captureCard)
        init();
}

CaptureTestGraph::~CaptureTestGraph() {
    destroyFilters();
}

// Filters are created just where the pointer is null. After destroyFilters() the pointers are null
// but the cards are still known, so a new call builds the graph again.
void CaptureTestGraph::init() {
    checkThread(Q_FUNC_INFO);
    if (!m_soundReader) {
        m_soundReader = vsm_snd_card_create_reader(m_captureCard);
        // The filter is given a raw pointer to this object and so must not outlive it; the
        // destructor destroys both card filters.
        vsm_filter_add_notify_callback(m_soundReader, &CaptureTestGraph::onFilterEvent, this, false);
    }
    if (!m_soundWriter) {
        m_soundWriter = vsm_snd_card_create_writer(m_playbackCard);
        vsm_filter_add_notify_callback(m_soundWriter, &CaptureTestGraph::onFilterEvent, this, false);
    }
    if (!m_inputVolumeFilter)
        m_inputVolumeFilter = vsm_factory_create_filter(m_vsmFactory, kVolumeKind);
    if (!m_outputVolumeFilter)
        m_outputVolumeFilter = vsm_factory_create_filter(m_vsmFactory, kVolumeKind);
    if (!m_resampler)
        m_resampler = vsm_factory_create_filter(m_vsmFactory, kResamplerKind);
    // Needs the reader, the writer and the resampler to exist, since formats are read from the two
    // ends and written to the middle.
    configureResampler();
    vsm_filter_link(m_soundReader, 0, m_inputVolumeFilter, 0);
    vsm_filter_link(m_inputVolumeFilter, 0, m_resampler, 0);
    vsm_filter_link(m_resampler, 0, m_outputVolumeFilter, 0);
    vsm_filter_link(m_outputVolumeFilter, 0, m_soundWriter, 0);
    // The writer gets silence: the test does not play the microphone back.
    int zero = 0;
    // The muted filter comes after the one that measures, so getCaptureVolume() still sees the
    // microphone's level.
    vsm_filter_call_method(m_outputVolumeFilter, kVolumeIndex2, &zero);
    // Created but not attached, so the linked graph stands still until start().
    if (!m_ticker)
        m_ticker = vsm_ticker_new();
    m_running = false;
}

// Takes the input side from the reader and the output side from the writer. With capture at 48000
// Hz mono and playback at 44100 Hz stereo, the resampler is set to 48000/1 in and 44100/2 out. The
// variables start at 0, so a query that writes nothing passes 0 on.
void CaptureTestGraph::configureResampler() {
    int captureRate = 0, playbackRate = 0, captureChannels = 0, playbackChannels = 0;
    vsm_filter_call_method(m_soundReader, kGetSampleRate, &captureRate);
    vsm_filter_call_method(m_soundWriter, kGetSampleRate, &playbackRate);
    vsm_filter_call_method(m_soundReader, kGetChannelCount, &captureChannels);
    vsm_filter_call_method(m_soundWriter, kGetChannelCount, &playbackChannels);
    vsm_filter_call_method(m_resampler, kSetInputSampleRate, &captureRate);
    vsm_filter_call_method(m_resampler, kSetOutputSampleRate, &playbackRate);
    vsm_filter_call_method(m_resampler, kSetInputChannelCount, &captureChannels);
    vsm_filter_call_method(m_resampler, kSetOutputChannelCount, &playbackChannels);
}

// Static, so that it can be registered as a plain function pointer; userData is the "this" given
// in init(). Both ends are read again, whichever card reported the change.
void CaptureTestGraph::onFilterEvent(void *userData, VsmFilter *, unsigned int eventId, void *) {
    if (eventId != kFormatChangedEvent || !userData)
        return;
    static_cast<CaptureTestGraph *>(userData)->configureResampler();
}

// The flag keeps a second call from attaching the reader twice. Without a reader, m_running stays
// false.
void CaptureTestGraph::start() {
    checkThread(Q_FUNC_INFO);
    if (!m_running && m_soundReader) {
        m_running = true;
        vsm_ticker_attach(m_ticker, m_soundReader);
    }
}

// The filters stay linked and the ticker is kept, so start() can resume without init().
void CaptureTestGraph::stop() {
    checkThread(Q_FUNC_INFO);
    if (m_running && m_soundReader) {
        vsm_ticker_detach(m_ticker, m_soundReader);
        m_running = false;
    }
}

// The order matters: the ticker is detached first so that it does not run filters that are being
// taken apart, then the links are undone, and then the filters and the ticker are destroyed.
void CaptureTestGraph::destroyFilters() {
    checkThread(Q_FUNC_INFO);
    if (m_running && m_soundReader) {
        vsm_ticker_detach(m_ticker, m_soundReader);
        m_running = false;
    }
    unlinkIfBoth(m_outputVolumeFilter, m_soundWriter);
    unlinkIfBoth(m_inputVolumeFilter, m_resampler);
    unlinkIfBoth(m_resampler, m_outputVolumeFilter);
    unlinkIfBoth(m_soundReader, m_inputVolumeFilter);
    destroyIfAny(m_outputVolumeFilter);
    destroyIfAny(m_inputVolumeFilter);
    destroyIfAny(m_resampler);
    destroyIfAny(m_soundWriter);
    destroyIfAny(m_soundReader);
    if (m_ticker)
        vsm_ticker_destroy(m_ticker);
    // Cleared so that a further call, such as the destructor's after an explicit one, finds
    // nothing to destroy.
    m_outputVolumeFilter = m_inputVolumeFilter = m_resampler = m_soundWriter = m_soundReader = nullptr;
    m_ticker = nullptr;
}

// A stopped graph also gives 0, so a caller that must tell this from a real gain of 0 looks at
// m_running.
float CaptureTestGraph::getCaptureGain() const {
    checkThread(Q_FUNC_INFO);
    float gain = 0.f;
    if (m_running && m_soundReader)
        vsm_filter_call_method(m_soundReader, kCaptureGetGain, &gain);
    return gain;
}

float CaptureTestGraph::getPlaybackGain() const {
    checkThread(Q_FUNC_INFO);
    float gain = 0.f;
    if (m_running && m_soundWriter)
        vsm_filter_call_method(m_soundWriter, kPlaybackGetGain, &gain);
    return gain;
}

// The value goes straight to the reader and is not remembered: a gain set while stopped is
// dropped, not applied by the next start().
void CaptureTestGraph::setCaptureGain(float gain) {
    checkThread(Q_FUNC_INFO);
    if (m_running && m_soundReader)
        vsm_filter_call_method(m_soundReader, kCaptureSetGain, &gain);
}

void CaptureTestGraph::setPlaybackGain(float gain) {
    checkThread(Q_FUNC_INFO);
    if (m_running && m_soundWriter)
        vsm_filter_call_method(m_soundWriter, kPlaybackSetGain, &gain);
}

// Unlike the gains, this does not depend on m_running: the filter is asked from init() until
// destroyFilters(), even while the ticker is detached.
float CaptureTestGraph::getCaptureVolume() const {
    checkThread(Q_FUNC_INFO);
    float level = kSilenceDb;
    if (m_inputVolumeFilter)
        vsm_filter_call_method(m_inputVolumeFilter, kVolumeGetDb, &level);
    return level;
}
