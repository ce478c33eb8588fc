/*
 * Holds the UI-side picture of one call. The object is built on the library thread, where the
 * constructor copies direction, names, media flags, encryption and conference state out of the
 * library call, and is then moved to the application's thread. From there on the setters take new
 * values and signal when they differ, while the paused flag is worked out from the call state
 * together with the local user's presence in the conference. Static helpers turn library
 * statistics into translated texts, and findRemoteFriend asks remote directories for a name.
 */
#include "core/call/CallCore.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>
#include <charconv>
#include <cmath>

#include "core/conference/ConferenceCore.hpp"
#include "core/conference/ConferenceGui.hpp"
#include "core/videoSource/VideoSourceDescriptorCore.hpp"
#include "core/videoSource/VideoSourceDescriptorGui.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/call/CallModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/search/MagicSearchModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/CallStats.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/MagicSearch.hpp>
#include <vorlane/PayloadType.hpp>
#include <vorlane/SearchResult.hpp>
#include <vorlane/Vcard.hpp>
#include <vorlane/VideoDefinition.hpp>
#include <vorlane/VideoSourceDescriptor.hpp>

namespace {

// A direction that only receives gives false, so video can be enabled in a call and still not
// count as sent.
bool sendsVideo(vorlane::MediaDirection direction) {
    return direction == vorlane::MediaDirection::SendOnly || direction == vorlane::MediaDirection::SendRecv;
}

// A null address gives an empty string, so callers need no check of their own.
QString uriOnly(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// Float comparison of the reported values: a NaN on either side counts as a change.
bool sameFloat(float a, float b) {
    return !std::isnan(a) && !std::isnan(b) && a == b;
}

// The shortest text that reads back as the same float: 1.5 for 1.5, 64 for 64.0, 0.1 for 0.1f.
QString floatText(float value) {
    // 32 characters are enough for any float in this form: -1.1754944e-38 takes 14. to_chars
    // writes no terminator, so the length has to come from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Arrows that mark the sent and the received value in the texts below.
const QString kUp = QStringLiteral("\u2191");
const QString kDown = QStringLiteral("\u2193");

// The clock rate is cut to whole thousands by integer division: 48000 shows as 48 and 44100 as 44.
// Without a payload type the text has an empty name and 0. Passing both values to one arg() call
// keeps a percent sign in the codec name from being taken for a placeholder.
QString codecText(const std::shared_ptr<const vorlane::PayloadType> &payloadType) {
    return CallCore::tr("call_stats_codec_label")
        .arg(payloadType ? Utils::fromCoreString(payloadType->getMimeType()) : QString(),
             QString::number(payloadType ? payloadType->getClockRate() / 1000 : 0));
}

// Both rates are rounded to the nearest whole number, so 63.6 shows as 64.
QString bandwidthText(const vorlane::CallStats &stats) {
    return CallCore::tr("call_stats_bandwidth_label")
        .arg(kUp, QString::number(std::lround(stats.getUploadBandwidth())), kDown,
             QString::number(std::lround(stats.getDownloadBandwidth())));
}

// Loss rates are not rounded, unlike the bandwidth: 1.5 stays 1.5.
QString lossRateText(const vorlane::CallStats &stats) {
    return CallCore::tr("call_stats_loss_rate_label")
        .arg(floatText(stats.getSenderLossRate()), floatText(stats.getReceiverLossRate()));
}

} // namespace

// The deleter is given to the shared pointer here, so an object made directly with new would miss
// it. setSelf needs the finished shared pointer and so cannot be part of the constructor. The move
// comes last because Qt lets an object be moved only from the thread it lives in; without an
// application object it stays on the library thread.
QSharedPointer<CallCore> CallCore::create(const std::shared_ptr<vorlane::Call> &call) {
    QSharedPointer<CallCore> core(new CallCore(call), &deleteSharedLater);
    core->setSelf(core);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

CallCore::CallCore(const std::shared_ptr<vorlane::Call> &call) {
    qDebug() << "[CallCore] new" << this;
    // The shared pointers decide how long the object lives; without this the script engine could
    // collect it once QML drops its last reference.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(QStringLiteral("CallCore"));
    // Without a call the members keep their defaults and m_callModel stays null, which is why the
    // destructor checks it.
    if (!call)
        return;
    // This cast and the similar ones below carry the number over unchanged, so the VorlaneEnums
    // values must stay equal to the library's.
    m_dir = VorlaneEnums::CallDir(int(call->getDir()));
    m_callModel = Utils::makeQObject_ptr<CallModel>(call);
    m_callModel->setSelf(m_callModel);
    m_duration = call->getDuration();
    // A call that already has a duration was running before this object was made: 12 seconds give
    // true, 0 gives false.
    m_isStarted = m_duration > 0;
    if (const auto params = call->getParams()) {
        m_localVideoEnabled = sendsVideo(params->getVideoDirection());
        // The camera counts as on only while video is sent: with a receive-only direction the flag
        // is false even if cameraEnabled() is true.
        m_cameraEnabled = m_localVideoEnabled && params->cameraEnabled();
        qDebug() << "create call with camera enabled" << m_localVideoEnabled << params->cameraEnabled();
    }
    const auto remoteParams = call->getRemoteParams();
    // Needs three things at once: parameters from the peer, video enabled in them, and a direction
    // in which the peer sends.
    m_remoteVideoEnabled =
        remoteParams && remoteParams->videoEnabled() && sendsVideo(remoteParams->getVideoDirection());
    m_state = VorlaneEnums::CallState(int(call->getState()));

    const auto log = call->getCallLog();
    // The log's address is preferred; the call's own is asked only when there is no log at all,
    // not when the log's address is null.
    const auto remote = log ? log->getRemoteAddress() : call->getRemoteAddress();
    m_remoteAddress = uriOnly(remote);
    m_remoteUsername = remote ? Utils::fromCoreString(remote->getUsername()) : QString();
    m_callId = log ? Utils::fromCoreString(log->getCallId()) : QString();

    // A contact's full name, else its name, else the display-name rule.
    const auto contact = ToolModel::findFriendByAddress(m_remoteAddress);
    if (contact) {
        if (const auto vcard = contact->getVcard())
            m_remoteName = Utils::fromCoreString(vcard->getFullName());
        if (m_remoteName.isEmpty())
            m_remoteName = Utils::fromCoreString(contact->getName());
    }
    if (m_remoteName.isEmpty())
        m_remoteName = ToolModel::getDisplayName(remote);
    // The call's own core stands in while there is no CoreModel instance.
    const auto libraryCore = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : call->getCore();
    // Only noted here, not searched: findRemoteFriend needs a shared pointer to this object, which
    // does not exist before the constructor returns. A known contact makes the lookup needless,
    // and without remote directories there is nothing to ask.
    m_lookupRemoteFriend = !contact && libraryCore && !libraryCore->getRemoteContactDirectories().empty();

    m_localAddress = log ? uriOnly(log->getLocalAddress()) : QString();
    m_status = log ? VorlaneEnums::CallStatus(int(log->getStatus())) : VorlaneEnums::CallStatus{};
    m_transferState = VorlaneEnums::CallState(int(call->getTransferState()));

    m_localToken = Utils::fromCoreString(m_callModel->getLocalAuthenticationToken());
    m_remoteTokens = m_callModel->getRemoteAuthenticationTokens();
    const auto params = call->getParams();
    // The media's own once they run, else what the call asks for.
    const auto current = call->getCurrentParams();
    const auto media = current ? current : params;
    // None when neither the current nor the requested parameters exist.
    m_encryption =
        media ? VorlaneEnums::MediaEncryption(int(media->getMediaEncryption())) : VorlaneEnums::MediaEncryption::None;
    m_isMismatch = call->getZrtpCacheMismatchFlag();
    // Depends on m_encryption being set just above. For other encryptions m_zrtpStats stays at its
    // defaults.
    if (m_encryption == VorlaneEnums::MediaEncryption::Zrtp)
        if (const auto audioStats = call->getStats(vorlane::StreamType::Audio))
            m_zrtpStats = zrtpStatsOf(audioStats);

    const auto conference = call->getConference();
    m_isConference = conference != nullptr;
    if (conference) {
        m_conference = ConferenceCore::create(conference);
        const auto conferenceParams = conference->getCurrentParams();
        // Inside a conference the level is one of two values: EndToEnd when its parameters say so,
        // PointToPoint otherwise, also when they are missing. Outside a conference the member
        // keeps None.
        m_conferenceSecurityLevel =
            conferenceParams && conferenceParams->getSecurityLevel() == vorlane::ConferenceSecurityLevel::EndToEnd
                ? VorlaneEnums::ConferenceSecurityLevel::EndToEnd
                : VorlaneEnums::ConferenceSecurityLevel::PointToPoint;
    }
    // In a conference the microphone is muted for the conference as a whole, so its flag is read
    // instead of the call's.
    m_microphoneMuted = conference ? conference->getMicrophoneMuted() : call->getMicrophoneMuted();
    m_speakerMuted = call->getSpeakerMuted();
    // The last condition makes a running call count as paused while the local user is out of its
    // conference: StreamsRunning with isIn() false gives true.
    m_paused = m_state == VorlaneEnums::CallState::Pausing || m_state == VorlaneEnums::CallState::Paused ||
               m_state == VorlaneEnums::CallState::PausedByRemote || (conference && !conference->isIn());

    m_recording = params && params->isRecording();
    m_remoteRecording = remoteParams && remoteParams->isRecording();
    m_microphoneVolume = call->getRecordVolume();
    // Recording is offered only once the streams run.
    m_recordable = m_state == VorlaneEnums::CallState::StreamsRunning;
    // Without settings the layout keeps the default of its declaration.
    if (auto settings = SettingsModel::getInstance())
        m_conferenceVideoLayout = VorlaneEnums::ConferenceLayout(int(settings->getDefaultConferenceLayout()));

    const auto source = call->getVideoSource();
    // The descriptor works on a clone, so it does not share the call's own source object. It is
    // created for a call without a source too, then around null.
    m_videoSourceDescriptor = VideoSourceDescriptorCore::create(source ? source->clone() : nullptr);
}

// Has to run on the main thread. The connection to the call model is torn down before any member
// is released, and the model is told to remove its listener while it is still held here. The null
// checks cover an object built without a call.
CallCore::~CallCore() {
    qDebug() << "[CallCore] delete" << this;
    checkMainThread(QStringLiteral("~CallCore"));
    if (m_callModelConnection)
        m_callModelConnection->tearDown();
    if (m_callModel)
        emit m_callModel->removeListener();
    // Each connection is dropped before the model it links to, and the call model goes last.
    m_remoteSearchConnection.reset();
    m_remoteSearch.reset();
    m_callModelConnection.reset();
    m_conference.reset();
    m_videoSourceDescriptor.reset();
    m_callModel.reset();
}

// --- Texts -----------------------------------------------------------------------------------------------

// What the call's media carry, in a conference too: a security claim the media do not back is none to make.
VorlaneEnums::MediaEncryption CallCore::getEncryption() const {
    return m_encryption;
}

QString CallCore::getEncryptionString() const {
    // A value outside these four cases falls through to the empty string at the end.
    switch (m_encryption) {
    case VorlaneEnums::MediaEncryption::None:
        return tr("media_encryption_none");
    case VorlaneEnums::MediaEncryption::Srtp:
        return tr("media_encryption_srtp");
    case VorlaneEnums::MediaEncryption::Zrtp:
        // Claims post-quantum protection only when the key agreement provides it.
        return m_zrtpStats.isPostQuantum ? tr("media_encryption_post_quantum") : tr("media_encryption_zrtp");
    case VorlaneEnums::MediaEncryption::Dtls:
        return tr("media_encryption_dtls");
    }
    return QString();
}

// The codec text is made even without statistics, while the other three stay empty then. Two null
// arguments therefore still give a codec text, with an empty name and 0.
AudioStats CallCore::audioStatsTexts(const std::shared_ptr<const vorlane::PayloadType> &payloadType,
                                     const std::shared_ptr<const vorlane::CallStats> &stats) {
    AudioStats texts;
    texts.codec = codecText(payloadType);
    if (stats) {
        texts.bandwidth = bandwidthText(*stats);
        texts.lossRate = lossRateText(*stats);
        texts.jitterBufferSize = tr("call_stats_jitter_buffer_label").arg(floatText(stats->getJitterBufferSizeMs()));
    }
    return texts;
}

// Draws on two sources: codec, resolution and frame rate come from the parameters, bandwidth and
// loss rate from the statistics. Without statistics those two stay empty; without parameters the
// others are still written, with empty names and zeros.
VideoStats CallCore::videoStatsTexts(const std::shared_ptr<const vorlane::CallParams> &params,
                                     const std::shared_ptr<const vorlane::CallStats> &stats) {
    VideoStats texts;
    texts.codec = codecText(params ? params->getUsedVideoPayloadType() : nullptr);
    if (stats) {
        texts.bandwidth = bandwidthText(*stats);
        texts.lossRate = lossRateText(*stats);
    }
    const auto sent = params ? params->getSentVideoDefinition() : nullptr;
    const auto received = params ? params->getReceivedVideoDefinition() : nullptr;
    texts.resolution = tr("call_stats_resolution_label")
                           .arg(kUp, sent ? Utils::fromCoreString(sent->getName()) : QString(), kDown,
                                received ? Utils::fromCoreString(received->getName()) : QString());
    // Frame rates are not rounded: 29.97 stays 29.97, and 30.0 shows as 30.
    texts.fps = tr("call_stats_fps_label")
                    .arg(kUp, floatText(params ? params->getSentFramerate() : 0.f), kDown,
                         floatText(params ? params->getReceivedFramerate() : 0.f));
    return texts;
}

// Null statistics give a default ZrtpStats. The post-quantum flag read here later selects the text
// of getEncryptionString.
ZrtpStats CallCore::zrtpStatsOf(const std::shared_ptr<const vorlane::CallStats> &audioStats) {
    ZrtpStats stats;
    if (!audioStats)
        return stats;
    stats.cipherAlgo = Utils::fromCoreString(audioStats->getZrtpCipherAlgo());
    stats.keyAgreementAlgo = Utils::fromCoreString(audioStats->getZrtpKeyAgreementAlgo());
    stats.hashAlgo = Utils::fromCoreString(audioStats->getZrtpHashAlgo());
    stats.authenticationAlgo = Utils::fromCoreString(audioStats->getZrtpAuthTagAlgo());
    stats.sasAlgo = Utils::fromCoreString(audioStats->getZrtpSasAlgo());
    stats.isPostQuantum = audioStats->isZrtpKeyAgreementAlgoPostQuantum();
    return stats;
}

// --- Setters ---------------------------------------------------------------------------------------------

void CallCore::setStatus(VorlaneEnums::CallStatus status) {
    checkMainThread(logFormat().arg(QStringLiteral("void __cdecl CallCore::setStatus(enum VorlaneEnums::CallStatus)")));
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged(status);
}

// Changes the state alone. The paused flag is not derived here: it has to be set separately with
// setPausedFlag(pausedIn(state)).
void CallCore::setState(VorlaneEnums::CallState state) {
    checkMainThread(logFormat().arg(QStringLiteral("void __cdecl CallCore::setState(enum VorlaneEnums::CallState)")));
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// Takes over a layout without asking the call for it. A write from QML goes to
// lSetConferenceVideoLayout instead.
void CallCore::setConferenceVideoLayout(VorlaneEnums::ConferenceLayout layout) {
    checkMainThread(logFormat().arg(
        QStringLiteral("void __cdecl CallCore::setConferenceVideoLayout(enum VorlaneEnums::ConferenceLayout)")));
    if (m_conferenceVideoLayout == layout)
        return;
    m_conferenceVideoLayout = layout;
    emit conferenceVideoLayoutChanged();
}

// Reached from QML writes and from the directory lookup, so a name found late replaces the one
// chosen in the constructor.
void CallCore::setRemoteName(const QString &name) {
    if (m_remoteName == name)
        return;
    m_remoteName = name;
    emit remoteNameChanged();
}

void CallCore::setTokenVerified(bool verified) {
    if (m_tokenVerified == verified)
        return;
    m_tokenVerified = verified;
    // This signal is shared with the encryption properties, so their bindings are read again as
    // well.
    emit securityUpdated();
}

void CallCore::setIsMismatch(bool mismatch) {
    if (m_isMismatch == mismatch)
        return;
    m_isMismatch = mismatch;
    emit securityUpdated();
}

void CallCore::setLocalToken(const QString &token) {
    if (m_localToken == token)
        return;
    m_localToken = token;
    emit localTokenChanged();
}

// The comparison respects order: the same tokens in another sequence count as a change and are
// signalled.
void CallCore::setRemoteTokens(const QStringList &tokens) {
    if (m_remoteTokens == tokens)
        return;
    m_remoteTokens = tokens;
    qInfo() << "set zrtp remote tokens" << tokens;
    emit remoteTokensChanged();
}

void CallCore::setRemoteVideoEnabled(bool enabled) {
    if (m_remoteVideoEnabled == enabled)
        return;
    m_remoteVideoEnabled = enabled;
    emit remoteVideoEnabledChanged(enabled);
}

// Sets the flag only; starting and stopping are requested with lStartRecording and lStopRecording.
void CallCore::setRecording(bool recording) {
    if (m_recording == recording)
        return;
    m_recording = recording;
    emit recordingChanged();
}

// The same device name twice in a row signals once. After the name was cleared with an empty
// string, the same device is announced again.
void CallCore::setMovedAudioDevice(const QString &name) {
    checkMainThread(QString::fromLatin1(Q_FUNC_INFO));
    if (m_movedAudioDevice == name)
        return;
    m_movedAudioDevice = name;
    emit movedAudioDeviceChanged();
}

void CallCore::setRemoteRecording(bool recording) {
    if (m_remoteRecording == recording)
        return;
    m_remoteRecording = recording;
    emit remoteRecordingChanged();
}

void CallCore::setRecordable(bool recordable) {
    if (m_recordable == recordable)
        return;
    m_recordable = recordable;
    emit recordableChanged();
}

// There is no tolerance: going from 1.5 to 1.6 signals, and a NaN signals on every call, as it
// never equals the stored value.
void CallCore::setMicrophoneVolume(float volume) {
    if (sameFloat(m_microphoneVolume, volume))
        return;
    m_microphoneVolume = volume;
    emit microphoneVolumeChanged();
}

void CallCore::setZrtpStats(const ZrtpStats &stats) {
    if (m_zrtpStats == stats)
        return;
    // Compared before m_zrtpStats is overwritten, as the old flag is gone afterwards. A change of
    // the cipher alone sends zrtpStatsChanged only; a change of the post-quantum flag sends
    // securityUpdated too.
    const bool postQuantumChanged = m_zrtpStats.isPostQuantum != stats.isPostQuantum;
    m_zrtpStats = stats;
    emit zrtpStatsChanged();
    // The encryption name depends on the key agreement.
    if (postQuantumChanged)
        emit securityUpdated();
}

// The four texts are compared and signalled as one value, so a change in one makes QML read the
// whole struct again.
void CallCore::setAudioStats(const AudioStats &stats) {
    if (m_audioStats == stats)
        return;
    m_audioStats = stats;
    emit audioStatsChanged();
}

void CallCore::setVideoStats(const VideoStats &stats) {
    if (m_videoStats == stats)
        return;
    m_videoStats = stats;
    emit videoStatsChanged();
}

void CallCore::setIncomingMediaMissing(bool missing) {
    checkMainThread(logFormat().arg(QStringLiteral("void __cdecl CallCore::setIncomingMediaMissing(bool)")));
    if (m_incomingMediaMissing == missing)
        return;
    m_incomingMediaMissing = missing;
    emit incomingMediaMissingChanged();
}

void CallCore::setIsStarted(bool started) {
    if (m_isStarted == started)
        return;
    m_isStarted = started;
    emit isStartedChanged();
}

// Also called by setConference, which keeps the flag in step with the conference pointer.
void CallCore::setIsConference(bool isConference) {
    checkMainThread(logFormat().arg(QStringLiteral("void __cdecl CallCore::setIsConference(bool)")));
    if (m_isConference == isConference)
        return;
    m_isConference = isConference;
    emit isConferenceChanged();
}

// Without a conference the state alone decides. With one, a running call gives true as soon as
// getIsIn() is false. Pausing is not among the states here: a call on its way to Paused gives
// false until it arrives, unless the user is out of the conference.
bool CallCore::pausedIn(VorlaneEnums::CallState state) const {
    return state == VorlaneEnums::CallState::Paused || state == VorlaneEnums::CallState::PausedByRemote ||
           (m_conference && !m_conference->getIsIn());
}

// Stores the result of pausedIn; a user's wish to pause goes through lSetPaused.
void CallCore::setPausedFlag(bool paused) {
    if (m_paused == paused)
        return;
    m_paused = paused;
    emit pausedChanged();
}

void CallCore::followConferencePresence() {
    // Cuts the link to the previous conference first, otherwise its presence changes would go on
    // altering this call's flag. Disconnecting an empty or already cut connection does no harm.
    disconnect(m_conferencePresence);
    if (m_conference)
        m_conferencePresence = connect(m_conference.get(), &ConferenceCore::isInChanged, this,
                                       [this] { setPausedFlag(pausedIn(m_state)); });
}

void CallCore::setConference(const QSharedPointer<ConferenceCore> &conference) {
    checkMainThread(logFormat().arg(
        QStringLiteral("void __cdecl CallCore::setConference(class QSharedPointer<class ConferenceCore>)")));
    if (m_conference == conference)
        return;
    // Stored first because followConferencePresence and pausedIn both read m_conference. The
    // paused and conference flags are settled before conferenceChanged, so a slot on that signal
    // finds them in line with the new conference.
    m_conference = conference;
    qDebug() << "[CallCore] Set conference : " << conference;
    followConferencePresence();
    setPausedFlag(pausedIn(m_state));
    // A cleared conference leaves the call outside conferences.
    setIsConference(conference != nullptr);
    emit conferenceChanged();
    // A call in a conference reports the conference's encryption.
    emit securityUpdated();
}

// One handle per conference, owned by the call: a new script-owned handle on every read was collected by the script
// engine while the call window still held it (its conference turned null in the middle of a call).
ConferenceGui *CallCore::getConferenceGui() const {
    if (!m_conference)
        return nullptr;
    // The kept handle is reused only while it wraps the current conference. The pointer turns null
    // by itself if the handle is deleted, and then a new one is made.
    if (!m_conferenceGui || m_conferenceGui->getSharedCore() != m_conference) {
        auto *handle = new ConferenceGui(m_conference);
        QQmlEngine::setObjectOwnership(handle, QQmlEngine::CppOwnership);
        // The parent deletes the handle together with this object. A handle replaced by a newer
        // one stays alive until then, so a window still holding it keeps a valid object. The cast
        // is needed because the getter is const.
        handle->setParent(const_cast<CallCore *>(this));
        m_conferenceGui = handle;
    }
    return m_conferenceGui;
}

VideoSourceDescriptorGui *CallCore::getVideoSourceDescriptorGui() const {
    return m_videoSourceDescriptor ? new VideoSourceDescriptorGui(m_videoSourceDescriptor) : nullptr;
}

// --- Remote contact lookup ----------------------------------------------------------------------------------

void CallCore::findRemoteFriend(const QSharedPointer<CallCore> &me) {
    checkLibraryThread(logFormat().arg(
        QStringLiteral("void __cdecl CallCore::findRemoteFriend(class QSharedPointer<class CallCore>)")));
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    // Without a library core there is nothing to search with, and the name stays as it is.
    if (!core)
        return;
    auto search = core->createMagicSearch();
    search->setLimitedSearch(true);
    // A new lookup replaces the search model kept from an earlier one.
    m_remoteSearch = Utils::makeQObject_ptr<MagicSearchModel>(search);
    m_remoteSearch->setSelf(m_remoteSearch);
    m_remoteSearchConnection = SafeConnection<CallCore, MagicSearchModel>::create(me, m_remoteSearch);
    auto link = m_remoteSearchConnection;
    // Copied so that the handler, which runs on the library thread, does not read a member of an
    // object living on the UI thread.
    const QString address = m_remoteAddress;
    link->connectModelSignal(
        &MagicSearchModel::searchResultsReceived,
        [this, link, address](const std::list<std::shared_ptr<vorlane::SearchResult>> &results) {
            checkLibraryThread(logFormat().arg(QStringLiteral("CallCore::findRemoteFriend results")));
            // The contacts are asked again with the exact address, as the search may have made one
            // known; only if that fails is the friend of the first result taken.
            auto contact = ToolModel::findFriendByAddress(address);
            if (!contact && !results.empty())
                contact = results.front()->getFriend();
            QString name;
            if (contact)
                name = Utils::fromCoreString(contact->getName());
            else if (!results.empty() && results.front()->getAddress())
                name = Utils::fromCoreString(results.front()->getAddress()->getDisplayName());
            // Last resort, also for a contact whose own name is empty. The order is contact name,
            // display name of the first result when there is no contact, then its user name. If
            // all are empty the present name is kept.
            if (name.isEmpty() && !results.empty() && results.front()->getAddress())
                name = Utils::fromCoreString(results.front()->getAddress()->getUsername());
            if (name.isEmpty())
                return;
            // setRemoteName changes a property that QML reads, so the name is copied and handed
            // over to the UI side.
            link->runOnCoreSide([this, name] {
                checkMainThread(logFormat().arg(QStringLiteral("CallCore::findRemoteFriend results")));
                setRemoteName(name);
            });
        });
    auto settings = SettingsModel::getInstance();
    const bool ldap = settings && settings->getUsernameOnlyForLdapLookupsInCalls();
    const bool carddav = settings && settings->getUsernameOnlyForCardDAVLookupsInCalls();
    // The two options add up as flags. With either on, the query is the user name alone and the
    // mask names just the chosen directories; with both off, it is the full address with a mask of
    // 0.
    int sources = 0;
    if (ldap)
        sources |= int(VorlaneEnums::MagicSearchSource::LdapServers);
    if (carddav)
        sources |= int(VorlaneEnums::MagicSearchSource::RemoteCardDAV);
    // Started last, after the result handler is connected, so that no result can come before
    // someone listens.
    m_remoteSearch->search(ldap || carddav ? m_remoteUsername : m_remoteAddress, sources,
                           VorlaneEnums::MagicSearchAggregation::Friend, -1);
}
