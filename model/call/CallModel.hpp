/*
 * Ties one library call to Qt: the library reports events through the protected listener
 * overrides, and these pass them on as signals. The state callback does more than pass on: when
 * streams run it takes over the conference, starts the duration timer, and works out the video
 * signals and the layout; when the call ends or fails it stops the timer and sends the error text.
 * The stored conference and layout are shared between these steps and are what new values are
 * compared with, so their change signals mark real changes. The conference has to be stored before
 * the layout is worked out, because the layout depends on it.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include <vorlane/Call.hpp>

namespace vorlane {
// Forward declarations are enough here because these types appear only behind shared_ptr or as
// references in declarations. A source file that calls their members has to include the full
// headers, as CallModelListener.cpp does for CallParams and Conference.
class Address;
class AudioDevice;
class CallParams;
class CallStats;
class Conference;
class Headers;
class InfoMessage;
class VideoSourceDescriptor;
} // namespace vorlane
class QTimer;
class VideoSourceDescriptorModel;

// Library-thread side of one call: performs what the call object asks of the library call and
// re-emits the call's listener callbacks as signals.
class CallModel : public ::Listener<vorlane::Call, vorlane::CallListener>,
                  public vorlane::CallListener,
                  public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CallModel)
public:
    explicit CallModel(const std::shared_ptr<vorlane::Call> &call);
    ~CallModel() override;

    // Answering, refusing, ending.
    void accept(bool withVideo);
    // Static, so it reads the call from its argument and not from a model; the caller gets the
    // parameters back and has to use them, hence nodiscard.
    [[nodiscard]] static std::shared_ptr<vorlane::CallParams>
    prepareAcceptParams(const std::shared_ptr<vorlane::Call> &call, bool withVideo);
    static void activateLocalVideo(const std::shared_ptr<vorlane::CallParams> &params, bool enable);
    void decline();
    void terminate();
    void terminateAllCalls();

    void setPaused(bool paused);
    void transferTo(const std::shared_ptr<vorlane::Address> &address);
    void transferToAnother(const std::shared_ptr<vorlane::Call> &call);

    void setMicrophoneMuted(bool muted);
    void setSpeakerMuted(bool muted);
    void setCameraEnabled(bool enabled);
    void enableVideo(bool enabled);
    void changeConferenceVideoLayout(VorlaneEnums::ConferenceLayout layout);
    void setInputAudioDevice(const std::shared_ptr<vorlane::AudioDevice> &device);
    void setOutputAudioDevice(const std::shared_ptr<vorlane::AudioDevice> &device);

    void startRecording();
    void stopRecording();
    [[nodiscard]] std::string getRecordFile() const;

    void sendDtmf(const QString &dtmf);

    void checkAuthenticationToken(const QString &token);
    void skipZrtpAuthentication();
    [[nodiscard]] bool getAuthenticationTokenVerified() const;
    [[nodiscard]] std::string getLocalAuthenticationToken() const;
    [[nodiscard]] QStringList getRemoteAuthenticationTokens() const;
    [[nodiscard]] bool getZrtpCacheMismatchFlag() const;

    void setVideoSourceDescriptorModel(const std::shared_ptr<VideoSourceDescriptorModel> &model);
    void setVideoSourceDescriptor(const std::shared_ptr<vorlane::VideoSourceDescriptor> &descriptor);

    [[nodiscard]] std::shared_ptr<vorlane::Conference> getConference() const;
    [[nodiscard]] std::shared_ptr<const vorlane::Address> getRemoteAddress() const;
    [[nodiscard]] bool getVideoEnabled() const;

    // State handling (CallModelListener.cpp).
    void setConference(const std::shared_ptr<vorlane::Conference> &conference);
    // Works out the layout from the parameters of the call and from m_conference, and emits
    // conferenceVideoLayoutChanged when the result differs from the stored one. Call it on the
    // library thread, and after setConference, or it decides on the previous conference.
    void updateConferenceVideoLayout();
    // Turns the reason into text through reasonText and emits errorMessageChanged even when that
    // text is empty. With failed set, a reason that has no text of its own still yields a message.
    void updateErrorMessage(vorlane::Reason reason, bool failed);
    // The text that names why a call ended; "Call failed" for a failure without a text of its own, empty for a call
    // that ended as usual.
    [[nodiscard]] static QString reasonText(vorlane::Reason reason, bool failed);

    // How often a running call reads its duration and quality again: once a second by default. Tests poll faster; a
    // call made later takes the new interval.
    static void setDurationInterval(int ms);
    // Static like its setter: the interval belongs to the class and not to a single call.
    [[nodiscard]] static int durationInterval();

    // The level shown for a record volume in dB: silence up to -20, full scale from 0, linear between.
    [[nodiscard]] static float microphoneLevel(float volumeDb);

    // Virtual but not marked override, unlike the callbacks further down, so the compiler does not
    // check this signature against a base class. The call is taken by value, which keeps it alive
    // while the method runs.
    virtual void onStatusChanged(std::shared_ptr<vorlane::Call> call, vorlane::Call::Status status);
    virtual void onDirChanged(std::shared_ptr<vorlane::Call> call, vorlane::Call::Dir dir);

signals:
    // Receivers in another thread get these signals through queued connections. Qt then copies the
    // arguments, so a shared_ptr argument keeps its object alive until the slot has run, and the
    // argument types must be known to the meta-type system.
    void microphoneMutedChanged(bool isMuted);
    void speakerMutedChanged(bool isMuted);
    void durationChanged(int duration);
    void qualityUpdated(float quality);
    // Whether the peer's media stopped coming while this side's goes out (Call::isIncomingMediaMissing).
    void incomingMediaMissingUpdated(bool missing);
    void microphoneVolumeChanged(float level);
    void remoteVideoEnabledChanged(bool remoteVideoEnabled);
    void cameraEnabledChanged(bool enabled);
    void localVideoEnabledChanged(bool enabled);
    void recordingChanged(const std::shared_ptr<vorlane::Call> &call, bool recording);
    void inputAudioDeviceChanged(const std::string &id);
    void outputAudioDeviceChanged(const std::string &id);
    // Emitted when the conference pointer changes, not each time the streams start. The pointer is
    // null when the call no longer belongs to a conference, so receivers must handle null.
    void conferenceChanged(const std::shared_ptr<vorlane::Conference> &conference);
    // Carries the layout after the rules for disabled video and for a missing conference were
    // applied, so it can differ from what the call parameters say.
    void conferenceVideoLayoutChanged(VorlaneEnums::ConferenceLayout layout);
    void videoDescriptorChanged();
    // Emitted for an ordinary end as well as for a failure. An empty string means there is nothing
    // to report, and a receiver that shows the text has to treat it as such.
    void errorMessageChanged(const QString &error);

    // Carries the digit as the number the library delivered; the tone is played before this is
    // emitted.
    void dtmfReceived(const std::shared_ptr<vorlane::Call> &call, int dtmf);
    void goclearAckSent(const std::shared_ptr<vorlane::Call> &call);
    void encryptionChanged(const std::shared_ptr<vorlane::Call> &call, bool on, const std::string &authenticationToken);
    void sendMasterKeyChanged(const std::shared_ptr<vorlane::Call> &call, const std::string &sendMasterKey);
    void receiveMasterKeyChanged(const std::shared_ptr<vorlane::Call> &call, const std::string &receiveMasterKey);
    void infoMessageReceived(const std::shared_ptr<vorlane::Call> &call,
                             const std::shared_ptr<const vorlane::InfoMessage> &message);
    // Emitted for each state the library reports, after the conference, video, layout and error
    // signals of the same change. A directly connected slot therefore runs when those are already
    // up to date.
    void stateChanged(const std::shared_ptr<vorlane::Call> &call, vorlane::Call::State state,
                      const std::string &message);
    void statusChanged(vorlane::Call::Status status);
    void dirChanged(vorlane::Call::Dir dir);
    void statsUpdated(const std::shared_ptr<vorlane::Call> &call,
                      const std::shared_ptr<const vorlane::CallStats> &stats);
    // Reports the state of a transfer, which is separate from the state of this call: it moves
    // neither the duration timer nor the error text.
    void transferStateChanged(const std::shared_ptr<vorlane::Call> &call, vorlane::Call::State state);
    void ackProcessing(const std::shared_ptr<vorlane::Call> &call, const std::shared_ptr<vorlane::Headers> &ack,
                       bool isReceived);
    void tmmbrReceived(const std::shared_ptr<vorlane::Call> &call, int streamIndex, int tmmbr);
    void snapshotTaken(const std::shared_ptr<vorlane::Call> &call, const std::string &filePath);
    void nextVideoFrameDecoded(const std::shared_ptr<vorlane::Call> &call);
    void cameraNotWorking(const std::shared_ptr<vorlane::Call> &call, const std::string &cameraName);
    void videoDisplayErrorOccurred(const std::shared_ptr<vorlane::Call> &call, int errorCode);
    void audioDeviceChanged(const std::shared_ptr<vorlane::Call> &call,
                            const std::shared_ptr<vorlane::AudioDevice> &audioDevice);
    void remoteRecording(const std::shared_ptr<vorlane::Call> &call, bool recording);
    // This side's recording stopped as its file could not be written; `reason` says why.
    void recordingFailed(const QString &reason);
    void authenticationTokenVerified(const std::shared_ptr<vorlane::Call> &call, bool verified);

    // The headset signals are requests that this class passes on without acting on them. They
    // carry no call, because the model that emits them already stands for one.
    void headsetAnswerCallRequested();
    void headsetEndCallRequested();
    void headsetHoldCallRequested();
    void headsetMicrophoneMuteToggled(bool mute);
    void headsetRejectCallRequested();
    void headsetResumeCallRequested();

protected:
    // vorlane::CallListener (CallModelListener.cpp).
    void onDtmfReceived(const std::shared_ptr<vorlane::Call> &call, int dtmf) override;
    void onGoclearAckSent(const std::shared_ptr<vorlane::Call> &call) override;
    void onEncryptionChanged(const std::shared_ptr<vorlane::Call> &call, bool on,
                             const std::string &authenticationToken) override;
    void onAuthenticationTokenVerified(const std::shared_ptr<vorlane::Call> &call, bool verified) override;
    void onSendMasterKeyChanged(const std::shared_ptr<vorlane::Call> &call, const std::string &sendMasterKey) override;
    void onReceiveMasterKeyChanged(const std::shared_ptr<vorlane::Call> &call,
                                   const std::string &receiveMasterKey) override;
    void onInfoMessageReceived(const std::shared_ptr<vorlane::Call> &call,
                               const std::shared_ptr<const vorlane::InfoMessage> &message) override;
    void onStateChanged(const std::shared_ptr<vorlane::Call> &call, vorlane::Call::State state,
                        const std::string &message) override;
    void onStatsUpdated(const std::shared_ptr<vorlane::Call> &call,
                        const std::shared_ptr<const vorlane::CallStats> &stats) override;
    void onTransferStateChanged(const std::shared_ptr<vorlane::Call> &call, vorlane::Call::State state) override;
    void onAckProcessing(const std::shared_ptr<vorlane::Call> &call, const std::shared_ptr<vorlane::Headers> &ack,
                         bool isReceived) override;
    void onTmmbrReceived(const std::shared_ptr<vorlane::Call> &call, int streamIndex, int tmmbr) override;
    void onSnapshotTaken(const std::shared_ptr<vorlane::Call> &call, const std::string &filePath) override;
    void onNextVideoFrameDecoded(const std::shared_ptr<vorlane::Call> &call) override;
    void onCameraNotWorking(const std::shared_ptr<vorlane::Call> &call, const std::string &cameraName) override;
    void onVideoDisplayErrorOccurred(const std::shared_ptr<vorlane::Call> &call, int errorCode) override;
    void onAudioDeviceChanged(const std::shared_ptr<vorlane::Call> &call,
                              const std::shared_ptr<vorlane::AudioDevice> &audioDevice) override;
    void onRemoteRecording(const std::shared_ptr<vorlane::Call> &call, bool recording) override;
    void onRecordingFailed(const std::shared_ptr<vorlane::Call> &call, const std::string &reason) override;
    void onHeadsetAnswerCallRequested(const std::shared_ptr<vorlane::Call> &call) override;
    void onHeadsetEndCallRequested(const std::shared_ptr<vorlane::Call> &call) override;
    void onHeadsetHoldCallRequested(const std::shared_ptr<vorlane::Call> &call) override;
    void onHeadsetMicrophoneMuteToggled(const std::shared_ptr<vorlane::Call> &call, bool mute) override;
    void onHeadsetRejectCallRequested(const std::shared_ptr<vorlane::Call> &call) override;
    void onHeadsetResumeCallRequested(const std::shared_ptr<vorlane::Call> &call) override;

private:
    // New parameters of the call to change and renegotiate; null without call or core.
    [[nodiscard]] std::shared_ptr<vorlane::CallParams> freshParams() const;

    // Started each time the streams run and stopped on Error and End. The state callback uses it
    // without a null check, so it must exist before the first of these states arrives.
    QTimer *m_durationTimer = nullptr;
    // Runs apart from the duration timer; the state callback neither starts nor stops it.
    QTimer *m_microphoneVolumeTimer = nullptr;
    // Null while the call is in no conference. The shared_ptr keeps the conference alive until
    // another value replaces it or the model is destroyed.
    std::shared_ptr<vorlane::Conference> m_conference;
    // The last layout that was announced. It starts with the value that is also used without a
    // conference, so a plain call between two parties causes no layout signal when its streams
    // start.
    VorlaneEnums::ConferenceLayout m_conferenceVideoLayout = VorlaneEnums::ConferenceLayout::ActiveSpeaker;
};
