#pragma once

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

namespace vorlane {
class Address;
class Friend;
class Participant;
} // namespace vorlane
class CoreModel;
class ParticipantModel;
template <class A, class B> class SafeConnection;

// UI-thread object of one participant of a conference or group conversation: its address, names, admin right,
// whether it is this user, when it joined, its contact's security level and its devices. Renamed when its
// contact is created, changed or removed.
class ParticipantCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantCore)
    Q_PROPERTY(QString sipAddress READ getSipAddress WRITE setSipAddress NOTIFY sipAddressChanged)
    Q_PROPERTY(QString displayName READ getDisplayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString username READ getUsername WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(bool isAdmin READ getIsAdmin WRITE setIsAdmin NOTIFY isAdminChanged)
    Q_PROPERTY(bool isMe READ getIsMe NOTIFY isMeChanged)
    Q_PROPERTY(QDateTime creationTime READ getCreationTime CONSTANT)
    Q_PROPERTY(bool focus READ getFocus CONSTANT)
    Q_PROPERTY(VorlaneEnums::SecurityLevel securityLevel READ getSecurityLevel NOTIFY securityLevelChanged)
    Q_PROPERTY(int deviceCount READ getDeviceCount NOTIFY deviceCountChanged)
    Q_PROPERTY(QVariantList devices READ getDevices NOTIFY deviceChanged)

public:
    // Library thread for a participant, any thread without one; the object is moved to the UI thread.
    [[nodiscard]] static QSharedPointer<ParticipantCore>
    create(const std::shared_ptr<vorlane::Participant> &participant);
    explicit ParticipantCore(const std::shared_ptr<vorlane::Participant> &participant);
    ~ParticipantCore() override;
    void setSelf(const QSharedPointer<ParticipantCore> &me);
    // The length of a second of lStartInvitation's count (a second; tests shorten it), for the invitations started
    // from then on.
    static void setInvitationSecond(std::chrono::milliseconds length);

    [[nodiscard]] QString getSipAddress() const { return m_sipAddress; }
    void setSipAddress(const QString &address);
    [[nodiscard]] QString getDisplayName() const { return m_displayName; }
    void setDisplayName(const QString &name);
    [[nodiscard]] QString getUsername() const { return m_username; }
    void setUsername(const QString &name);
    [[nodiscard]] bool getIsAdmin() const { return m_isAdmin; }
    void setIsAdmin(bool admin);
    [[nodiscard]] bool getIsMe() const { return m_isMe; }
    [[nodiscard]] QDateTime getCreationTime() const { return m_creationTime; }
    [[nodiscard]] bool getFocus() const { return m_focus; }
    [[nodiscard]] VorlaneEnums::SecurityLevel getSecurityLevel() const { return m_securityLevel; }
    [[nodiscard]] int getDeviceCount() const { return int(m_devices.size()); }
    // One map per device: "name" and "address" (URI form), in the library's order.
    [[nodiscard]] QVariantList getDevices() const { return m_devices; }
    // The library-thread model; it has no participant for an object made without one.
    [[nodiscard]] std::shared_ptr<ParticipantModel> getModel() const { return m_model; }

public slots:
    // Announces the level again; the stored one is kept.
    void onSecurityLevelChanged();
    void onDeviceSecurityLevelChanged(std::shared_ptr<const vorlane::Address> device);
    void onEndOfInvitation();

signals:
    void securityLevelChanged();
    void deviceSecurityLevelChanged(std::shared_ptr<const vorlane::Address> device);
    void sipAddressChanged();
    void isAdminChanged();
    void isFocusChanged();
    void isMeChanged();
    void deviceCountChanged();
    void invitingChanged();
    void creationTimeChanged();
    void displayNameChanged();
    void usernameChanged();
    // Fires invitationTimeout once after `secs` seconds; every emission starts one more timer.
    void lStartInvitation(int secs = 30);
    void lSetIsAdmin(bool status);
    void invitationTimeout(ParticipantCore *model);
    void deviceChanged();

private:
    // Library thread: the name the contact gives when one of its addresses weakly equals the participant's, or a
    // null text when none does (or the participant has no address).
    [[nodiscard]] QString nameFromContact(const std::shared_ptr<vorlane::Friend> &contact) const;
    void setIsMe(bool isMe);

    std::shared_ptr<ParticipantModel> m_model;
    QSharedPointer<SafeConnection<ParticipantCore, ParticipantModel>> m_modelConnection;
    QSharedPointer<SafeConnection<ParticipantCore, CoreModel>> m_coreModelConnection;
    QVariantList m_devices;
    QString m_displayName;
    QString m_username;
    QString m_sipAddress;
    QDateTime m_creationTime;
    bool m_isAdmin = false;
    bool m_focus = false;
    bool m_isMe = false;
    VorlaneEnums::SecurityLevel m_securityLevel = VorlaneEnums::SecurityLevel::None;
};
