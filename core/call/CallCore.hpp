/*
 * Declares the object that QML binds to for one call, with its library-side counterpart held as
 * m_callModel. Values flow in two directions: setters store what the library reported and send the
 * notify signal, while requests leave as signals whose names begin with "l" and carry only their
 * arguments. Some properties name such a request as their WRITE, so assigning them in QML asks the
 * call instead of changing the member directly. An instance is obtained from create, which
 * supplies the deleter, the self pointer and the change of thread.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/call/AudioStats.hpp"
#include "core/call/VideoStats.hpp"
#include "core/call/ZrtpStats.hpp"
#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/SafeConnection.hpp"
#include <vorlane/CallEnums.hpp>

namespace vorlane {
// Declarations are enough here, as these types appear only behind pointers and references; the
// library's full headers stay out of whatever includes this one.
class Call;
class CallParams;
class CallStats;
class Conference;
class PayloadType;
} // namespace vorlane
class CallModel;
class ConferenceCore;
class ConferenceGui;
class MagicSearchModel;
class VideoSourceDescriptorCore;
class VideoSourceDescriptorGui;
// The code generated by moc needs the complete types behind the pointer properties, while this
// header only declares them.
Q_MOC_INCLUDE("core/conference/ConferenceGui.hpp")
Q_MOC_INCLUDE("core/videoSource/VideoSourceDescriptorGui.hpp")

// UI-thread object of one call as QML sees it: state, direction, remote party, media flags, encryption
// with its ZRTP tokens, statistics texts, recording and conference. Requests ("l" signals) reach the
// library-thread CallModel; its reports come back as property changes.
class CallCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CallCore)
    Q_PROPERTY(VorlaneEnums::CallStatus status READ getStatus NOTIFY statusChanged)
    Q_PROPERTY(VorlaneEnums::CallDir dir READ getDir NOTIFY dirChanged)
    Q_PROPERTY(VorlaneEnums::CallState state READ getState NOTIFY stateChanged)
    Q_PROPERTY(QString lastErrorMessage READ getLastErrorMessage NOTIFY lastErrorMessageChanged)
    Q_PROPERTY(int duration READ getDuration NOTIFY durationChanged)
    Q_PROPERTY(int quality READ getQuality NOTIFY qualityChanged)
    // The call runs and sends, but none of the peer's media has come for a few seconds.
    Q_PROPERTY(bool incomingMediaMissing READ isIncomingMediaMissing NOTIFY incomingMediaMissingChanged)
    Q_PROPERTY(bool speakerMuted READ getSpeakerMuted WRITE lSetSpeakerMuted NOTIFY speakerMutedChanged)
    Q_PROPERTY(bool microphoneMuted READ getMicrophoneMuted WRITE lSetMicrophoneMuted NOTIFY microphoneMutedChanged)
    Q_PROPERTY(bool paused READ getPaused WRITE lSetPaused NOTIFY pausedChanged)
    Q_PROPERTY(QString remoteName READ getRemoteName WRITE setRemoteName NOTIFY remoteNameChanged)
    Q_PROPERTY(QString remoteAddress READ getRemoteAddress CONSTANT)
    Q_PROPERTY(QString localAddress READ getLocalAddress CONSTANT)
    Q_PROPERTY(bool tokenVerified READ getTokenVerified WRITE setTokenVerified NOTIFY securityUpdated)
    Q_PROPERTY(bool isMismatch READ getIsMismatch WRITE setIsMismatch NOTIFY securityUpdated)
    Q_PROPERTY(VorlaneEnums::MediaEncryption encryption READ getEncryption NOTIFY securityUpdated)
    Q_PROPERTY(VorlaneEnums::ConferenceSecurityLevel conferenceSecurityLevel READ getConferenceSecurityLevel NOTIFY
                   conferenceSecurityLevelChanged)
    Q_PROPERTY(QString encryptionString READ getEncryptionString NOTIFY securityUpdated)
    Q_PROPERTY(QString localToken READ getLocalToken WRITE setLocalToken NOTIFY localTokenChanged)
    Q_PROPERTY(QStringList remoteTokens READ getRemoteTokens WRITE setRemoteTokens NOTIFY remoteTokensChanged)
    Q_PROPERTY(
        bool remoteVideoEnabled READ getRemoteVideoEnabled WRITE setRemoteVideoEnabled NOTIFY remoteVideoEnabledChanged)
    Q_PROPERTY(bool localVideoEnabled READ getLocalVideoEnabled NOTIFY localVideoEnabledChanged)
    Q_PROPERTY(bool cameraEnabled READ getCameraEnabled WRITE lSetCameraEnabled NOTIFY cameraEnabledChanged)
    Q_PROPERTY(bool recording READ getRecording WRITE setRecording NOTIFY recordingChanged)
    Q_PROPERTY(bool remoteRecording READ getRemoteRecording WRITE setRemoteRecording NOTIFY remoteRecordingChanged)
    Q_PROPERTY(bool recordable READ getRecordable WRITE setRecordable NOTIFY recordableChanged)
    Q_PROPERTY(float microVolume READ getMicrophoneVolume WRITE setMicrophoneVolume NOTIFY microphoneVolumeChanged)
    Q_PROPERTY(VorlaneEnums::CallState transferState READ getTransferState NOTIFY transferStateChanged)
    Q_PROPERTY(ConferenceGui *conference READ getConferenceGui NOTIFY conferenceChanged)
    Q_PROPERTY(bool isConference READ getIsConference NOTIFY isConferenceChanged)
    Q_PROPERTY(VorlaneEnums::ConferenceLayout conferenceVideoLayout READ getConferenceVideoLayout WRITE
                   lSetConferenceVideoLayout NOTIFY conferenceVideoLayoutChanged)
    Q_PROPERTY(VideoSourceDescriptorGui *videoSourceDescriptor READ getVideoSourceDescriptorGui WRITE
                   lSetVideoSourceDescriptor NOTIFY videoSourceDescriptorChanged)
    Q_PROPERTY(ZrtpStats zrtpStats READ getZrtpStats WRITE setZrtpStats NOTIFY zrtpStatsChanged)
    Q_PROPERTY(AudioStats audioStats READ getAudioStats WRITE setAudioStats NOTIFY audioStatsChanged)
    Q_PROPERTY(VideoStats videoStats READ getVideoStats WRITE setVideoStats NOTIFY videoStatsChanged)
    Q_PROPERTY(bool isStarted READ getIsStarted WRITE setIsStarted NOTIFY isStartedChanged)
    // The name of the sound device the call moved to without the user choosing it (the one in use unplugged, the
    // system's default changed); empty once the user dismissed the notice or chose a device.
    Q_PROPERTY(
        QString movedAudioDevice READ getMovedAudioDevice WRITE setMovedAudioDevice NOTIFY movedAudioDeviceChanged)

public:
    // Library thread: builds the object, wires it, then moves it to the UI thread.
    [[nodiscard]] static QSharedPointer<CallCore> create(const std::shared_ptr<vorlane::Call> &call);
    // Must run on the library thread. Called directly it leaves out the self pointer and the move
    // to the UI thread, so use create.
    explicit CallCore(const std::shared_ptr<vorlane::Call> &call);
    ~CallCore() override;
    // Called by create once the shared pointer exists and while the object is still on the library
    // thread.
    void setSelf(const QSharedPointer<CallCore> &me);

    // Null for an object built without a call.
    [[nodiscard]] std::shared_ptr<CallModel> getModel() const { return m_callModel; }
    [[nodiscard]] QSharedPointer<ConferenceCore> getConferenceCore() const { return m_conference; }
    // Taken from the call log at construction; empty when the call has none.
    [[nodiscard]] QString getCallId() const { return m_callId; }

    [[nodiscard]] VorlaneEnums::CallStatus getStatus() const { return m_status; }
    void setStatus(VorlaneEnums::CallStatus status);
    [[nodiscard]] VorlaneEnums::CallDir getDir() const { return m_dir; }
    [[nodiscard]] VorlaneEnums::CallState getState() const { return m_state; }
    // Does not update the paused flag, which depends on the conference as well.
    void setState(VorlaneEnums::CallState state);
    [[nodiscard]] QString getLastErrorMessage() const { return m_lastErrorMessage; }
    [[nodiscard]] int getDuration() const { return m_duration; }
    // Cuts off the fraction: 3.9 reads as 3, so a move from 3.2 to 3.8 is not visible through this
    // property.
    [[nodiscard]] int getQuality() const { return int(m_quality); }
    [[nodiscard]] bool isIncomingMediaMissing() const { return m_incomingMediaMissing; }
    // Main thread only, which the setter checks.
    void setIncomingMediaMissing(bool missing);
    [[nodiscard]] bool getSpeakerMuted() const { return m_speakerMuted; }
    [[nodiscard]] bool getMicrophoneMuted() const { return m_microphoneMuted; }
    [[nodiscard]] bool getPaused() const { return m_paused; }
    [[nodiscard]] QString getRemoteName() const { return m_remoteName; }
    void setRemoteName(const QString &name);
    [[nodiscard]] QString getRemoteAddress() const { return m_remoteAddress; }
    [[nodiscard]] QString getLocalAddress() const { return m_localAddress; }
    [[nodiscard]] bool getTokenVerified() const { return m_tokenVerified; }
    void setTokenVerified(bool verified);
    [[nodiscard]] bool getIsMismatch() const { return m_isMismatch; }
    void setIsMismatch(bool mismatch);
    // Comes from the parameters of the call's media, not from the security level of the
    // conference.
    [[nodiscard]] VorlaneEnums::MediaEncryption getEncryption() const;
    // None outside a conference. It has its own notify signal and does not follow securityUpdated.
    [[nodiscard]] VorlaneEnums::ConferenceSecurityLevel getConferenceSecurityLevel() const {
        return m_conferenceSecurityLevel;
    }
    // The translated name of the encryption. For ZRTP it depends on the post-quantum flag in the
    // ZRTP statistics as well, so both have to be up to date.
    [[nodiscard]] QString getEncryptionString() const;
    [[nodiscard]] QString getLocalToken() const { return m_localToken; }
    void setLocalToken(const QString &token);
    [[nodiscard]] QStringList getRemoteTokens() const { return m_remoteTokens; }
    void setRemoteTokens(const QStringList &tokens);
    [[nodiscard]] bool getRemoteVideoEnabled() const { return m_remoteVideoEnabled; }
    void setRemoteVideoEnabled(bool enabled);
    [[nodiscard]] bool getLocalVideoEnabled() const { return m_localVideoEnabled; }
    [[nodiscard]] bool getCameraEnabled() const { return m_cameraEnabled; }
    [[nodiscard]] bool getRecording() const { return m_recording; }
    void setRecording(bool recording);
    [[nodiscard]] QString getMovedAudioDevice() const { return m_movedAudioDevice; }
    // An empty name takes the notice away.
    void setMovedAudioDevice(const QString &name);
    [[nodiscard]] bool getRemoteRecording() const { return m_remoteRecording; }
    void setRemoteRecording(bool recording);
    [[nodiscard]] bool getRecordable() const { return m_recordable; }
    void setRecordable(bool recordable);
    [[nodiscard]] float getMicrophoneVolume() const { return m_microphoneVolume; }
    // Exact comparison, so the smallest change is signalled.
    void setMicrophoneVolume(float volume);
    [[nodiscard]] VorlaneEnums::CallState getTransferState() const { return m_transferState; }
    // A new handle of the conference on every read; null outside conferences.
    [[nodiscard]] ConferenceGui *getConferenceGui() const;
    // Null takes the call out of its conference. Updates the paused and conference flags too, and
    // is skipped when the same pointer is passed again.
    void setConference(const QSharedPointer<ConferenceCore> &conference);
    [[nodiscard]] bool getIsConference() const { return m_isConference; }
    // Changes the flag without touching the conference pointer; setConference calls it with the
    // matching value.
    void setIsConference(bool isConference);
    // Paused in that state, or out of the call's conference (a host that left it keeps its calls running).
    [[nodiscard]] bool pausedIn(VorlaneEnums::CallState state) const;
    // Expects the outcome of pausedIn and does not check it against the state.
    void setPausedFlag(bool paused);
    // The paused flag follows the local user's presence in the call's conference.
    void followConferencePresence();
    [[nodiscard]] VorlaneEnums::ConferenceLayout getConferenceVideoLayout() const { return m_conferenceVideoLayout; }
    void setConferenceVideoLayout(VorlaneEnums::ConferenceLayout layout);
    // A new handle of the screen-sharing source on every read.
    [[nodiscard]] VideoSourceDescriptorGui *getVideoSourceDescriptorGui() const;
    [[nodiscard]] ZrtpStats getZrtpStats() const { return m_zrtpStats; }
    // Sends securityUpdated in addition when the post-quantum flag changes, since the encryption
    // text depends on it.
    void setZrtpStats(const ZrtpStats &stats);
    [[nodiscard]] AudioStats getAudioStats() const { return m_audioStats; }
    void setAudioStats(const AudioStats &stats);
    [[nodiscard]] VideoStats getVideoStats() const { return m_videoStats; }
    void setVideoStats(const VideoStats &stats);
    [[nodiscard]] bool getIsStarted() const { return m_isStarted; }
    void setIsStarted(bool started);

    // Statistics texts of one stream from the parameters' codec and the stream's statistics (either may be
    // null). Library thread; translated in this class's context.
    [[nodiscard]] static AudioStats audioStatsTexts(const std::shared_ptr<const vorlane::PayloadType> &payloadType,
                                                    const std::shared_ptr<const vorlane::CallStats> &stats);
    // Takes the whole parameters rather than a payload type, because resolution and frame rate are
    // read from them too.
    [[nodiscard]] static VideoStats videoStatsTexts(const std::shared_ptr<const vorlane::CallParams> &params,
                                                    const std::shared_ptr<const vorlane::CallStats> &stats);
    // Takes the statistics of the audio stream; null gives a default value.
    [[nodiscard]] static ZrtpStats zrtpStatsOf(const std::shared_ptr<const vorlane::CallStats> &audioStats);

    // Library thread: looks the remote party up in the remote directories; the first name found replaces remoteName.
    void findRemoteFriend(const QSharedPointer<CallCore> &me);

signals:
    void isStartedChanged();
    // Carries the new value, as do several others here, so a receiver need not read the property
    // back.
    void statusChanged(VorlaneEnums::CallStatus status);
    void stateChanged(VorlaneEnums::CallState state);
    void dirChanged(VorlaneEnums::CallDir dir);
    void lastErrorMessageChanged();
    void durationChanged(int duration);
    // Carries the quality as a float, while the property of that name shows whole numbers.
    void qualityChanged(float quality);
    void incomingMediaMissingChanged();
    void speakerMutedChanged();
    void microphoneMutedChanged();
    void pausedChanged();
    void transferStateChanged();
    // Shared by the tokenVerified, isMismatch, encryption and encryptionString properties: one
    // emission makes QML read all four again.
    void securityUpdated();
    void conferenceSecurityLevelChanged();
    void tokenVerified();
    void localTokenChanged();
    void remoteTokensChanged();
    void remoteVideoEnabledChanged(bool remoteVideoEnabled);
    void localVideoEnabledChanged();
    void cameraEnabledChanged();
    void recordingChanged();
    void movedAudioDeviceChanged();
    void remoteRecordingChanged();
    void recordableChanged();
    void microphoneVolumeChanged();
    // Sent by setConference after the paused and conference flags are updated.
    void conferenceChanged();
    void isConferenceChanged();
    void conferenceVideoLayoutChanged();
    void videoSourceDescriptorChanged();
    void zrtpStatsChanged();
    void audioStatsChanged();
    void videoStatsChanged();
    void remoteNameChanged();

    // The requests start here. Being signals, they return nothing: the outcome shows in the
    // properties once the call reports it.
    void lAccept(bool withVideo);
    void lDecline();
    void lTerminate();
    void lTerminateAllCalls();
    // Also the WRITE of the speakerMuted property, so assigning it in QML emits this request. The
    // microphone, camera, pause, layout and video source requests work the same way.
    void lSetSpeakerMuted(bool muted);
    void lSetMicrophoneMuted(bool isMuted);
    void lSetCameraEnabled(bool enabled);
    void lSetVideoEnabled(bool enabled);
    void lSetPaused(bool paused);
    void lTransferCall(QString address);
    void lTransferCallToAnother(QString uri);
    // Separate from the recording property, whose setter only stores the flag.
    void lStartRecording();
    void lStopRecording();
    void lCheckAuthenticationTokenSelected(QString token);
    void lSkipZrtpAuthentication();
    void lSetInputAudioDevice(QString id);
    void lSetOutputAudioDevice(QString id);
    void lSetConferenceVideoLayout(VorlaneEnums::ConferenceLayout layout);
    void lSetVideoSourceDescriptor(VideoSourceDescriptorGui *gui);
    void lSendDtmf(QString dtmf);

private:
    // Wiring (CallCoreWiring.cpp).
    void installRequestHandlers();
    void installUpdateHandlers();
    void installHeadsetHandlers();
    // A device the call moved to without the user choosing it (the one in use unplugged, the system's default
    // changed) is told in the call window.
    void installDeviceNotices();
    // These handlers receive library objects as the model reports them, not values already
    // converted for QML.
    void onStateReported(const std::shared_ptr<vorlane::Call> &call, vorlane::CallState state);
    void onEncryptionReported(const std::shared_ptr<vorlane::Call> &call);
    void onConferenceReported(const std::shared_ptr<vorlane::Conference> &conference);
    void onStatsReported(const std::shared_ptr<vorlane::Call> &call,
                         const std::shared_ptr<const vorlane::CallStats> &stats);
    void showRecordingNotice(bool wasRecording, const QString &recordFile);
    // The recording stopped as its file could not be written: said until the user closes it, with where the part
    // recorded is.
    void showRecordingFailedNotice(const QString &reason, const QString &recordFile);

    // Shared with whoever got it from getModel, so it can outlive this object.
    std::shared_ptr<CallModel> m_callModel;
    // Links this object with m_callModel. The destructor tears it down before it releases either
    // side.
    QSharedPointer<SafeConnection<CallCore, CallModel>> m_callModelConnection;
    // Null outside conferences. Change it through setConference, which also moves the presence
    // link and updates the flags that depend on it.
    QSharedPointer<ConferenceCore> m_conference;
    // Mutable because the const getter creates the handle on first read and keeps it here. The
    // handle belongs to this object as its parent; the pointer only watches it and turns null if
    // it is deleted.
    mutable QPointer<ConferenceGui> m_conferenceGui;
    // Exists for each call passed to the constructor, even one that has no video source.
    QSharedPointer<VideoSourceDescriptorCore> m_videoSourceDescriptor;
    // Kept as a member so that the search is still there when its results arrive, after
    // findRemoteFriend has returned.
    std::shared_ptr<MagicSearchModel> m_remoteSearch;
    // Carries the search results to the UI side; released before the search model it refers to.
    QSharedPointer<SafeConnection<CallCore, MagicSearchModel>> m_remoteSearchConnection;

    QString m_callId;
    // Used instead of the address when the settings ask for lookups by user name only.
    QString m_remoteUsername;
    // True when the constructor found no contact for the address and the library has at least one
    // remote directory.
    bool m_lookupRemoteFriend = false;

    // The empty braces give the value 0 to this and the next two enums until the constructor
    // copies the call's own.
    VorlaneEnums::CallStatus m_status{};
    VorlaneEnums::CallDir m_dir{};
    VorlaneEnums::CallState m_state{};
    QString m_lastErrorMessage;
    int m_duration = 0;
    // Kept with its fraction; getQuality cuts it.
    float m_quality = 0;
    bool m_incomingMediaMissing = false;
    bool m_speakerMuted = false;
    bool m_microphoneMuted = false;
    QStringList m_chosenAudioDevices; // asked for by the user, not told again when the call takes them
    QString m_movedAudioDevice;
    // Derived from the call state and the presence in the conference, so it can be true while the
    // call itself is running.
    bool m_paused = false;
    // Handle of the link to the current conference's isInChanged, needed to cut it when another
    // conference takes over.
    QMetaObject::Connection m_conferencePresence;
    // Never left to the address alone at first: the constructor tries the contact, then the
    // display name rule.
    QString m_remoteName;
    // The address without display name. This and the local address back CONSTANT properties, which
    // QML does not read again, so they must not change after construction.
    QString m_remoteAddress;
    QString m_localAddress;
    bool m_tokenVerified = false;
    // Starts from the mismatch flag of the library's ZRTP cache.
    bool m_isMismatch = false;
    // Starts from the current media parameters, or from the requested ones while there are none.
    VorlaneEnums::MediaEncryption m_encryption = VorlaneEnums::MediaEncryption::None;
    // Stays None for a call that starts outside a conference.
    VorlaneEnums::ConferenceSecurityLevel m_conferenceSecurityLevel = VorlaneEnums::ConferenceSecurityLevel::None;
    QString m_localToken;
    // Order matters when a new list is compared with this one.
    QStringList m_remoteTokens;
    bool m_remoteVideoEnabled = false;
    // At construction true only if the local direction sends video; the camera flag below cannot
    // be true without it.
    bool m_localVideoEnabled = false;
    bool m_cameraEnabled = false;
    bool m_recording = false;
    bool m_remoteRecording = false;
    // At construction true only in the StreamsRunning state.
    bool m_recordable = false;
    float m_microphoneVolume = 0;
    VorlaneEnums::CallState m_transferState{};
    // Follows m_conference through setConference, but is a flag of its own that setIsConference
    // can change alone.
    bool m_isConference = false;
    // Used as it stands only when there are no settings; otherwise the constructor takes the
    // default layout from them.
    VorlaneEnums::ConferenceLayout m_conferenceVideoLayout = VorlaneEnums::ConferenceLayout::ActiveSpeaker;
    // Filled at construction only for ZRTP calls that have audio statistics. Its post-quantum flag
    // is used for the encryption text.
    ZrtpStats m_zrtpStats;
    // Both text sets start empty: the constructor does not fill them.
    AudioStats m_audioStats;
    VideoStats m_videoStats;
    // True from the beginning for a call whose duration is already above 0.
    bool m_isStarted = false;
};
