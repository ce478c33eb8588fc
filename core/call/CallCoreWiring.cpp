// Wiring of CallCore to its CallModel: requests to the library thread, reports back to the UI thread.
#include "core/call/CallCore.hpp"

#include <QDebug>
#include <QFileInfo>
#include <QMetaEnum>
#include <QQuickWindow>
#include <cmath>

#include "core/call/CallGui.hpp"
#include "core/call/CallList.hpp"
#include "core/conference/ConferenceCore.hpp"
#include "core/videoSource/VideoSourceDescriptorCore.hpp"
#include "core/videoSource/VideoSourceDescriptorGui.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/call/CallModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/AudioDevice.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/CallStats.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/VideoSourceDescriptor.hpp>

// Binds this object to its model in both directions. UI signals become calls posted to the library
// thread, and model signals are read there and then posted back as plain values to be stored and
// signalled on the UI thread. The connection made here is shared by the handlers below, so it has
// to exist before the first installer runs, as each one copies it. Headset events take the same
// path as the UI, because they emit the request signals that the first installer connects. With a
// null pointer or without a model, nothing is connected.
void CallCore::setSelf(const QSharedPointer<CallCore> &me) {
    if (!me || !m_callModel)
        return;
    m_callModelConnection = SafeConnection<CallCore, CallModel>::create(me, m_callModel);
    installRequestHandlers();
    installUpdateHandlers();
    installHeadsetHandlers();
    installDeviceNotices();
    followConferencePresence();
    if (m_lookupRemoteFriend)
        findRemoteFriend(me);
}

// A request posts one call of the model to the library thread.
#define CALL_REQUEST(Signal, Type, call)                                                                               \
    link->connectCoreSignal(&CallCore::Signal, [link, model](Type value) {                                             \
        link->runOnModelSide([model, value]() { model->call(value); });                                                \
    })
// Form for signals that carry no value. Both macros expand to code that uses locals named link and
// model, so they work only where those two are in scope.
#define CALL_REQUEST0(Signal, call)                                                                                    \
    link->connectCoreSignal(&CallCore::Signal, [link, model]() { link->runOnModelSide([model]() { model->call(); }); })

// Each handler here changes the model only, not the members of this object. A new value reaches
// the members when the model reports it through installUpdateHandlers, so a request that has no
// effect leaves the displayed state as it was.
void CallCore::installRequestHandlers() {
    auto link = m_callModelConnection;
    CallModel *model = m_callModel.get();
    CALL_REQUEST(lSetMicrophoneMuted, bool, setMicrophoneMuted);
    CALL_REQUEST(lSetSpeakerMuted, bool, setSpeakerMuted);
    CALL_REQUEST(lSetCameraEnabled, bool, setCameraEnabled);
    CALL_REQUEST0(lStartRecording, startRecording);
    CALL_REQUEST0(lStopRecording, stopRecording);
    CALL_REQUEST(lCheckAuthenticationTokenSelected, QString, checkAuthenticationToken);
    CALL_REQUEST0(lSkipZrtpAuthentication, skipZrtpAuthentication);
    CALL_REQUEST(lSetPaused, bool, setPaused);
    // The address is interpreted inside the posted task because ToolModel is used on the library
    // side. Text that gives no address ends the request silently, with no report back to the UI.
    link->connectCoreSignal(&CallCore::lTransferCall, [link, model](QString address) {
        link->runOnModelSide([model, address]() {
            if (auto target = ToolModel::interpretUrl(address))
                model->transferTo(target);
        });
    });
    // Unlike the transfer above, the target has to be a call that already exists: the uri is
    // looked up among the current calls, and without a match nothing is transferred.
    link->connectCoreSignal(&CallCore::lTransferCallToAnother, [link, model](QString uri) {
        link->runOnModelSide([model, uri]() {
            if (auto other = ToolModel::getCallByRemoteAddress(uri))
                model->transferToAnother(other);
        });
    });
    // The id is resolved when the task runs, not when the user picks it, so a device that has gone
    // by then is simply not found. The Record capability keeps a playback device from being set as
    // input; the output handler below filters on Play in the same way.
    link->connectCoreSignal(&CallCore::lSetInputAudioDevice, [link, model](QString id) {
        link->runOnModelSide([model, id]() {
            if (auto device = ToolModel::findAudioDevice(id, vorlane::AudioDevice::Capabilities::Record))
                model->setInputAudioDevice(device);
        });
    });
    link->connectCoreSignal(&CallCore::lSetOutputAudioDevice, [link, model](QString id) {
        link->runOnModelSide([model, id]() {
            if (auto device = ToolModel::findAudioDevice(id, vorlane::AudioDevice::Capabilities::Play))
                model->setOutputAudioDevice(device);
        });
    });
    CALL_REQUEST(lAccept, bool, accept);
    CALL_REQUEST0(lDecline, decline);
    CALL_REQUEST0(lTerminate, terminate);
    CALL_REQUEST0(lTerminateAllCalls, terminateAllCalls);
    CALL_REQUEST(lSetConferenceVideoLayout, VorlaneEnums::ConferenceLayout, changeConferenceVideoLayout);
    // The handle is resolved before the task is posted, so the library thread gets the source
    // model and does not touch the GUI object.
    link->connectCoreSignal(&CallCore::lSetVideoSourceDescriptor, [link, model](VideoSourceDescriptorGui *gui) {
        // A null handle has no source to apply.
        auto source = gui && gui->getCore() ? gui->getCore()->getModel() : nullptr;
        if (!source)
            return;
        link->runOnModelSide([model, source]() { model->setVideoSourceDescriptorModel(source); });
    });
    CALL_REQUEST(lSendDtmf, QString, sendDtmf);
}

#undef CALL_REQUEST
#undef CALL_REQUEST0

// A report stored on the UI thread when it differs, with its change signal.
#define CALL_FOLLOW(Signal, Type, member, ...)                                                                         \
    link->connectModelSignal(&CallModel::Signal, [this, link](Type value) {                                            \
        link->runOnCoreSide([this, value]() {                                                                          \
            if (member == value)                                                                                       \
                return;                                                                                                \
            member = value;                                                                                            \
            __VA_ARGS__;                                                                                               \
        });                                                                                                            \
    })

// Tells a device the user picked from one the call was moved to. Each pick adds its id to
// m_chosenAudioDevices, and a matching report takes one entry out again. For example, picking "A"
// leaves the list as [A]; the first report of "A" removes it and shows nothing, while a second
// report of "A" finds no entry and raises the notice. These handlers come in addition to those in
// installRequestHandlers, which pass the same signals to the model.
void CallCore::installDeviceNotices() {
    auto link = m_callModelConnection;
    // A device the user chooses ends the notice of one the call was moved to.
    for (const auto request : {&CallCore::lSetInputAudioDevice, &CallCore::lSetOutputAudioDevice})
        link->connectCoreSignal(request, [this](QString id) {
            // The id has to be recorded for the coming report to count as the user's choice;
            // without it the notice would name the very device just picked.
            m_chosenAudioDevices << id;
            setMovedAudioDevice(QString());
        });
    link->connectModelSignal(
        &CallModel::audioDeviceChanged,
        [this, link](const std::shared_ptr<vorlane::Call> &, const std::shared_ptr<vorlane::AudioDevice> &device) {
            // Id and name are copied out as strings here, so the UI task does not hold the
            // library's device object. A null device gives two empty strings, which the check
            // below drops without a notice.
            const QString id = device ? Utils::fromCoreString(device->getId()) : QString();
            const QString name = device ? Utils::fromCoreString(device->getDeviceName()) : QString();
            link->runOnCoreSide([this, id, name]() {
                // removeOne takes out one occurrence and tells whether it found any, so this test
                // also uses up the entry. Moving it behind another condition could leave entries
                // that hide later notices.
                if (m_chosenAudioDevices.removeOne(id) || id.isEmpty())
                    return;
                // The call window shows it until the user closes it or chooses a device.
                setMovedAudioDevice(name.isEmpty() ? id : name);
            });
        });
}

// Handlers here start on the library side. Whatever must be asked of the model or the call is read
// there first, and the posted task then works with captured copies. Simple values go through
// CALL_FOLLOW, which ignores a repeated value; the others go through a setter or a method of their
// own.
void CallCore::installUpdateHandlers() {
    auto link = m_callModelConnection;
    CALL_FOLLOW(microphoneMutedChanged, bool, m_microphoneMuted, emit microphoneMutedChanged());
    link->connectModelSignal(&CallModel::remoteVideoEnabledChanged, [this, link](bool enabled) {
        link->runOnCoreSide([this, enabled]() { setRemoteVideoEnabled(enabled); });
    });
    CALL_FOLLOW(speakerMutedChanged, bool, m_speakerMuted, emit speakerMutedChanged());
    link->connectModelSignal(&CallModel::recordingFailed, [this, link](const QString &reason) {
        // The path is read on the library side, before the hop, because the UI task should not
        // query the model.
        const QString recordFile = Utils::fromCoreString(m_callModel->getRecordFile());
        link->runOnCoreSide([this, reason, recordFile]() {
            setRecording(false);
            showRecordingFailedNotice(reason, recordFile);
        });
    });
    // Only the end of a recording brings up a notice; a start just updates the flag.
    link->connectModelSignal(&CallModel::recordingChanged,
                             [this, link](const std::shared_ptr<vorlane::Call> &, bool recording) {
                                 const QString recordFile = Utils::fromCoreString(m_callModel->getRecordFile());
                                 link->runOnCoreSide([this, recording, recordFile]() {
                                     // The old flag has to be taken before setRecording replaces
                                     // it, since showRecordingNotice uses it to tell a recording
                                     // that ran from one that did not.
                                     const bool wasRecording = m_recording;
                                     setRecording(recording);
                                     if (!recording)
                                         showRecordingNotice(wasRecording, recordFile);
                                 });
                             });
    // Here the mismatch flag is simply the opposite of the result: verified true gives mismatch
    // false, and the other way round. onEncryptionReported sets the same flag from the model's
    // cache mismatch value instead.
    link->connectModelSignal(&CallModel::authenticationTokenVerified,
                             [this, link](const std::shared_ptr<vorlane::Call> &, bool verified) {
                                 link->runOnCoreSide([this, verified]() {
                                     setTokenVerified(verified);
                                     setIsMismatch(!verified);
                                     // Sent for every report, even when the result is the same as
                                     // before, and after both setters, so that a listener reads
                                     // the new flags.
                                     emit tokenVerified();
                                 });
                             });
    // Two separate facts are carried over: whether the remote side records, and whether the
    // conference itself does. The second is false when the call has no conference. m_conference is
    // tested inside the task because it is replaced on the UI thread.
    link->connectModelSignal(&CallModel::remoteRecording,
                             [this, link](const std::shared_ptr<vorlane::Call> &call, bool recording) {
                                 const auto conference = call ? call->getConference() : nullptr;
                                 const bool conferenceRecords = conference && conference->isRecording();
                                 link->runOnCoreSide([this, recording, conferenceRecords]() {
                                     if (m_conference)
                                         m_conference->setIsRecording(conferenceRecords);
                                     setRemoteRecording(recording);
                                 });
                             });
    // The trailing macro arguments are a list of statements, in which value is the reported value.
    // They run after the equality test, so a repeated report is neither logged nor signalled.
    CALL_FOLLOW(localVideoEnabledChanged, bool, m_localVideoEnabled, qDebug() << "LocalVideoEnabled: " << value;
                emit localVideoEnabledChanged());
    CALL_FOLLOW(cameraEnabledChanged, bool, m_cameraEnabled, qDebug() << "CameraEnabled: " << value;
                emit cameraEnabledChanged());
    // A call counts as started once its duration is above zero: a change to 0 clears the flag and
    // a change to 1 sets it. A repeated duration returns before that, so the flag is touched here
    // only when the number changes.
    link->connectModelSignal(&CallModel::durationChanged, [this, link](int duration) {
        link->runOnCoreSide([this, duration]() {
            if (m_duration == duration)
                return;
            m_duration = duration;
            setIsStarted(duration > 0);
            emit durationChanged(duration);
        });
    });
    link->connectModelSignal(&CallModel::qualityUpdated, [this, link](float quality) {
        link->runOnCoreSide([this, quality]() {
            // NaN counts as a change every time. A stored 4.0 followed by 4.0 returns early, but
            // NaN after NaN is stored and signalled again.
            if (!std::isnan(quality) && !std::isnan(m_quality) && m_quality == quality)
                return;
            m_quality = quality;
            emit qualityChanged(quality);
        });
    });
    link->connectModelSignal(&CallModel::incomingMediaMissingUpdated, [this, link](bool missing) {
        link->runOnCoreSide([this, missing]() { setIncomingMediaMissing(missing); });
    });
    link->connectModelSignal(&CallModel::microphoneVolumeChanged, [this, link](float volume) {
        link->runOnCoreSide([this, volume]() { setMicrophoneVolume(volume); });
    });
    CALL_FOLLOW(errorMessageChanged, QString, m_lastErrorMessage, emit lastErrorMessageChanged());
    // There is no hop to the UI thread here, because onStateReported has to query the call first
    // and posts its own tasks. The encryption, conference and statistics reports below are handed
    // over in the same way.
    link->connectModelSignal(&CallModel::stateChanged,
                             [this](const std::shared_ptr<vorlane::Call> &call, vorlane::CallState state,
                                    const std::string &) { onStateReported(call, state); });
    // The conversion goes through int, so it is right only as long as both enums number their
    // values alike. The same holds for the call state and media encryption casts in this file.
    link->connectModelSignal(&CallModel::statusChanged, [this, link](vorlane::CallStatus status) {
        link->runOnCoreSide([this, status]() { setStatus(VorlaneEnums::CallStatus(int(status))); });
    });
    // The state of a transfer is kept apart from the state of the call itself, which goes through
    // onStateReported.
    link->connectModelSignal(&CallModel::transferStateChanged,
                             [this, link](const std::shared_ptr<vorlane::Call> &, vorlane::CallState state) {
                                 const auto value = VorlaneEnums::CallState(int(state));
                                 link->runOnCoreSide([this, value]() {
                                     if (m_transferState == value)
                                         return;
                                     m_transferState = value;
                                     emit transferStateChanged();
                                 });
                             });
    link->connectModelSignal(
        &CallModel::encryptionChanged,
        [this](const std::shared_ptr<vorlane::Call> &call, bool, const std::string &) { onEncryptionReported(call); });
    link->connectModelSignal(
        &CallModel::conferenceChanged,
        [this](const std::shared_ptr<vorlane::Conference> &conference) { onConferenceReported(conference); });
    link->connectModelSignal(&CallModel::conferenceVideoLayoutChanged,
                             [this, link](VorlaneEnums::ConferenceLayout layout) {
                                 link->runOnCoreSide([this, layout]() { setConferenceVideoLayout(layout); });
                             });
    // The signal carries no value, so the source is fetched from the call. The descriptor is built
    // from a clone rather than from the call's own object; without a call or a source, create is
    // given null.
    link->connectModelSignal(&CallModel::videoDescriptorChanged, [this, link]() {
        const auto call = m_callModel->getLibraryObject();
        const auto source = call ? call->getVideoSource() : nullptr;
        auto descriptor = VideoSourceDescriptorCore::create(source ? source->clone() : nullptr);
        link->runOnCoreSide([this, descriptor]() {
            if (m_videoSourceDescriptor == descriptor)
                return;
            m_videoSourceDescriptor = descriptor;
            emit videoSourceDescriptorChanged();
        });
    });
    link->connectModelSignal(&CallModel::statsUpdated, [this](const std::shared_ptr<vorlane::Call> &call,
                                                              const std::shared_ptr<const vorlane::CallStats> &stats) {
        onStatsReported(call, stats);
    });
}

#undef CALL_FOLLOW

// Runs on the library side and reads the call there. It then posts up to three tasks: the mute
// flags when the call is connected, the values derived from the state, and last the state itself.
void CallCore::onStateReported(const std::shared_ptr<vorlane::Call> &call, vorlane::CallState state) {
    auto link = m_callModelConnection;
    const auto conference = call ? call->getConference() : nullptr;
    const bool isConference = conference != nullptr;
    // Empty when the call has no conference.
    const QString subject = conference ? Utils::fromCoreString(conference->getSubject()) : QString();
    const auto value = VorlaneEnums::CallState(int(state));
    // The mute flags otherwise follow their own change reports. Reading them from the call on
    // Connected brings the UI in line even if the call began with a value that was not reported as
    // a change.
    if (value == VorlaneEnums::CallState::Connected && call) {
        const bool microphoneMuted = call->getMicrophoneMuted();
        const bool speakerMuted = call->getSpeakerMuted();
        link->runOnCoreSide([this, microphoneMuted, speakerMuted]() {
            if (m_microphoneMuted != microphoneMuted) {
                m_microphoneMuted = microphoneMuted;
                emit microphoneMutedChanged();
            }
            if (m_speakerMuted != speakerMuted) {
                m_speakerMuted = speakerMuted;
                emit speakerMutedChanged();
            }
        });
    }
    link->runOnCoreSide([this, value, subject, isConference]() {
        qDebug().noquote() << logFormat().arg(QStringLiteral("::onStateChanged"))
                           << QMetaEnum::fromType<VorlaneEnums::CallState>().valueToKey(int(value));
        // Recording is offered only while streams run, so a move from StreamsRunning to any other
        // state withdraws it.
        setRecordable(value == VorlaneEnums::CallState::StreamsRunning);
        setPausedFlag(pausedIn(value));
        if (m_conference)
            m_conference->setSubject(subject);
        setIsConference(isConference);
    });
    // Posted after the task that sets the recordable, paused and conference flags, so that the
    // state change follows the values that belong to it. Keep it last.
    link->runOnCoreSide([this, value]() { setState(value); });
}

// Collects everything about the call's security on the library side and delivers it in one task,
// so that the tokens, the flags and the encryption kind change together on the UI thread. A
// missing call or missing current parameters count as no encryption.
void CallCore::onEncryptionReported(const std::shared_ptr<vorlane::Call> &call) {
    auto link = m_callModelConnection;
    const auto current = call ? call->getCurrentParams() : nullptr;
    const auto encryption = current ? VorlaneEnums::MediaEncryption(int(current->getMediaEncryption()))
                                    : VorlaneEnums::MediaEncryption::None;
    const bool verified = m_callModel->getAuthenticationTokenVerified();
    const bool mismatch = m_callModel->getZrtpCacheMismatchFlag();
    const QString localToken = Utils::fromCoreString(m_callModel->getLocalAuthenticationToken());
    const QStringList remoteTokens = m_callModel->getRemoteAuthenticationTokens();
    link->runOnCoreSide([this, encryption, verified, mismatch, localToken, remoteTokens]() {
        setLocalToken(localToken);
        setRemoteTokens(remoteTokens);
        setIsMismatch(mismatch);
        setTokenVerified(verified);
        // The comparison comes after the four setters, so a listener of securityUpdated finds the
        // new tokens and flags. If only those changed, this signal is not sent.
        if (m_encryption != encryption) {
            m_encryption = encryption;
            emit securityUpdated();
        }
    });
    // These are the call's parameters from getParams, whereas the encryption above was read from
    // its current ones. The algorithm details come out of the audio statistics, so without them
    // nothing is posted here, and onStatsReported fills them in later.
    const auto params = call ? call->getParams() : nullptr;
    const auto audioStats = call ? call->getAudioStats() : nullptr;
    if (params && params->getMediaEncryption() == vorlane::MediaEncryption::ZRTP && audioStats) {
        const ZrtpStats zrtp = zrtpStatsOf(audioStats);
        link->runOnCoreSide([this, zrtp]() { setZrtpStats(zrtp); });
    }
}

// Handles joining and leaving alike. A null conference skips the video and security steps and ends
// in setConference with null.
void CallCore::onConferenceReported(const std::shared_ptr<vorlane::Conference> &conference) {
    auto link = m_callModelConnection;
    // Joining a conference turns video on in the model if it was off. This can call the model
    // directly because the method already runs on the library side.
    if (conference && !m_callModel->getVideoEnabled())
        m_callModel->enableVideo(true);
    // Created on the library side, where the conference may be queried, and then handed to the UI
    // task as a shared pointer that keeps it alive until the task has run.
    QSharedPointer<ConferenceCore> conferenceCore = conference ? ConferenceCore::create(conference) : nullptr;
    if (conference) {
        const auto params = conference->getCurrentParams();
        // Only EndToEnd is passed on as such; any other level, and missing parameters too, becomes
        // PointToPoint. The log line below prints the level as reported, or says that there are no
        // parameters.
        const auto level = params && params->getSecurityLevel() == vorlane::ConferenceSecurityLevel::EndToEnd
                               ? VorlaneEnums::ConferenceSecurityLevel::EndToEnd
                               : VorlaneEnums::ConferenceSecurityLevel::PointToPoint;
        qInfo().noquote() << logFormat().arg(QStringLiteral("Conference changed %1, security level is")
                                                 .arg(QString::asprintf("%p", static_cast<void *>(conference.get()))))
                          << (params ? VorlaneEnums::securityLevelToString(
                                           VorlaneEnums::ConferenceSecurityLevel(int(params->getSecurityLevel())))
                                     : QStringLiteral("no conference params"));
        link->runOnCoreSide([this, level]() {
            if (m_conferenceSecurityLevel == level)
                return;
            m_conferenceSecurityLevel = level;
            emit conferenceSecurityLevelChanged();
        });
    }
    // The conference is stored before the list is told to update, and the update is requested only
    // for a conference that exists, not when one ends.
    link->runOnCoreSide([this, conferenceCore]() {
        setConference(conferenceCore);
        if (conferenceCore)
            if (auto list = CallList::getApplicationList())
                list->updateHaveNonAdminMeeting();
    });
}

// The stats argument only selects the branch; the figures are read from the call itself. The texts
// are put together on the library side, and the UI thread only stores them. Stream types other
// than audio and video are ignored.
void CallCore::onStatsReported(const std::shared_ptr<vorlane::Call> &call,
                               const std::shared_ptr<const vorlane::CallStats> &stats) {
    if (!call || !stats)
        return;
    auto link = m_callModelConnection;
    const auto current = call->getCurrentParams();
    if (stats->getType() == vorlane::StreamType::Audio) {
        // Without current parameters the payload type is passed as null, so audioStatsTexts has to
        // cope with that. The video branch likewise passes on current parameters that may be null.
        const AudioStats texts =
            audioStatsTexts(current ? current->getUsedAudioPayloadType() : nullptr, call->getAudioStats());
        link->runOnCoreSide([this, texts]() { setAudioStats(texts); });
        // The ZRTP algorithms arrive with the first audio statistics, after the encryption report.
        const auto params = call->getParams();
        if (params && params->getMediaEncryption() == vorlane::MediaEncryption::ZRTP && call->getAudioStats()) {
            const ZrtpStats zrtp = zrtpStatsOf(call->getAudioStats());
            link->runOnCoreSide([this, zrtp]() { setZrtpStats(zrtp); });
        }
    } else if (stats->getType() == vorlane::StreamType::Video) {
        const VideoStats texts = videoStatsTexts(current, call->getVideoStats());
        link->runOnCoreSide([this, texts]() { setVideoStats(texts); });
    }
}

// Called on the UI thread once a recording has ended. All three conditions must hold for the saved
// message: if the flag was set and a path is known but no file exists there, the failure message
// appears instead.
void CallCore::showRecordingNotice(bool wasRecording, const QString &recordFile) {
    QQuickWindow *window = Utils::getOrCreateCallsWindow(nullptr);
    // Only a recording that ran and left its file is reported as saved.
    if (wasRecording && !recordFile.isEmpty() && QFileInfo::exists(recordFile))
        Utils::showInformationPopup(tr("call_record_end_message"),
                                    tr("call_record_saved_in_file_message").arg(recordFile), true, window);
    else
        Utils::showInformationPopup(tr("info_popup_error_title"), tr("call_record_failed_message"), false, window);
}

// Both texts are escaped before they go into the message, so a reason such as "a<b" is inserted as
// "a&lt;b" and is not taken for markup. Passing both to one arg call also matters: a "%2" inside
// the reason is then left alone, while chained calls would replace it with the path.
void CallCore::showRecordingFailedNotice(const QString &reason, const QString &recordFile) {
    QQuickWindow *window = Utils::getOrCreateCallsWindow(nullptr);
    Utils::showLastingInformationPopup(
        tr("call_record_stopped_title"),
        tr("call_record_stopped_message").arg(reason.toHtmlEscaped(), recordFile.toHtmlEscaped()), false, window);
}

// Headset buttons emit the same request signals as the UI, so both share the handlers from
// installRequestHandlers. Answer and reject look for the first incoming call in the application
// list, which may be another call than this one; end, hold, resume and mute act on this call.
void CallCore::installHeadsetHandlers() {
    auto link = m_callModelConnection;
    link->connectModelSignal(&CallModel::headsetAnswerCallRequested, [link]() {
        link->runOnCoreSide([]() {
            auto list = CallList::getApplicationList();
            auto incoming = list ? list->getFirstIncomingCall() : nullptr;
            if (!incoming)
                return;
            // The list may hold no incoming call by the time the task runs, hence the return
            // above. The window is opened before the accept request goes out.
            CallGui::openCallsWindow(incoming);
            emit incoming->lAccept(false);
        });
    });
    link->connectModelSignal(&CallModel::headsetEndCallRequested, [this, link]() {
        link->runOnCoreSide([this]() {
            // The property is set before the request, so the window already has it when the call
            // ends. Without a window the call is still terminated.
            if (QQuickWindow *window = Utils::getOrCreateCallsWindow(nullptr))
                window->setProperty("callTerminatedByUser", true);
            emit lTerminate();
        });
    });
    link->connectModelSignal(&CallModel::headsetHoldCallRequested,
                             [this, link]() { link->runOnCoreSide([this]() { emit lSetPaused(true); }); });
    // Only asks for the change. m_microphoneMuted follows when the model reports
    // microphoneMutedChanged.
    link->connectModelSignal(&CallModel::headsetMicrophoneMuteToggled, [this, link](bool mute) {
        link->runOnCoreSide([this, mute]() { emit lSetMicrophoneMuted(mute); });
    });
    // Does nothing when there is no list or no incoming call; this call is not declined in its
    // place.
    link->connectModelSignal(&CallModel::headsetRejectCallRequested, [link]() {
        link->runOnCoreSide([]() {
            auto list = CallList::getApplicationList();
            if (auto incoming = list ? list->getFirstIncomingCall() : nullptr)
                emit incoming->lDecline();
        });
    });
    // Counterpart of the hold handler: both use lSetPaused, with true to hold and false to resume.
    link->connectModelSignal(&CallModel::headsetResumeCallRequested,
                             [this, link]() { link->runOnCoreSide([this]() { emit lSetPaused(false); }); });
}
