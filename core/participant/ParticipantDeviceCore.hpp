#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <ctime>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

namespace vorlane {
class ParticipantDevice;
} // namespace vorlane
class ParticipantDeviceModel;

template <class A, class B> class SafeConnection;

// UI-thread object of one device of a conference participant: its names and addresses, whether it is this
// user's own, whether it speaks, is muted, paused or sends video, and its state. Follows the library device
// through its model.
class ParticipantDeviceCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantDeviceCore)
    Q_PROPERTY(QString displayName READ getDisplayName CONSTANT)
    Q_PROPERTY(QString name READ getName CONSTANT)
    Q_PROPERTY(QString address READ getAddress CONSTANT)
    Q_PROPERTY(QString uniqueAddress READ getUniqueAddress CONSTANT)
    Q_PROPERTY(int securityLevel READ getSecurityLevel NOTIFY securityLevelChanged)
    Q_PROPERTY(time_t timeOfJoining READ getTimeOfJoining CONSTANT)
    Q_PROPERTY(bool videoEnabled READ getVideoEnabled NOTIFY videoEnabledChanged)
    Q_PROPERTY(bool isMe READ getIsMe CONSTANT)
    Q_PROPERTY(bool isLocal READ getIsLocal WRITE setIsLocal NOTIFY isLocalChanged)
    Q_PROPERTY(bool isPaused READ getPaused WRITE setPaused NOTIFY isPausedChanged)
    Q_PROPERTY(bool isSpeaking READ getIsSpeaking WRITE setIsSpeaking NOTIFY isSpeakingChanged)
    Q_PROPERTY(bool isMuted READ getIsMuted NOTIFY isMutedChanged)
    Q_PROPERTY(VorlaneEnums::ParticipantDeviceState state READ getState WRITE setState NOTIFY stateChanged)

public:
    // Library thread; the object is moved to the UI thread. A null device gives an object without model.
    [[nodiscard]] static QSharedPointer<ParticipantDeviceCore>
    create(const std::shared_ptr<vorlane::ParticipantDevice> &device, QObject *parent = nullptr);
    explicit ParticipantDeviceCore(const std::shared_ptr<vorlane::ParticipantDevice> &device,
                                   QObject *parent = nullptr);
    ~ParticipantDeviceCore() override;

    [[nodiscard]] QString getDisplayName() const { return m_displayName; }
    [[nodiscard]] QString getName() const { return m_name; }
    // URI form; empty for an empty device.
    [[nodiscard]] QString getAddress() const { return m_address; }
    // The full address text: the device's key in the lists.
    [[nodiscard]] QString getUniqueAddress() const { return m_uniqueAddress; }
    // The library's values, read when the object was made (0 without a device).
    [[nodiscard]] int getSecurityLevel() const { return m_securityLevel; }
    [[nodiscard]] time_t getTimeOfJoining() const { return m_timeOfJoining; }
    [[nodiscard]] bool getVideoEnabled() const { return m_videoEnabled; }
    [[nodiscard]] bool getIsMe() const { return m_isMe; }
    [[nodiscard]] bool getIsLocal() const { return m_isLocal; }
    void setIsLocal(bool isLocal);
    [[nodiscard]] bool getPaused() const { return m_isPaused; }
    void setPaused(bool paused);
    [[nodiscard]] bool getIsSpeaking() const { return m_isSpeaking; }
    void setIsSpeaking(bool speaking);
    [[nodiscard]] bool getIsMuted() const { return m_isMuted; }
    [[nodiscard]] VorlaneEnums::ParticipantDeviceState getState() const { return m_state; }
    void setState(VorlaneEnums::ParticipantDeviceState state);
    void setIsVideoEnabled(bool enabled);
    [[nodiscard]] std::shared_ptr<ParticipantDeviceModel> getModel() const { return m_model; }

    virtual void onIsSpeakingChanged(const std::shared_ptr<vorlane::ParticipantDevice> &device, bool speaking);
    virtual void onIsMuted(const std::shared_ptr<vorlane::ParticipantDevice> &device, bool muted);
    // Present clears the pause, OnHold sets it, any other state keeps it; then the state itself.
    virtual void onStateChanged(VorlaneEnums::ParticipantDeviceState state);

signals:
    void securityLevelChanged();
    void videoEnabledChanged();
    void isPausedChanged();
    void isSpeakingChanged();
    void isMutedChanged();
    void isLocalChanged();
    void stateChanged();

private:
    void setSelf(const QSharedPointer<ParticipantDeviceCore> &self);
    void setIsMuted(bool muted);

    QString m_name;
    QString m_displayName;
    QString m_uniqueAddress;
    QString m_address;
    int m_securityLevel = 0;
    time_t m_timeOfJoining = 0;
    bool m_isMe = false;
    bool m_isLocal = false;
    bool m_videoEnabled = false;
    bool m_isMuted = false;
    bool m_isPaused = false;
    bool m_isSpeaking = false;
    VorlaneEnums::ParticipantDeviceState m_state = VorlaneEnums::ParticipantDeviceState::Joining;
    std::shared_ptr<ParticipantDeviceModel> m_model;
    QSharedPointer<SafeConnection<ParticipantDeviceCore, ParticipantDeviceModel>> m_modelConnection;
};
