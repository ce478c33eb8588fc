#pragma once

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include <vorlane/ConferenceEnums.hpp>

namespace vorlane {
class Conference;
class ParticipantDevice;
} // namespace vorlane
class ConferenceModel;
class ParticipantCore;
class ParticipantDeviceCore;
class ParticipantDeviceGui;
class ParticipantGui;
template <class A, class B> class SafeConnection;
Q_MOC_INCLUDE("core/participant/ParticipantDeviceGui.hpp")
Q_MOC_INCLUDE("core/participant/ParticipantGui.hpp")

// UI-thread object of the audio/video conference a call belongs to: what the call views show of it (subject,
// address, recording and screen-sharing state, device count, active speaker, local participant) and the request
// that switches the local screen sharing.
class ConferenceCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ConferenceCore)
    Q_PROPERTY(QDateTime startDate READ getStartDate CONSTANT)
    Q_PROPERTY(bool isChatEnabled READ getIsChatEnabled CONSTANT)
    Q_PROPERTY(bool isReady READ getIsReady WRITE setIsReady NOTIFY isReadyChanged)
    Q_PROPERTY(bool isRecording READ getIsRecording WRITE setIsRecording NOTIFY isRecordingChanged)
    // Whether the local user takes part: false after leaving (a pause) until entering again.
    Q_PROPERTY(bool isIn READ getIsIn NOTIFY isInChanged)
    Q_PROPERTY(QString subject READ getSubject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(QString uri READ getUri WRITE setUri NOTIFY conferenceUriChanged)
    Q_PROPERTY(bool isLocalScreenSharing READ getIsLocalScreenSharing WRITE setIsLocalScreenSharing NOTIFY
                   isLocalScreenSharingChanged)
    Q_PROPERTY(bool isScreenSharingEnabled READ getIsScreenSharingEnabled WRITE setIsScreenSharingEnabled NOTIFY
                   isScreenSharingEnabledChanged)
    Q_PROPERTY(int participantDeviceCount READ getParticipantDeviceCount NOTIFY participantDeviceCountChanged)
    Q_PROPERTY(
        ParticipantDeviceGui *activeSpeakerDevice READ getActiveSpeakerDeviceGui NOTIFY activeSpeakerDeviceChanged)
    Q_PROPERTY(ParticipantGui *me READ getMeGui CONSTANT)
    // Hosted by this core (calls merged here): ending it ends every call of it.
    Q_PROPERTY(bool isHostedHere READ getIsHostedHere CONSTANT)

public:
    // Library thread; the object is moved to the UI thread. A null conference gives an empty object without model.
    [[nodiscard]] static QSharedPointer<ConferenceCore> create(const std::shared_ptr<vorlane::Conference> &conference);
    explicit ConferenceCore(const std::shared_ptr<vorlane::Conference> &conference);
    ~ConferenceCore() override;
    void setSelf(const QSharedPointer<ConferenceCore> &self);

    // The local participant; null when the conference has none.
    [[nodiscard]] QSharedPointer<ParticipantCore> getMeCore() const { return m_me; }
    // A new handle on the local participant object, empty when there is none.
    [[nodiscard]] ParticipantGui *getMeGui() const;
    [[nodiscard]] QSharedPointer<ParticipantDeviceCore> getActiveSpeakerDevice() const { return m_activeSpeakerDevice; }
    // A new handle on the active speaker device object, or null.
    [[nodiscard]] ParticipantDeviceGui *getActiveSpeakerDeviceGui() const;
    void setActiveSpeakerDevice(const QSharedPointer<ParticipantDeviceCore> &device);
    [[nodiscard]] std::shared_ptr<ConferenceModel> getModel() const { return m_model; }

    [[nodiscard]] QDateTime getStartDate() const { return m_startDate; }
    [[nodiscard]] bool getIsChatEnabled() const { return m_isChatEnabled; }
    [[nodiscard]] bool getIsHostedHere() const { return m_isHostedHere; }
    [[nodiscard]] bool getIsReady() const { return m_isReady; }
    void setIsReady(bool ready);
    [[nodiscard]] bool getIsRecording() const { return m_isRecording; }
    [[nodiscard]] bool getIsIn() const { return m_isIn; }
    void setIsIn(bool in);
    void setIsRecording(bool recording);
    [[nodiscard]] QString getSubject() const { return m_subject; }
    void setSubject(const QString &subject);
    [[nodiscard]] QString getUri() const { return m_uri; }
    void setUri(const QString &uri);
    [[nodiscard]] bool getIsLocalScreenSharing() const { return m_isLocalScreenSharing; }
    void setIsLocalScreenSharing(bool sharing);
    [[nodiscard]] bool getIsScreenSharingEnabled() const { return m_isScreenSharingEnabled; }
    void setIsScreenSharingEnabled(bool enabled);
    [[nodiscard]] int getParticipantDeviceCount() const { return m_participantDeviceCount; }
    void setParticipantDeviceCount(int count);

    Q_INVOKABLE qint64 getElapsedSeconds() const { return 0; }

signals:
    void isReadyChanged();
    void isRecordingChanged();
    void isInChanged();
    void subjectChanged();
    void conferenceUriChanged();
    void isLocalScreenSharingChanged();
    void isScreenSharingEnabledChanged();
    void participantDeviceCountChanged();
    void activeSpeakerDeviceChanged();
    void participantAdminStatusChanged();
    void participantAdded();
    void participantRemoved();
    void participantDeviceAdded(const std::shared_ptr<vorlane::ParticipantDevice> &device);
    void participantDeviceRemoved(const std::shared_ptr<const vorlane::ParticipantDevice> &device);
    // Emitted on the library thread.
    void conferenceStateChanged(vorlane::ConferenceState state);
    void lToggleScreenSharing();
    // Ends every call of the conference.
    void lTerminate();

private:
    using Connection = SafeConnection<ConferenceCore, ConferenceModel>;
    // Library thread: the active speaker the conference reports, else the first device that is not this user's.
    void chooseFallbackSpeaker(const std::shared_ptr<vorlane::Conference> &conference);
    void postActiveSpeaker(const std::shared_ptr<vorlane::ParticipantDevice> &device);

    QSharedPointer<Connection> m_modelConnection;
    std::shared_ptr<ConferenceModel> m_model;
    QSharedPointer<ParticipantDeviceCore> m_activeSpeakerDevice;
    QSharedPointer<ParticipantCore> m_me;
    int m_participantDeviceCount = 0;
    bool m_isReady = false;
    bool m_isRecording = false;
    bool m_isIn = true;
    bool m_isLocalScreenSharing = false;
    bool m_isScreenSharingEnabled = false;
    bool m_isChatEnabled = false;
    bool m_isHostedHere = false;
    QString m_subject;
    QString m_uri;
    QDateTime m_startDate;
};
