#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/CallEnums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Address;
class AudioDevice;
class CallListener;
class CallLog;
class CallParams;
class CallPrivate;
class CallStats;
class Conference;
class Core;
class ErrorInfo;
class Headers;
class InfoMessage;
class VideoSourceDescriptor;

// One call of a core. Requests return at once; their outcome comes through later iterate() calls.
class Call : public std::enable_shared_from_this<Call> {
public:
    using State = CallState;
    using Status = CallStatus;
    using Dir = CallDir;

    Call();
    ~Call();
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;

    [[nodiscard]] Dir getDir() const;
    [[nodiscard]] State getState() const;
    // Idle when no transfer of this call is in progress.
    [[nodiscard]] State getTransferState() const;
    [[nodiscard]] Reason getReason() const;
    [[nodiscard]] std::shared_ptr<CallLog> getCallLog() const;
    // Incoming: the account address called and the caller; outgoing: the callee for both.
    [[nodiscard]] std::shared_ptr<const Address> getToAddress() const;
    [[nodiscard]] std::shared_ptr<const Address> getRemoteAddress() const;
    [[nodiscard]] std::shared_ptr<Conference> getConference() const;
    [[nodiscard]] std::shared_ptr<Core> getCore() const;
    // Whole seconds since the media first ran; 0 before.
    [[nodiscard]] int getDuration() const;
    // 0 to 5 while the media run, 0 otherwise.
    [[nodiscard]] float getCurrentQuality() const;
    // True while the call's streams run and its audio goes out, but none of the peer's has come in for the last
    // three seconds (a network that carries no media never says so).
    [[nodiscard]] bool isIncomingMediaMissing() const;
    // Microphone level in dB: -120 when muted or without media.
    [[nodiscard]] float getRecordVolume() const;

    // This side's parameters, the negotiated ones and the peer's (null before the peer answered).
    [[nodiscard]] std::shared_ptr<const CallParams> getParams() const;
    [[nodiscard]] std::shared_ptr<const CallParams> getCurrentParams() const;
    [[nodiscard]] std::shared_ptr<const CallParams> getRemoteParams() const;

    // Answers an incoming call; the parameters may be null.
    int acceptWithParams(const std::shared_ptr<const CallParams> &params);
    int accept();
    int decline(Reason reason);
    int terminate();
    int terminateWithErrorInfo(const std::shared_ptr<const ErrorInfo> &errorInfo);
    // Hold: -1 unless the call runs (or only the peer holds it); resume: -1 unless this side holds it.
    int pause();
    int resume();
    // Renegotiates with new parameters: -1 unless the media run.
    int update(const std::shared_ptr<const CallParams> &params);
    // Blind transfer of the peer to the address: -1 unless the call runs or is held, or without address.
    int transferTo(const std::shared_ptr<const Address> &address);
    // Attended transfer: connects this call's peer to the peer of `destination`.
    int transferToAnother(const std::shared_ptr<Call> &destination);

    [[nodiscard]] bool getMicrophoneMuted() const;
    void setMicrophoneMuted(bool muted);
    [[nodiscard]] bool getSpeakerMuted() const;
    void setSpeakerMuted(bool muted);
    [[nodiscard]] float getMicrophoneVolumeGain() const;
    void setMicrophoneVolumeGain(float gain);
    [[nodiscard]] float getSpeakerVolumeGain() const;
    void setSpeakerVolumeGain(float gain);
    void setInputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    [[nodiscard]] std::shared_ptr<AudioDevice> getInputAudioDevice() const;
    [[nodiscard]] std::shared_ptr<AudioDevice> getOutputAudioDevice() const;

    // Writes the call's media into the record file of the parameters until stopped or ended.
    void startRecording();
    void stopRecording();

    // One tone to the peer: -1 for a character that is no tone or outside a running call.
    int sendDtmf(char dtmf);

    // ZRTP: the token the user read from the peer is checked against the peer's own.
    void checkAuthenticationTokenSelected(const std::string &token);
    void skipZrtpAuthentication();
    [[nodiscard]] bool getAuthenticationTokenVerified() const;
    [[nodiscard]] std::string getLocalAuthenticationToken() const;
    // Four candidates, one of them the peer's token; empty without ZRTP.
    [[nodiscard]] std::list<std::string> getRemoteAuthenticationTokens() const;
    [[nodiscard]] bool getZrtpCacheMismatchFlag() const;

    [[nodiscard]] std::shared_ptr<const VideoSourceDescriptor> getVideoSource() const;
    void setVideoSource(const std::shared_ptr<const VideoSourceDescriptor> &descriptor);

    // Latest statistics of a stream; null while it does not run.
    [[nodiscard]] std::shared_ptr<const CallStats> getStats(StreamType type) const;
    [[nodiscard]] std::shared_ptr<const CallStats> getAudioStats() const;
    [[nodiscard]] std::shared_ptr<const CallStats> getVideoStats() const;

    // A renderer for the remote video, or null when none can be made; the video draws into the renderer
    // set last while it runs, null detaches.
    void *createNativeVideoWindowId() const;
    void setNativeVideoWindowId(void *windowId);
    [[nodiscard]] void *getNativeVideoWindowId() const;

    void addListener(const std::shared_ptr<CallListener> &listener);
    void removeListener(const std::shared_ptr<CallListener> &listener);

private:
    friend class CallEngine;
    friend class FriendEngine;
    friend class Conference;
    friend class ConferencePrivate;
    friend class VideoEngine;
    std::unique_ptr<CallPrivate> d;
};

// Callbacks of one call, delivered from inside Core::iterate() before the core listeners.
class CallListener : public Listener {
public:
    virtual void onDtmfReceived(const std::shared_ptr<Call> &, int) {}
    virtual void onGoclearAckSent(const std::shared_ptr<Call> &) {}
    virtual void onSecurityLevelDowngraded(const std::shared_ptr<Call> &) {}
    virtual void onEncryptionChanged(const std::shared_ptr<Call> &, bool, const std::string &) {}
    virtual void onAuthenticationTokenVerified(const std::shared_ptr<Call> &, bool) {}
    virtual void onSendMasterKeyChanged(const std::shared_ptr<Call> &, const std::string &) {}
    virtual void onReceiveMasterKeyChanged(const std::shared_ptr<Call> &, const std::string &) {}
    virtual void onInfoMessageReceived(const std::shared_ptr<Call> &, const std::shared_ptr<const InfoMessage> &) {}
    virtual void onStateChanged(const std::shared_ptr<Call> &, Call::State, const std::string &) {}
    virtual void onStatsUpdated(const std::shared_ptr<Call> &, const std::shared_ptr<const CallStats> &) {}
    virtual void onTransferStateChanged(const std::shared_ptr<Call> &, Call::State) {}
    virtual void onReferRequested(const std::shared_ptr<Call> &, const std::shared_ptr<const Address> &) {}
    virtual void onAckProcessing(const std::shared_ptr<Call> &, const std::shared_ptr<Headers> &, bool) {}
    virtual void onTmmbrReceived(const std::shared_ptr<Call> &, int, int) {}
    virtual void onSnapshotTaken(const std::shared_ptr<Call> &, const std::string &) {}
    virtual void onNextVideoFrameDecoded(const std::shared_ptr<Call> &) {}
    virtual void onCameraNotWorking(const std::shared_ptr<Call> &, const std::string &) {}
    virtual void onVideoDisplayErrorOccurred(const std::shared_ptr<Call> &, int) {}
    virtual void onAudioDeviceChanged(const std::shared_ptr<Call> &, const std::shared_ptr<AudioDevice> &) {}
    virtual void onRemoteRecording(const std::shared_ptr<Call> &, bool) {}
    // This side's recording stopped as its file could not be written (the reason, e.g. a full disk); what was
    // written until then plays.
    virtual void onRecordingFailed(const std::shared_ptr<Call> &, const std::string &) {}
    virtual void onBaudotDetected(const std::shared_ptr<Call> &, BaudotStandard) {}
    virtual void onHeadsetAnswerCallRequested(const std::shared_ptr<Call> &) {}
    virtual void onHeadsetEndCallRequested(const std::shared_ptr<Call> &) {}
    virtual void onHeadsetHoldCallRequested(const std::shared_ptr<Call> &) {}
    virtual void onHeadsetMicrophoneMuteToggled(const std::shared_ptr<Call> &, bool) {}
    virtual void onHeadsetRejectCallRequested(const std::shared_ptr<Call> &) {}
    virtual void onHeadsetResumeCallRequested(const std::shared_ptr<Call> &) {}
};

} // namespace vorlane
