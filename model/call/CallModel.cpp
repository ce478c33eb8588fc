// The operations of CallModel; the listener callbacks and the state handling are in CallModelListener.cpp.
#include "model/call/CallModel.hpp"

#include <QDebug>
#include <QTimer>
#include <atomic>

#include "framework/file/Paths.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/videoSource/VideoSourceDescriptorModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AudioDevice.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/ErrorInfo.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/VideoSourceDescriptor.hpp>

namespace {
// In milliseconds. Atomic because the static setter and getter do not check the thread, while the
// constructor reads the value on the library thread. A change reaches only models constructed
// afterwards.
std::atomic<int> durationIntervalMs{1000};
constexpr int kMicrophoneLevelIntervalMs = 50;
constexpr int kLocalDtmfMs = 200;

QString uriOnly(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}
} // namespace

// Prepares both timers but starts only the microphone one, so level updates begin with the model
// while the duration timer stays idle until it is started. A QTimer belongs to the thread that
// creates it, which is why construction must happen on the library thread.
CallModel::CallModel(const std::shared_ptr<vorlane::Call> &call) {
    setLibraryObject(call);
    m_durationTimer = new QTimer();
    m_microphoneVolumeTimer = new QTimer();
    qDebug().noquote() << QStringLiteral("[CallModel] new %1 / SDKModel=%2")
                              .arg(QString::asprintf("%p", static_cast<void *>(this)),
                                   QString::asprintf("%p", static_cast<void *>(call.get())));
    checkLibraryThread(QStringLiteral("CallModel"));
    m_durationTimer->setInterval(durationIntervalMs.load());
    m_durationTimer->setSingleShot(false);
    // One tick refreshes duration, quality and the missing-media flag together; without a call it
    // reports 0, 0 and false.
    connect(m_durationTimer, &QTimer::timeout, this, [this] {
        const auto call = getLibraryObject();
        emit durationChanged(call ? call->getDuration() : 0);
        emit qualityUpdated(call ? call->getCurrentQuality() : 0.f);
        emit incomingMediaMissingUpdated(call && call->isIncomingMediaMissing());
    });
    m_microphoneVolumeTimer->setInterval(kMicrophoneLevelIntervalMs);
    m_microphoneVolumeTimer->setSingleShot(false);
    connect(m_microphoneVolumeTimer, &QTimer::timeout, this, [this] {
        const auto call = getLibraryObject();
        // Without a call, -120 dB falls below the -20 dB floor of microphoneLevel, so the level
        // shown is 0.
        emit microphoneVolumeChanged(microphoneLevel(call ? call->getRecordVolume() : -120.f));
    });
    m_microphoneVolumeTimer->start();
}

// Must run on the library thread, because a QTimer has to be stopped in its own thread. The timers
// have no parent, so they are deleted by hand.
CallModel::~CallModel() {
    checkLibraryThread(QStringLiteral("~CallModel"));
    m_conference.reset();
    delete m_durationTimer;
    delete m_microphoneVolumeTimer;
}

void CallModel::setDurationInterval(int ms) {
    durationIntervalMs.store(ms);
}

int CallModel::durationInterval() {
    return durationIntervalMs.load();
}

// Maps -20 to 0 dB linearly onto 0 to 1 and clamps outside that range: -10 dB gives (-10 + 20) /
// 20 = 0.5, -30 dB gives 0 and 3 dB gives 1.
float CallModel::microphoneLevel(float volumeDb) {
    if (volumeDb < -20.f)
        return 0.f;
    if (volumeDb > 0.f)
        return 1.f;
    return (volumeDb + 20.f) / 20.f;
}

// ---- answering, refusing, ending ----

void CallModel::accept(bool withVideo) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto call = getLibraryObject();
    if (!call)
        return;
    // Null parameters mean that no core was found; the call is then left unanswered and no signal
    // is sent.
    auto params = prepareAcceptParams(call, withVideo);
    if (!params)
        return;
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("Accept call with params : enableVideo = %1 | enableCamera = %2")
            .arg(params->videoEnabled() ? 1 : 0)
            .arg(params->cameraEnabled() ? 1 : 0));
    call->acceptWithParams(params);
    emit localVideoEnabledChanged(withVideo);
    emit cameraEnabledChanged(withVideo && params->cameraEnabled());
}

// Builds the parameters for answering: recording path, matching account, then video direction and
// camera. Returns null without a core or a call. The core comes from CoreModel, or from the call
// itself when there is no CoreModel.
std::shared_ptr<vorlane::CallParams> CallModel::prepareAcceptParams(const std::shared_ptr<vorlane::Call> &call,
                                                                    bool withVideo) {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : (call ? call->getCore() : nullptr);
    if (!core || !call)
        return nullptr;
    auto params = core->createCallParams(call);
    const auto to = call->getToAddress();
    const QString from = to ? Utils::fromCoreString(to->getUsername()) : QString();
    params->setRecordFile(
        Utils::toCoreString(Paths::getCapturesDirPath() + Utils::generateSavedFilename(from, QString()) + ".mkv"));
    const auto log = call->getCallLog();
    const auto local = log ? log->getLocalAddress() : nullptr;
    if (local) {
        // Picks the first account whose identity weakly equals the local address in the call log,
        // so the answer goes out through the account that was called. Without a match the account
        // is left as createCallParams set it.
        for (const auto &account : core->getAccountList()) {
            const auto identity = account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
            if (identity && identity->weakEqual(local)) {
                params->setAccount(account);
                break;
            }
        }
    }
    activateLocalVideo(params, withVideo);
    params->enableCamera(withVideo);
    return params;
}

// Video itself follows the user's setting, not enable, which only picks the direction: false
// without screen sharing gives RecvOnly, while true or an active screen share gives SendRecv. The
// camera is not touched, so callers set it themselves. Missing settings count as video off.
void CallModel::activateLocalVideo(const std::shared_ptr<vorlane::CallParams> &params, bool enable) {
    if (!params)
        return;
    qInfo().noquote() << staticLogFormat().arg(
        QStringLiteral("Updating call with video enabled = %1 and media direction set to %2")
            .arg(params->videoEnabled() ? 1 : 0)
            .arg(static_cast<int>(params->getVideoDirection())));
    auto settings = SettingsModel::getInstance();
    params->enableVideo(settings && settings->getVideoEnabled());
    params->setVideoDirection(enable || params->screenSharingEnabled() ? vorlane::MediaDirection::SendRecv
                                                                       : vorlane::MediaDirection::RecvOnly);
    qInfo().noquote() << staticLogFormat().arg(QStringLiteral("Call updated with video enabled = %1 media direction "
                                                              "set to %2")
                                                   .arg(params->videoEnabled() ? 1 : 0)
                                                   .arg(static_cast<int>(params->getVideoDirection())));
}

// Refuses with an explicit SIP 603 Decline, so the other side can tell a refusal from an ordinary
// hang-up; terminate() passes no reason.
void CallModel::decline() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto call = getLibraryObject();
    if (!call)
        return;
    auto errorInfo = vorlane::Factory::get()->createErrorInfo();
    errorInfo->set("SIP", vorlane::Reason::Declined, 603, "Decline", "");
    call->terminateWithErrorInfo(errorInfo);
}

void CallModel::terminate() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (const auto call = getLibraryObject())
        call->terminate();
}

// This call serves only as the way to the core: the other calls on that core end as well, and
// without a call nothing happens.
void CallModel::terminateAllCalls() {
    const auto call = getLibraryObject();
    if (const auto core = call ? call->getCore() : nullptr)
        core->terminateAllCalls();
}

// ---- hold, transfer ----

void CallModel::setPaused(bool paused) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto call = getLibraryObject();
    if (!call)
        return;
    // In a conference, pausing means leaving it, and the call itself is not paused. Resuming
    // enters the conference and then resumes the call too.
    const auto conference = call->getConference();
    if (paused) {
        const auto remote = call->getRemoteAddress();
        qInfo().noquote() << logFormat().arg(
            QStringLiteral("Pausing call %1").arg(remote ? uriOnly(remote) : QStringLiteral("no remote address")));
        if (conference)
            conference->leave();
        else
            call->pause();
    } else {
        if (conference)
            conference->enter();
        call->resume();
    }
}

// A result of -1 means the transfer failed. It is only logged, so the caller gets no sign of it
// from this method.
void CallModel::transferTo(const std::shared_ptr<vorlane::Address> &address) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto call = getLibraryObject();
    if (call && call->transferTo(address) == -1)
        qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to transfer: `%1`.").arg(uriOnly(address)));
}

// The direction is easy to misread: the call passed in is the one being transferred, and this
// model's call is the target. The warning therefore names the remote address of the passed call.
void CallModel::transferToAnother(const std::shared_ptr<vorlane::Call> &call) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (!call)
        return;
    if (call->transferToAnother(getLibraryObject()) == -1)
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Unable to transfer: `%1`.").arg(uriOnly(call->getRemoteAddress())));
}

// ---- muting, camera, video, layout, devices ----

void CallModel::setMicrophoneMuted(bool muted) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto call = getLibraryObject();
    if (!call)
        return;
    // In a conference the mute is applied to the conference instead of the call. The signal
    // carries the state read back afterwards, so listeners see what the library reports and not
    // merely what was asked for.
    if (const auto conference = call->getConference()) {
        conference->setMicrophoneMuted(muted);
        emit microphoneMutedChanged(conference->getMicrophoneMuted());
    } else {
        call->setMicrophoneMuted(muted);
        emit microphoneMutedChanged(call->getMicrophoneMuted());
    }
}

void CallModel::setSpeakerMuted(bool muted) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (const auto call = getLibraryObject())
        call->setSpeakerMuted(muted);
    // Sent even without a call, and with the requested value, unlike the microphone signal, which
    // carries the state read back.
    emit speakerMutedChanged(muted);
}

// Creates a new parameter set from the current call, so edits count only once they are passed to
// update(). A non-null result also shows that the call exists, which is why callers then use
// getLibraryObject() without another check.
std::shared_ptr<vorlane::CallParams> CallModel::freshParams() const {
    const auto call = getLibraryObject();
    const auto core = call ? call->getCore() : nullptr;
    return core ? core->createCallParams(call) : nullptr;
}

void CallModel::setCameraEnabled(bool enabled) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    auto params = freshParams();
    if (!params)
        return;
    // With the camera off, the direction becomes RecvOnly unless the screen is shared, so the
    // remote video can still be received.
    activateLocalVideo(params, enabled);
    qInfo().noquote() << logFormat().arg(QStringLiteral("Enable camera : %1").arg(enabled));
    params->enableCamera(enabled);
    getLibraryObject()->update(params);
}

void CallModel::enableVideo(bool enabled) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    auto params = freshParams();
    if (!params)
        return;
    // Video switched on for a call that sent none (an audio call joining a conference) receives only: the camera
    // stays as the user left it.
    const bool sending = params->videoEnabled() && (params->getVideoDirection() == vorlane::MediaDirection::SendRecv ||
                                                    params->getVideoDirection() == vorlane::MediaDirection::SendOnly);
    // The sending state has to be read before enableVideo changes the flag. An audio call has
    // video off, so switching it on gives RecvOnly, while a call already at SendRecv keeps its
    // direction. A screen share keeps it too, since it has to send.
    if (enabled && !sending && !params->screenSharingEnabled())
        params->setVideoDirection(vorlane::MediaDirection::RecvOnly);
    params->enableVideo(enabled);
    getLibraryObject()->update(params);
}

void CallModel::changeConferenceVideoLayout(VorlaneEnums::ConferenceLayout layout) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    auto params = freshParams();
    if (!params)
        return;
    params->setConferenceVideoLayout(VorlaneEnums::conferenceLayoutForLibrary(layout));
    // AudioOnly is the one layout without video, and it ends the camera and a running screen share
    // as well. Choosing another layout switches the camera on together with video, whatever its
    // state was.
    const bool video = layout != VorlaneEnums::ConferenceLayout::AudioOnly;
    params->enableVideo(video);
    params->enableCamera(video);
    if (!video && params->screenSharingEnabled())
        params->enableScreenSharing(false);
    getLibraryObject()->update(params);
}

void CallModel::setInputAudioDevice(const std::shared_ptr<vorlane::AudioDevice> &device) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (const auto call = getLibraryObject())
        call->setInputAudioDevice(device);
    // A null device is announced with an empty name. The signal is sent without a call too, so it
    // tells of the selection, not of a device in use.
    emit inputAudioDeviceChanged(device ? device->getDeviceName() : std::string());
}

void CallModel::setOutputAudioDevice(const std::shared_ptr<vorlane::AudioDevice> &device) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (const auto call = getLibraryObject())
        call->setOutputAudioDevice(device);
    emit outputAudioDeviceChanged(device ? device->getDeviceName() : std::string());
}

// ---- recording, tones ----

void CallModel::startRecording() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto call = getLibraryObject();
    if (!call)
        return;
    call->startRecording();
    // The recording state is read back from the call's parameters, so the signal reports the
    // library's view instead of assuming success.
    emit recordingChanged(call, call->getParams()->isRecording());
}

void CallModel::stopRecording() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto call = getLibraryObject();
    if (!call)
        return;
    call->stopRecording();
    emit recordingChanged(call, call->getParams()->isRecording());
}

std::string CallModel::getRecordFile() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto call = getLibraryObject();
    return call && call->getParams() ? call->getParams()->getRecordFile() : std::string();
}

void CallModel::sendDtmf(const QString &dtmf) {
    // An empty text is no tone: nothing is sent or played.
    if (dtmf.isEmpty())
        return;
    // One tone per invocation: of "12" only 1 is sent, so longer input has to be passed one
    // character at a time.
    const char tone = dtmf.at(0).toLatin1();
    qInfo().noquote() << logFormat().arg(QStringLiteral("Send dtmf: `%1`.").arg(QChar::fromLatin1(tone)));
    const auto call = getLibraryObject();
    if (call)
        call->sendDtmf(tone);
    auto core = call ? call->getCore() : nullptr;
    // The core from CoreModel steps in when the call gave none, so a key pressed without a call
    // still plays its tone locally for 200 ms.
    if (auto coreModel = CoreModel::getInstance(); !core && coreModel)
        core = coreModel->getCore();
    if (core)
        core->playDtmf(tone, kLocalDtmfMs);
}

// ---- ZRTP ----

void CallModel::checkAuthenticationToken(const QString &token) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (const auto call = getLibraryObject())
        call->checkAuthenticationTokenSelected(Utils::toCoreString(token));
}

void CallModel::skipZrtpAuthentication() {
    if (const auto call = getLibraryObject())
        call->skipZrtpAuthentication();
}

// Without a call the answer is false, so a missing call is not mistaken for a verified one.
bool CallModel::getAuthenticationTokenVerified() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto call = getLibraryObject();
    return call && call->getAuthenticationTokenVerified();
}

std::string CallModel::getLocalAuthenticationToken() const {
    const auto call = getLibraryObject();
    return call ? call->getLocalAuthenticationToken() : std::string();
}

QStringList CallModel::getRemoteAuthenticationTokens() const {
    QStringList tokens;
    if (const auto call = getLibraryObject())
        for (const auto &token : call->getRemoteAuthenticationTokens())
            tokens << Utils::fromCoreString(token);
    return tokens;
}

bool CallModel::getZrtpCacheMismatchFlag() const {
    const auto call = getLibraryObject();
    return call && call->getZrtpCacheMismatchFlag();
}

// ---- screen sharing, accessors ----

void CallModel::setVideoSourceDescriptorModel(const std::shared_ptr<VideoSourceDescriptorModel> &model) {
    // A null model becomes a null descriptor, which is still handed to the call and announced, not
    // ignored.
    setVideoSourceDescriptor(model ? model->getVideoSourceDescriptor() : nullptr);
}

void CallModel::setVideoSourceDescriptor(const std::shared_ptr<vorlane::VideoSourceDescriptor> &descriptor) {
    if (const auto call = getLibraryObject())
        call->setVideoSource(descriptor);
    // Sent without a call too, so receiving it does not prove that a call took the new source.
    emit videoDescriptorChanged();
}

// Asks the call each time instead of returning m_conference, so the result follows the call's
// current conference.
std::shared_ptr<vorlane::Conference> CallModel::getConference() const {
    const auto call = getLibraryObject();
    return call ? call->getConference() : nullptr;
}

std::shared_ptr<const vorlane::Address> CallModel::getRemoteAddress() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto call = getLibraryObject();
    return call ? call->getRemoteAddress() : nullptr;
}

// Looks at the video flag alone, not the direction, so a call that only receives video also counts
// as enabled.
bool CallModel::getVideoEnabled() const {
    const auto call = getLibraryObject();
    return call && call->getParams() && call->getParams()->videoEnabled();
}

// Passes the library's status on as a Qt signal; the call argument is left unused because the
// model already holds its call.
void CallModel::onStatusChanged(std::shared_ptr<vorlane::Call>, vorlane::Call::Status status) {
    qDebug().noquote() << QStringLiteral("CallModel::onStatusChanged") << static_cast<int>(status);
    emit statusChanged(status);
}

void CallModel::onDirChanged(std::shared_ptr<vorlane::Call>, vorlane::Call::Dir dir) {
    emit dirChanged(dir);
}
