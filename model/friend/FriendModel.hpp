#pragma once

#include <QObject>
#include <QString>
#include <list>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include <vorlane/Friend.hpp>
#include <vorlane/FriendListener.hpp>

namespace vorlane {
class Address;
class FriendDevice;
class FriendPhoneNumber;
class Vcard;
} // namespace vorlane

// Library-thread wrapper of one contact: reads and writes its names, vCard fields, addresses, phone
// numbers, picture and favourite mark, keeps the full name the program shows, reports presence and
// deletes the contact. It follows every change the program announces for the same contact.
class FriendModel : public ::Listener<vorlane::Friend, vorlane::FriendListener>,
                    public vorlane::FriendListener,
                    public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(FriendModel)
public:
    explicit FriendModel(const std::shared_ptr<vorlane::Friend> &contact, const QString &name = QString());
    ~FriendModel() override;

    [[nodiscard]] std::list<std::shared_ptr<vorlane::Address>> getAddresses() const;
    // The contact's default address, else its first address that has a URI.
    [[nodiscard]] static std::shared_ptr<const vorlane::Address>
    defaultAddressOf(const std::shared_ptr<vorlane::Friend> &contact);
    [[nodiscard]] QString getDefaultAddress() const;
    [[nodiscard]] QString getDefaultFullAddress() const;
    [[nodiscard]] std::list<std::shared_ptr<vorlane::FriendDevice>> getDevices() const;
    [[nodiscard]] std::list<std::shared_ptr<vorlane::FriendPhoneNumber>> getPhoneNumbers() const;
    [[nodiscard]] QString getGivenName() const;
    [[nodiscard]] QString getFamilyName() const;
    [[nodiscard]] QString getOrganization() const;
    [[nodiscard]] QString getJob() const;
    [[nodiscard]] QString getPictureUri() const;
    [[nodiscard]] QString getVCardString() const;
    [[nodiscard]] QString getFullName() const;
    [[nodiscard]] static VorlaneEnums::Presence getPresence(const std::shared_ptr<vorlane::Friend> &contact);
    [[nodiscard]] static QString getPresenceNote(const std::shared_ptr<vorlane::Friend> &contact);

    void setName(const QString &name);
    void setGivenName(const QString &name);
    void setFamilyName(const QString &name);
    void setOrganization(const QString &orga);
    void setJob(const QString &job);
    void setFullName(const QString &name);
    // The addresses, each with its label (none when empty).
    void resetAddresses(const std::list<std::pair<std::shared_ptr<vorlane::Address>, QString>> &addresses);
    [[nodiscard]] QString getAddressLabel(const std::shared_ptr<const vorlane::Address> &address) const;
    void setDefaultAddress(const std::shared_ptr<const vorlane::Address> &address);
    void resetPhoneNumbers(const std::list<std::shared_ptr<vorlane::FriendPhoneNumber>> &numbers);
    void setPictureUri(const QString &uri);
    void setStarred(bool starred);

    // Deletes the contact; every model of it then reports `removed`.
    void remove();
    [[nodiscard]] bool isThisFriend(const std::shared_ptr<vorlane::Friend> &contact) const;

    // The file of the avatars folder that a picture URI stands for: "image://avatar/" and a plain file name
    // inside that folder; empty for anything else (another scheme, a path, a name leaving the folder).
    [[nodiscard]] static QString avatarFileOf(const QString &pictureUri);

    void onPresenceReceived(const std::shared_ptr<vorlane::Friend> &contact) override;

signals:
    void pictureUriChanged(QString uri);
    void starredChanged(bool starred);
    void addressesChanged();
    void defaultAddressChanged();
    void phoneNumbersChanged();
    void fullNameChanged(QString name);
    void givenNameChanged(QString name);
    void familyNameChanged(QString name);
    void organizationChanged(QString orga);
    void jobChanged(QString job);
    void presenceReceived(VorlaneEnums::Presence presence, QString presenceNote);
    void updated();
    void removed();

public slots:
    void onUpdated(const std::shared_ptr<vorlane::Friend> &contact);
    void onRemoved(const std::shared_ptr<vorlane::Friend> &contact);

protected:
    void onRemoveListener() override;

private:
    // The friend's vCard, created (named with `name`, or the friend's name) when missing; null when none can be had.
    [[nodiscard]] std::shared_ptr<vorlane::Vcard> vcard(const std::string *name = nullptr) const;
    void updateFullName();
    void updateDefaultAddress();

    QString m_fullName;
};
