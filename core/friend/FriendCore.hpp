/*
 * Declares a contact whose getters answer from copies held in its members, so QML can read it
 * without waiting for the library. Setters change these copies and emit the matching signal. Work
 * that needs the library, such as reading an address, saving, undoing or removing, goes through
 * the two thread links and reports back by signal. An object made by the constructor alone has no
 * links and cannot do that work; create() sets them up.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/SafeConnection.hpp"

namespace vorlane {
class Friend;
} // namespace vorlane
class CoreModel;
class FriendModel;

// UI-thread object of one contact as QML sees it. A contact backed by a library friend owns its
// FriendModel and follows every change of that friend; a contact started from QML gets its model at
// its first save, in the list for new contacts or "app_friends". Edits mark it unsaved until save() or
// undo().
class FriendCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(FriendCore)
    Q_PROPERTY(QVariantList allAddresses READ getAllAddresses NOTIFY allAddressesChanged)
    Q_PROPERTY(QVariantList phoneNumbers READ getPhoneNumbers NOTIFY phoneNumberChanged)
    Q_PROPERTY(QVariantList addresses READ getAddresses NOTIFY addressChanged)
    Q_PROPERTY(QVariantList devices READ getDevices NOTIFY devicesChanged)
    Q_PROPERTY(
        int verifiedDeviceCount READ getVerifiedDeviceCount WRITE setVerifiedDeviceCount NOTIFY verifiedDevicesChanged)
    Q_PROPERTY(QString givenName READ getGivenName WRITE setGivenName NOTIFY givenNameChanged)
    Q_PROPERTY(QString familyName READ getFamilyName WRITE setFamilyName NOTIFY familyNameChanged)
    Q_PROPERTY(QString fullName READ getFullName NOTIFY fullNameChanged)
    Q_PROPERTY(QString organization READ getOrganization WRITE setOrganization NOTIFY organizationChanged)
    Q_PROPERTY(QString job READ getJob WRITE setJob NOTIFY jobChanged)
    Q_PROPERTY(QString defaultAddress READ getDefaultAddress WRITE setDefaultAddress NOTIFY defaultAddressChanged)
    Q_PROPERTY(QString defaultFullAddress READ getDefaultFullAddress WRITE setDefaultFullAddress NOTIFY
                   defaultFullAddressChanged)
    Q_PROPERTY(VorlaneEnums::Presence presence READ getPresence WRITE setPresenceValue NOTIFY presenceChanged)
    Q_PROPERTY(QUrl presenceIcon READ getPresenceIcon NOTIFY presenceChanged)
    Q_PROPERTY(QColor presenceColor READ getPresenceColor NOTIFY presenceChanged)
    Q_PROPERTY(QString presenceStatus READ getPresenceStatus NOTIFY presenceChanged)
    Q_PROPERTY(QString presenceNote READ getPresenceNote WRITE setPresenceNote NOTIFY presenceChanged)
    Q_PROPERTY(bool isSaved READ getIsSaved NOTIFY isSavedChanged)
    Q_PROPERTY(bool isStored READ getIsStored NOTIFY isStoredChanged)
    Q_PROPERTY(QString pictureUri READ getPictureUri WRITE setPictureUri NOTIFY pictureUriChanged)
    Q_PROPERTY(bool starred READ getStarred WRITE lSetStarred NOTIFY starredChanged)
    Q_PROPERTY(bool readOnly READ getReadOnly CONSTANT)
    Q_PROPERTY(bool isLdap READ getIsLdap CONSTANT)
    Q_PROPERTY(bool isAppFriend READ getIsAppFriend CONSTANT)
    Q_PROPERTY(bool isCardDAV READ getIsCardDAV CONSTANT)

public:
    // Builds the contact on the calling thread and moves it to the UI thread. `sourceFlags` carries the
    // search-source bits of the result it comes from (LdapServers 4, RemoteCardDAV 128), 0 otherwise.
    [[nodiscard]] static QSharedPointer<FriendCore> create(const std::shared_ptr<vorlane::Friend> &contact,
                                                           bool isStored = true, int sourceFlags = 0);
    // With a contact this has to be called on the library thread. It does not make the links;
    // create() does so through setSelf().
    FriendCore(const std::shared_ptr<vorlane::Friend> &contact, bool isStored = true, int sourceFlags = 0);
    // A snapshot: the editable values and the flags, without model, links, presence or devices.
    FriendCore(const FriendCore &other);
    // Has to run on the UI thread, which it checks; the deleter given by create() and the
    // deleteLater() of the snapshots serve this.
    ~FriendCore() override;

    // Makes the thread links, which need a shared pointer to this object and so cannot be made in
    // the constructor. Without it, appendAddress(), undo() and remove() do nothing and save()
    // writes nothing. A null pointer is ignored.
    void setSelf(const QSharedPointer<FriendCore> &me);

    // Null for a contact started from QML until its first save has succeeded.
    [[nodiscard]] std::shared_ptr<FriendModel> getFriendModel() const { return m_friendModel; }

    // Phone numbers, then addresses, leaving out a number that is also the username of one of the
    // addresses.
    [[nodiscard]] QVariantList getAllAddresses() const;
    // The texts under "address" of allAddresses, in the same order; computed again only after a change.
    [[nodiscard]] const QStringList &getAddressTexts() const;
    [[nodiscard]] QVariantList getPhoneNumbers() const { return m_phoneNumberList; }
    [[nodiscard]] QVariantList getAddresses() const { return m_addressList; }
    [[nodiscard]] QVariantList getDevices() const { return m_deviceList; }
    [[nodiscard]] int getVerifiedDeviceCount() const { return m_verifiedDeviceCount; }
    // The value holds until the next device update, which counts again.
    void setVerifiedDeviceCount(int count);
    void updateVerifiedDevicesCount();
    [[nodiscard]] QString getGivenName() const { return m_givenName; }
    void setGivenName(const QString &name);
    [[nodiscard]] QString getFamilyName() const { return m_familyName; }
    void setFamilyName(const QString &name);
    [[nodiscard]] QString getFullName() const { return m_fullName; }
    // Not writable from QML: fullName has no WRITE, so the name is edited there through its given
    // and family parts.
    void setFullName(const QString &name);
    // The full name in lower case, kept for the orderings that compare many contacts.
    [[nodiscard]] const QString &getFullNameLower() const { return m_fullNameLower; }
    [[nodiscard]] QString getOrganization() const { return m_organization; }
    void setOrganization(const QString &orga);
    [[nodiscard]] QString getJob() const { return m_job; }
    void setJob(const QString &job);
    [[nodiscard]] QString getDefaultAddress() const { return m_defaultAddress; }
    void setDefaultAddress(const QString &address);
    [[nodiscard]] QString getDefaultFullAddress() const { return m_defaultFullAddress; }
    void setDefaultFullAddress(const QString &address);
    [[nodiscard]] VorlaneEnums::Presence getPresence() const { return m_presence; }
    void setPresenceValue(VorlaneEnums::Presence presence);
    [[nodiscard]] QUrl getPresenceIcon() const;
    [[nodiscard]] QColor getPresenceColor() const;
    [[nodiscard]] QString getPresenceStatus() const;
    [[nodiscard]] QString getPresenceNote() const { return m_presenceNote; }
    void setPresenceNote(const QString &note);
    // Sets both values with one signal at most; the two single setters would send one each.
    void setPresence(VorlaneEnums::Presence presence, const QString &note);
    [[nodiscard]] bool getIsSaved() const { return m_isSaved; }
    [[nodiscard]] bool getIsStored() const { return m_isStored; }
    [[nodiscard]] QString getPictureUri() const { return m_pictureUri; }
    void setPictureUri(const QString &uri);
    [[nodiscard]] bool getStarred() const { return m_starred; }
    // Contacts from LDAP or CardDAV are read-only. The flags behind this are set in the
    // constructors and not changed later, which is why the property can be CONSTANT.
    [[nodiscard]] bool getReadOnly() const { return m_isLdap || m_isCardDAV; }
    [[nodiscard]] bool getIsLdap() const { return m_isLdap; }
    [[nodiscard]] bool getIsAppFriend() const { return m_isAppFriend; }
    [[nodiscard]] bool getIsCardDAV() const { return m_isCardDAV; }

    // The card as the library gave it at loading or at the last save; edits still pending are not
    // in it.
    Q_INVOKABLE QString getVCard() const { return m_vCardString; }
    Q_INVOKABLE void appendPhoneNumber(const QString &label, const QString &number);
    Q_INVOKABLE void removePhoneNumber(int index);
    Q_INVOKABLE void setPhoneNumberAt(int index, const QString &label, const QString &phoneNumber);
    // Answers later: addressChanged when the library could read the text, addressRefused when it
    // could not.
    Q_INVOKABLE void appendAddress(const QString &addr);
    Q_INVOKABLE void removeAddress(int index);
    // A bare username is completed by the library first, so the change may come after the call has
    // returned. An empty label keeps the old one.
    Q_INVOKABLE void setAddressAt(int index, const QString &label, const QString &address);
    Q_INVOKABLE VorlaneEnums::SecurityLevel getSecurityLevelForAddress(const QString &address) const;
    Q_INVOKABLE void remove();
    Q_INVOKABLE void save();
    Q_INVOKABLE void undo();

    // Library thread: the core's values into a model (whole write bracketed by edit/done), and back.
    void writeIntoModel(const std::shared_ptr<FriendModel> &model) const;
    // Meant for a snapshot: it overwrites pending edits and emits nothing.
    void writeFromModel(const std::shared_ptr<FriendModel> &model);
    // UI thread: takes the editable values of another core.
    void reset(const FriendCore &other);

signals:
    void friendUpdated();
    void givenNameChanged(QString name);
    void familyNameChanged(QString name);
    void fullNameChanged(QString name);
    void starredChanged();
    void phoneNumberChanged();
    void addressChanged();
    // appendAddress could not read the address: why, for the form that keeps the text typed.
    void addressRefused(const QString &address, const QString &reason);
    void organizationChanged();
    void jobChanged();
    void pictureUriChanged();
    // Sent when the library side has finished writing, so the model holds the new values by then.
    void saved();
    void isSavedChanged(bool isSaved);
    void isStoredChanged();
    void removed(FriendCore *contact);
    void defaultAddressChanged();
    void defaultFullAddressChanged();
    void allAddressesChanged();
    void devicesChanged();
    void verifiedDevicesChanged();
    // A signal that serves as the WRITE of starred: emitting it asks the model for the change, and
    // starredChanged follows once the model has confirmed it.
    void lSetStarred(bool starred);
    void presenceChanged();

private:
    // Runs setters for values that come from the model, without marking the contact unsaved.
    void followModel(const std::function<void()> &apply);
    void markUnsaved();
    void markSaved(bool saved);
    void installModelHandlers();
    // Both take over the snapshot and see to its deletion, including when there is no link to
    // write through.
    void createContact(FriendCore *snapshot);
    void saveIntoModel(FriendCore *snapshot);
    [[nodiscard]] static QVariantList addressMaps(const std::shared_ptr<FriendModel> &model);
    [[nodiscard]] static QVariantList phoneMaps(const std::shared_ptr<FriendModel> &model, bool keepLabels);
    [[nodiscard]] static QVariantList deviceMaps(const std::shared_ptr<FriendModel> &model);
    [[nodiscard]] static QString sipAddressLabel();
    [[nodiscard]] static QString phoneLabel();

    VorlaneEnums::Presence m_presence = VorlaneEnums::Presence::Undefined;
    QString m_presenceNote;
    QString m_givenName, m_familyName, m_fullName, m_organization, m_job;
    // Lower-case copy of m_fullName; code that assigns the name has to renew this too.
    QString m_fullNameLower;
    bool m_starred = false;
    QVariantList m_phoneNumberList, m_addressList, m_deviceList;
    // Cache of getAddressTexts(), filled from a const method and without a lock, so it is for one
    // thread at a time.
    mutable QStringList m_addressTexts;
    // The lists the cached texts were made from. They are kept as shared copies, and valid tells a
    // first call from one with two empty lists.
    mutable struct {
        QVariantList addresses, numbers;
        bool valid = false;
    } m_addressTextsFrom;
    int m_verifiedDeviceCount = 0;
    // The first is the URI alone, the second the library's full text, which can also hold a
    // display name. save() brings the second back to a listed address.
    QString m_defaultAddress, m_defaultFullAddress;
    QString m_pictureUri;
    // Saved means no pending edits; stored means the contact exists in a list. A stored contact
    // under edit has the first false and the second true.
    bool m_isSaved = false;
    bool m_isStored = false;
    QString m_vCardString;
    bool m_isLdap = false, m_isCardDAV = false, m_isAppFriend = false;
    std::shared_ptr<FriendModel> m_friendModel;
    QSharedPointer<SafeConnection<FriendCore, FriendModel>> m_friendModelConnection;
    QSharedPointer<SafeConnection<FriendCore, CoreModel>> m_coreModelConnection;
    // Weak, since a strong pointer to itself would keep the contact alive for good. It gives
    // setSelf() its argument when a new contact gets its model.
    QWeakPointer<FriendCore> m_self;
    // True while followModel() runs; markUnsaved() does nothing during that time.
    bool m_followingModel = false;
};

Q_DECLARE_METATYPE(FriendCore *)
