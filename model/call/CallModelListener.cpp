// The call listener callbacks of CallModel and its handling of the call states.
#include "model/call/CallModel.hpp"

#include <QDebug>
#include <QMetaEnum>
#include <QTimer>

#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Core.hpp>

namespace {
// Milliseconds passed to playDtmf for the tone of a received digit.
constexpr int kReceivedDtmfMs = 200;

// Judges the direction from the side whose parameters it comes from, so it serves local and remote
// parameters alike. SendRecv and SendOnly give true; a side that only receives or is inactive
// gives false.
bool sendsVideo(vorlane::MediaDirection direction) {
    return direction == vorlane::MediaDirection::SendOnly || direction == vorlane::MediaDirection::SendRecv;
}

// Gives the enumerator's name for the log. The string belongs to Qt's static meta data and must
// not be freed; valueToKey returns null for a number that has no enumerator.
const char *layoutName(VorlaneEnums::ConferenceLayout layout) {
    return QMetaEnum::fromType<VorlaneEnums::ConferenceLayout>().valueToKey(static_cast<int>(layout));
}
} // namespace

// Handles two groups of states, running streams and the end of the call; other states go straight
// to the signal at the bottom. StreamsRunning can come more than once in a call, for instance
// after a pause, so the steps here have to bear repetition.
void CallModel::onStateChanged(const std::shared_ptr<vorlane::Call> &call, vorlane::Call::State state,
                               const std::string &message) {
    if (state == vorlane::Call::State::StreamsRunning) {
        // Comes first because updateConferenceVideoLayout below reads the stored conference. In
        // the other order a call that just joined a conference would still be given the layout of
        // a plain call.
        setConference(call->getConference());
        // Starting a QTimer that already runs restarts its interval, so a repeated StreamsRunning
        // does not lead to double ticks.
        m_durationTimer->start();
        const auto params = call->getParams();
        const auto remoteParams = call->getRemoteParams();
        // Missing parameters count as Inactive, so a call without them reports no video instead of
        // dereferencing null.
        const auto local = params ? params->getVideoDirection() : vorlane::MediaDirection::Inactive;
        const auto remote = remoteParams ? remoteParams->getVideoDirection() : vorlane::MediaDirection::Inactive;
        const bool camera = params && params->cameraEnabled();
        qInfo().noquote() << logFormat().arg(QStringLiteral("State changed, camera enabled = %1 | video direction = %2")
                                                 .arg(camera)
                                                 .arg(static_cast<int>(local)));
        const bool localVideo = sendsVideo(local);
        emit localVideoEnabledChanged(localVideo);
        emit cameraEnabledChanged(localVideo && camera);
        // A direction is kept while video is off: only an enabled stream sends.
        emit remoteVideoEnabledChanged(remoteParams && remoteParams->videoEnabled() && sendsVideo(remote));
        updateConferenceVideoLayout();
    } else if (state == vorlane::Call::State::Error || state == vorlane::Call::State::End) {
        // Stopping an idle timer does nothing, which covers a call that ends before its streams
        // ever ran.
        m_durationTimer->stop();
        // Both states pass their reason on, but only Error sets the failed flag. A reason without
        // its own text thus gives a general failure message after Error and an empty one after
        // End.
        updateErrorMessage(call->getReason(), state == vorlane::Call::State::Error);
    }
    emit stateChanged(call, state, message);
}

// Compares pointers, so the same conference reported again at the next StreamsRunning emits
// nothing. Null is a valid argument and clears the stored conference.
void CallModel::setConference(const std::shared_ptr<vorlane::Conference> &conference) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (m_conference == conference)
        return;
    // Stored before the signal goes out, so that a directly connected slot which leads back into
    // this class finds the new conference.
    m_conference = conference;
    emit conferenceChanged(conference);
}

// Starts from the layout in the call parameters and lets two rules override it in turn; the later
// rule wins. An audio call without a conference first becomes AudioOnly, then ActiveSpeaker, which
// equals the initial value and so emits nothing. The same call inside a conference stays AudioOnly
// and is announced.
void CallModel::updateConferenceVideoLayout() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto call = getLibraryObject();
    const auto params = call ? call->getParams() : nullptr;
    // The cast carries the number over unchanged, so the library's layout enum and
    // VorlaneEnums::ConferenceLayout must keep the same values for the same layouts.
    auto layout = params ? static_cast<VorlaneEnums::ConferenceLayout>(params->getConferenceVideoLayout())
                         : VorlaneEnums::ConferenceLayout::ActiveSpeaker;
    if (params && !params->videoEnabled())
        layout = VorlaneEnums::ConferenceLayout::AudioOnly;
    // Has to stay after the check for disabled video: without a conference the result is
    // ActiveSpeaker whether video is on or not.
    if (!m_conference)
        layout = VorlaneEnums::ConferenceLayout::ActiveSpeaker;
    if (layout == m_conferenceVideoLayout)
        return;
    // Logged before the assignment below, as it needs the old layout as well as the new one.
    qDebug().noquote() << QStringLiteral("Updating layout from ") + layoutName(m_conferenceVideoLayout) +
                              QStringLiteral(" into ") + layoutName(layout);
    m_conferenceVideoLayout = layout;
    emit conferenceVideoLayoutChanged(layout);
}

// The number of the reason is logged for an ordinary end too; the second log line appears only
// when there is a text to show.
void CallModel::updateErrorMessage(vorlane::Reason reason, bool failed) {
    qDebug().noquote() << logFormat().arg(QStringLiteral("call Error reason %1").arg(static_cast<int>(reason)));
    const QString error = reasonText(reason, failed);
    // Both values go into a single arg call, so a percent sign in the translated text is not taken
    // for a marker. The address tells apart the models of several calls in the log.
    if (!error.isEmpty())
        qInfo().noquote() << logFormat().arg(QStringLiteral("Call terminated with error (%1): %2")
                                                 .arg(error, QString::asprintf("%p", static_cast<void *>(this))));
    // Sent even when empty, so a receiver can clear a message it showed earlier.
    emit errorMessageChanged(error);
}

// A listed reason gives its text whether or not the call failed: Busy yields the busy text after
// End as well as after Error. The flag matters only for reasons that reach the default branch.
QString CallModel::reasonText(vorlane::Reason reason, bool failed) {
    switch (reason) {
    case vorlane::Reason::NoResponse:
        // The keys are looked up in the translations of CallModel. Without a loaded translation tr
        // returns the key itself, so a changed key has to be changed in the translation files too.
        return tr("call_error_no_response_toast");
    case vorlane::Reason::Forbidden:
        return tr("call_error_forbidden_resource_toast");
    case vorlane::Reason::Declined:
        return tr("call_error_user_declined_toast");
    case vorlane::Reason::NotFound:
        return tr("call_error_user_not_found_toast");
    case vorlane::Reason::NotAnswered:
        return tr("call_error_not_answered_toast");
    case vorlane::Reason::Busy:
        return tr("call_error_user_busy_toast");
    case vorlane::Reason::IOError:
        return tr("call_error_io_error_toast");
    case vorlane::Reason::DoNotDisturb:
        return tr("call_error_do_not_disturb_toast");
    case vorlane::Reason::NotAcceptable:
        return tr("call_error_incompatible_media_params_toast");
    case vorlane::Reason::TemporarilyUnavailable:
        return tr("call_error_temporarily_unavailable_toast");
    case vorlane::Reason::ServerTimeout:
        return tr("call_error_server_timeout_toast");
    case vorlane::Reason::AddressIncomplete:
        return tr("call_error_address_incomplete_toast");
    default:
        // A call that failed always says so, whatever its reason.
        return failed ? tr("call_error_failed_toast") : QString();
    }
}

// ---- callbacks that play or log before they are re-emitted ----

void CallModel::onDtmfReceived(const std::shared_ptr<vorlane::Call> &call, int dtmf) {
    // The call's own core is the library core; a call without one falls back to the application's.
    auto core = call ? call->getCore() : nullptr;
    // The application's core is asked for only when the call gave none, and the model that holds
    // it may itself be missing.
    if (auto coreModel = CoreModel::getInstance(); !core && coreModel)
        core = coreModel->getCore();
    // With no core from either source the tone is skipped, but the signal below is still sent. The
    // cast turns a character code into the digit to play, for example 53 into '5'.
    if (core)
        core->playDtmf(static_cast<char>(dtmf), kReceivedDtmfMs);
    emit dtmfReceived(call, dtmf);
}

void CallModel::onAudioDeviceChanged(const std::shared_ptr<vorlane::Call> &call,
                                     const std::shared_ptr<vorlane::AudioDevice> &audioDevice) {
    qInfo().noquote() << logFormat().arg(QStringLiteral("audio device changed"));
    emit audioDeviceChanged(call, audioDevice);
}

// ---- callbacks re-emitted as they come ----

void CallModel::onGoclearAckSent(const std::shared_ptr<vorlane::Call> &call) {
    emit goclearAckSent(call);
}
void CallModel::onEncryptionChanged(const std::shared_ptr<vorlane::Call> &call, bool on,
                                    const std::string &authenticationToken) {
    emit encryptionChanged(call, on, authenticationToken);
}
void CallModel::onAuthenticationTokenVerified(const std::shared_ptr<vorlane::Call> &call, bool verified) {
    emit authenticationTokenVerified(call, verified);
}
// The key goes into the signal and is not logged; keep it that way, since log files are often
// passed around.
void CallModel::onSendMasterKeyChanged(const std::shared_ptr<vorlane::Call> &call, const std::string &sendMasterKey) {
    emit sendMasterKeyChanged(call, sendMasterKey);
}
void CallModel::onReceiveMasterKeyChanged(const std::shared_ptr<vorlane::Call> &call,
                                          const std::string &receiveMasterKey) {
    emit receiveMasterKeyChanged(call, receiveMasterKey);
}
void CallModel::onInfoMessageReceived(const std::shared_ptr<vorlane::Call> &call,
                                      const std::shared_ptr<const vorlane::InfoMessage> &message) {
    emit infoMessageReceived(call, message);
}
void CallModel::onStatsUpdated(const std::shared_ptr<vorlane::Call> &call,
                               const std::shared_ptr<const vorlane::CallStats> &stats) {
    emit statsUpdated(call, stats);
}
// Does not go through onStateChanged, so a transfer that ends or fails leaves this call's timer
// and error text alone.
void CallModel::onTransferStateChanged(const std::shared_ptr<vorlane::Call> &call, vorlane::Call::State state) {
    emit transferStateChanged(call, state);
}
void CallModel::onAckProcessing(const std::shared_ptr<vorlane::Call> &call,
                                const std::shared_ptr<vorlane::Headers> &ack, bool isReceived) {
    emit ackProcessing(call, ack, isReceived);
}
void CallModel::onTmmbrReceived(const std::shared_ptr<vorlane::Call> &call, int streamIndex, int tmmbr) {
    emit tmmbrReceived(call, streamIndex, tmmbr);
}
void CallModel::onSnapshotTaken(const std::shared_ptr<vorlane::Call> &call, const std::string &filePath) {
    emit snapshotTaken(call, filePath);
}
void CallModel::onNextVideoFrameDecoded(const std::shared_ptr<vorlane::Call> &call) {
    emit nextVideoFrameDecoded(call);
}
void CallModel::onCameraNotWorking(const std::shared_ptr<vorlane::Call> &call, const std::string &cameraName) {
    emit cameraNotWorking(call, cameraName);
}
void CallModel::onVideoDisplayErrorOccurred(const std::shared_ptr<vorlane::Call> &call, int errorCode) {
    emit videoDisplayErrorOccurred(call, errorCode);
}
// Concerns the peer's recording and therefore leaves recordingChanged, the signal for this side,
// untouched.
void CallModel::onRemoteRecording(const std::shared_ptr<vorlane::Call> &call, bool recording) {
    emit remoteRecording(call, recording);
}
// The library's string is converted to a QString for both the log and the signal. The signal
// leaves out the call, so a receiver has to know it from the model it connected to.
void CallModel::onRecordingFailed(const std::shared_ptr<vorlane::Call> &, const std::string &reason) {
    qWarning().noquote() << logFormat().arg(QStringLiteral("recording stopped: %1").arg(Utils::fromCoreString(reason)));
    emit recordingFailed(Utils::fromCoreString(reason));
}
// Passes the wish on without answering; a receiver has to call accept for the call to be taken.
void CallModel::onHeadsetAnswerCallRequested(const std::shared_ptr<vorlane::Call> &) {
    emit headsetAnswerCallRequested();
}
void CallModel::onHeadsetEndCallRequested(const std::shared_ptr<vorlane::Call> &) {
    emit headsetEndCallRequested();
}
void CallModel::onHeadsetHoldCallRequested(const std::shared_ptr<vorlane::Call> &) {
    emit headsetHoldCallRequested();
}
// The flag is passed on as it came and the microphone is not muted here; that takes a call to
// setMicrophoneMuted by the receiver.
void CallModel::onHeadsetMicrophoneMuteToggled(const std::shared_ptr<vorlane::Call> &, bool mute) {
    emit headsetMicrophoneMuteToggled(mute);
}
void CallModel::onHeadsetRejectCallRequested(const std::shared_ptr<vorlane::Call> &) {
    emit headsetRejectCallRequested();
}
// Hold and resume arrive as two separate requests, not as one toggle, so a receiver needs no
// record of the current state to tell which is meant.
void CallModel::onHeadsetResumeCallRequested(const std::shared_ptr<vorlane::Call> &) {
    emit headsetResumeCallRequested();
}
