/*
 * Wraps one library contact, giving its names, addresses, picture and presence as Qt values and
 * announcing changes by signals. Setters write to the contact, some of them through its vCard;
 * slots connected directly keep the cached full name and the default address in step. Changes made
 * elsewhere arrive by the core model's friendUpdated and friendRemoved, filtered by isThisFriend.
 * Once the contact is removed the library object is null: readers that depend on it return empty
 * values, and setters that write to it do nothing.
 */
#include "model/friend/FriendModel.hpp"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "framework/file/Paths.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/FriendDevice.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/FriendPhoneNumber.hpp>
#include <vorlane/PresenceModel.hpp>
#include <vorlane/PresenceNote.hpp>
#include <vorlane/Vcard.hpp>

namespace {

const QString kAvatarPrefix = QStringLiteral("image://%1/").arg(QStringLiteral("avatar"));

} // namespace

FriendModel::FriendModel(const std::shared_ptr<vorlane::Friend> &contact, const QString &name) {
    setLibraryObject(contact);
    checkLibraryThread(QStringLiteral("FriendModel"));
    // Connected directly and in the constructor, so a missing default address is filled in before
    // slots connected later see the signal.
    connect(this, &FriendModel::addressesChanged, this, &FriendModel::updateDefaultAddress, Qt::DirectConnection);
    connect(this, &FriendModel::defaultAddressChanged, this, &FriendModel::updateDefaultAddress, Qt::DirectConnection);
    if (contact) {
        // A name the contact already has wins over the argument; if both are empty, setName is not
        // called.
        if (!contact->getName().empty() || !name.isEmpty())
            contact->setName(!contact->getName().empty() ? contact->getName() : Utils::toCoreString(name));
        // Only an existing vCard is read here: none is created by this lookup.
        if (auto card = contact->getVcard())
            m_fullName = Utils::fromCoreString(card->getFullName());
        // The fallbacks go from the vCard's full name to the contact's name and then to its
        // organization, so a contact without any name still gets a text to show.
        if (m_fullName.isEmpty())
            m_fullName = Utils::fromCoreString(contact->getName());
        if (m_fullName.isEmpty())
            m_fullName = Utils::fromCoreString(contact->getOrganization());
    }
    // Either signal rebuilds the cached full name before the emitting setter returns.
    connect(this, &FriendModel::givenNameChanged, this, &FriendModel::updateFullName, Qt::DirectConnection);
    connect(this, &FriendModel::familyNameChanged, this, &FriendModel::updateFullName, Qt::DirectConnection);
    if (auto coreModel = CoreModel::getInstance()) {
        connect(coreModel.get(), &CoreModel::friendUpdated, this, &FriendModel::onUpdated);
        connect(coreModel.get(), &CoreModel::friendRemoved, this, &FriendModel::onRemoved);
    }
}

FriendModel::~FriendModel() {
    checkLibraryThread(QStringLiteral("~FriendModel"));
    setLibraryObject(nullptr);
}

void FriendModel::onRemoveListener() {
    setListener(nullptr);
}

// Creates the vCard on first need, so even a reader such as getGivenName can add one to the
// contact. A new card gets the name passed in, or else the contact's own. The result is null
// without a contact or when no card came into being, so callers test it.
std::shared_ptr<vorlane::Vcard> FriendModel::vcard(const std::string *name) const {
    auto contact = getLibraryObject();
    if (!contact)
        return nullptr;
    if (!contact->getVcard())
        contact->createVcard(name ? *name : contact->getName());
    return contact->getVcard();
}

// --- Readers ---------------------------------------------------------------------------------------

std::list<std::shared_ptr<vorlane::Address>> FriendModel::getAddresses() const {
    auto contact = getLibraryObject();
    return contact ? contact->getAddresses() : std::list<std::shared_ptr<vorlane::Address>>();
}

// The address set on the contact comes first, then the first listed one whose URI is not empty.
// Nothing is stored here; that is left to updateDefaultAddress.
std::shared_ptr<const vorlane::Address> FriendModel::defaultAddressOf(const std::shared_ptr<vorlane::Friend> &contact) {
    if (!contact)
        return nullptr;
    if (auto address = contact->getAddress())
        return address;
    for (const auto &address : contact->getAddresses())
        if (address && !address->asStringUriOnly().empty())
            return address;
    return nullptr;
}

QString FriendModel::getDefaultAddress() const {
    auto address = defaultAddressOf(getLibraryObject());
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

QString FriendModel::getDefaultFullAddress() const {
    auto address = defaultAddressOf(getLibraryObject());
    return address ? Utils::fromCoreString(address->asString()) : QString();
}

std::list<std::shared_ptr<vorlane::FriendDevice>> FriendModel::getDevices() const {
    auto contact = getLibraryObject();
    return contact ? contact->getDevices() : std::list<std::shared_ptr<vorlane::FriendDevice>>();
}

std::list<std::shared_ptr<vorlane::FriendPhoneNumber>> FriendModel::getPhoneNumbers() const {
    auto contact = getLibraryObject();
    return contact ? contact->getPhoneNumbersWithLabel() : std::list<std::shared_ptr<vorlane::FriendPhoneNumber>>();
}

QString FriendModel::getGivenName() const {
    auto card = vcard();
    return card ? Utils::fromCoreString(card->getGivenName()) : QString();
}

QString FriendModel::getFamilyName() const {
    auto card = vcard();
    return card ? Utils::fromCoreString(card->getFamilyName()) : QString();
}

QString FriendModel::getOrganization() const {
    auto card = vcard();
    return card ? Utils::fromCoreString(card->getOrganization()) : QString();
}

QString FriendModel::getJob() const {
    auto card = vcard();
    return card ? Utils::fromCoreString(card->getJobTitle()) : QString();
}

QString FriendModel::getPictureUri() const {
    auto card = vcard();
    return card ? Utils::fromCoreString(card->getPhoto()) : QString();
}

QString FriendModel::getVCardString() const {
    auto card = vcard();
    return card ? Utils::fromCoreString(card->asVcard4String()) : QString();
}

QString FriendModel::getFullName() const {
    if (!m_fullName.isEmpty())
        return m_fullName;
    return getGivenName() + QLatin1Char(' ') + getFamilyName();
}

VorlaneEnums::Presence FriendModel::getPresence(const std::shared_ptr<vorlane::Friend> &contact) {
    return ToolModel::toAppPresence(contact ? contact->getPresenceModel() : nullptr);
}

QString FriendModel::getPresenceNote(const std::shared_ptr<vorlane::Friend> &contact) {
    auto presence = contact ? contact->getPresenceModel() : nullptr;
    if (!presence)
        return {};
    // The note in the user's language, else one without a language, else the English one: a note only in another
    // language than the user's was never shown.
    const std::string language = Utils::toCoreString(QLocale().name().left(2));
    // The locale "fr_CA" gives "fr", so the lookups are "fr", no language, "en". With "en_US" the
    // third is skipped, as it would repeat the first.
    auto note = presence->getNote(language);
    if (!note)
        note = presence->getNote({});
    if (!note && language != "en")
        note = presence->getNote("en");
    return note ? Utils::fromCoreString(note->getContent()) : QString();
}

// --- Writers ---------------------------------------------------------------------------------------

void FriendModel::setName(const QString &name) {
    auto contact = getLibraryObject();
    if (!contact)
        return;
    const std::string coreName = Utils::toCoreString(name);
    // Passing the new name lets a missing vCard start out with it instead of the contact's old
    // name.
    if (!vcard(&coreName))
        return;
    contact->setName(coreName);
}

void FriendModel::setGivenName(const QString &name) {
    if (auto card = vcard()) {
        card->setGivenName(Utils::toCoreString(name));
        emit givenNameChanged(name);
    }
}

void FriendModel::setFamilyName(const QString &name) {
    if (auto card = vcard()) {
        card->setFamilyName(Utils::toCoreString(name));
        emit familyNameChanged(name);
    }
}

void FriendModel::setOrganization(const QString &orga) {
    if (auto card = vcard()) {
        card->setOrganization(Utils::toCoreString(orga));
        emit organizationChanged(orga);
    }
}

void FriendModel::setJob(const QString &job) {
    if (auto card = vcard()) {
        card->setJobTitle(Utils::toCoreString(job));
        emit jobChanged(job);
    }
}

// Changes only the cached name, not the contact; a later change of the given or family name can
// replace it through updateFullName. After an empty name the signal carries the name built from
// these two parts.
void FriendModel::setFullName(const QString &name) {
    if (name == m_fullName)
        return;
    m_fullName = name;
    emit fullNameChanged(getFullName());
}

void FriendModel::resetAddresses(const std::list<std::pair<std::shared_ptr<vorlane::Address>, QString>> &addresses) {
    auto contact = getLibraryObject();
    if (!contact)
        return;
    // The old addresses go first, so the list passed in alone decides what the contact has; an
    // empty list leaves it without any.
    for (const auto &address : contact->getAddresses())
        contact->removeAddress(address);
    for (const auto &[address, label] : addresses)
        if (address)
            contact->addAddressWithLabel(address, Utils::toCoreString(label));
    // Emitted once, after the whole exchange. updateDefaultAddress runs on it and, if the contact
    // has no default address by then, takes the first of the new list.
    emit addressesChanged();
}

QString FriendModel::getAddressLabel(const std::shared_ptr<const vorlane::Address> &address) const {
    auto contact = getLibraryObject();
    return contact ? Utils::fromCoreString(contact->getAddressLabel(address)) : QString();
}

void FriendModel::setDefaultAddress(const std::shared_ptr<const vorlane::Address> &address) {
    auto contact = getLibraryObject();
    // A null address is ignored, so this method cannot clear the default.
    if (!contact || !address)
        return;
    contact->setAddress(address);
    // Also runs updateDefaultAddress, which returns at once if the contact now has an address.
    // That slot emits nothing, so the two cannot call each other in a loop.
    emit defaultAddressChanged();
}

void FriendModel::resetPhoneNumbers(const std::list<std::shared_ptr<vorlane::FriendPhoneNumber>> &numbers) {
    auto contact = getLibraryObject();
    if (!contact)
        return;
    // Removal goes by the plain numbers, while the new ones are added as objects that carry their
    // label.
    for (const auto &number : contact->getPhoneNumbers())
        contact->removePhoneNumber(number);
    for (const auto &number : numbers)
        if (number)
            contact->addPhoneNumberWithLabel(number);
    emit phoneNumbersChanged();
}

QString FriendModel::avatarFileOf(const QString &pictureUri) {
    if (!pictureUri.startsWith(kAvatarPrefix))
        return {};
    const QString name = pictureUri.mid(kAvatarPrefix.size());
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")) || name.contains(QChar(0)))
        return {};
    // canonicalPath resolves links and is empty for a folder that does not exist. The prefix test
    // below needs both paths in this form.
    const QString folder = QDir(Paths::getAvatarsDirPath()).canonicalPath();
    if (folder.isEmpty())
        return {};
    const QFileInfo file(QDir(folder).filePath(name));
    // canonicalFilePath is empty for a missing file, so such a name is answered with its absolute
    // path before the link test.
    if (!file.exists())
        return file.absoluteFilePath();
    // A link that leads out of the folder is no avatar of ours.
    const QString canonical = file.canonicalFilePath();
    // The added slash matters: without it, a file in "/data/avatars2" would count as inside
    // "/data/avatars".
    if (!canonical.startsWith(folder + QLatin1Char('/')))
        return {};
    return canonical;
}

void FriendModel::setPictureUri(const QString &uri) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto contact = getLibraryObject();
    if (!contact)
        return;
    // Read before setPhoto replaces it, as the old value is what leads to the file to delete.
    const QString previous = Utils::fromCoreString(contact->getPhoto());
    // Setting the same URI again must keep the file, which is still in use. A failed deletion is
    // only logged, and the new picture is set all the same.
    if (!previous.isEmpty() && previous != uri) {
        // Only a file of the avatars folder is ever deleted; other values (web addresses, data, paths) stay.
        const QString file = avatarFileOf(previous);
        if (!file.isEmpty() && !QFile::remove(file))
            qWarning().noquote() << logFormat().arg(QStringLiteral("Cannot delete old avatar file at ") + file);
    }
    contact->setPhoto(Utils::toCoreString(uri));
    emit pictureUriChanged(uri);
}

void FriendModel::setStarred(bool starred) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto contact = getLibraryObject();
    if (!contact)
        return;
    contact->setStarred(starred);
    emit starredChanged(starred);
}

// --- Removal, identity, callbacks --------------------------------------------------------------------

void FriendModel::remove() {
    // This copy keeps the contact alive to the end of the method: friendRemoved, emitted last,
    // leads to onRemoved, which drops the model's own reference.
    auto contact = getLibraryObject();
    if (!contact)
        return;
    auto list = contact->getFriendList();
    // The null test keeps a contact without a list from matching a setting that gives no list
    // either. For a match, the list is synchronised after the contact has left it and before the
    // contact itself is removed.
    if (list && list == SettingsModel::getCardDAVListForNewFriends()) {
        list->removeFriend(contact);
        list->synchronizeFriendsFromServer();
    }
    contact->remove();
    if (auto coreModel = CoreModel::getInstance())
        emit coreModel->friendRemoved(contact);
}

// True for the same object, or if one of the given contact's addresses matches the watched
// contact's default address. The other addresses of the watched contact are not tried, so without
// a default address only the same object matches.
bool FriendModel::isThisFriend(const std::shared_ptr<vorlane::Friend> &contact) const {
    auto watched = getLibraryObject();
    if (!watched || !contact)
        return false;
    if (watched == contact)
        return true;
    auto address = watched->getAddress();
    if (!address)
        return false;
    for (const auto &other : contact->getAddresses())
        if (other->weakEqual(address))
            return true;
    return false;
}

void FriendModel::onPresenceReceived(const std::shared_ptr<vorlane::Friend> &contact) {
    auto address = contact ? contact->getAddress() : nullptr;
    const auto presence = getPresence(contact);
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("presence received for contact %1 : %2")
            .arg(address ? Utils::fromCoreString(address->asStringUriOnly()) : QString())
            .arg(int(presence)));
    // Presence and note come from the contact handed in, not from the wrapped one; a null contact
    // gives an empty note.
    emit presenceReceived(presence, getPresenceNote(contact));
}

void FriendModel::onUpdated(const std::shared_ptr<vorlane::Friend> &contact) {
    if (!isThisFriend(contact))
        return;
    // The values are read from this model's own contact, as the argument may be another object
    // matched by its address. The two name signals also refresh the cached full name, and updated
    // comes last, when all of this is done.
    emit givenNameChanged(getGivenName());
    emit familyNameChanged(getFamilyName());
    emit organizationChanged(getOrganization());
    emit jobChanged(getJob());
    emit pictureUriChanged(getPictureUri());
    emit updated();
}

void FriendModel::onRemoved(const std::shared_ptr<vorlane::Friend> &contact) {
    if (!contact || !isThisFriend(contact))
        return;
    // Cleared before the signal, so that receivers of removed already find the model without a
    // contact.
    setLibraryObject(nullptr);
    emit removed();
}

// --- Upkeep ---------------------------------------------------------------------------------------

void FriendModel::updateFullName() {
    QStringList parts;
    // Empty parts are left out: "Given" and "Family" give "Given Family", and "Family" alone gives
    // no leading space.
    for (const QString &part : {getGivenName(), getFamilyName()})
        if (!part.isEmpty())
            parts.append(part);
    // With both parts empty the cached name stays, so one taken from the organization in the
    // constructor is not lost.
    if (parts.isEmpty())
        return;
    const QString fullName = parts.join(QLatin1Char(' '));
    if (fullName == m_fullName)
        return;
    m_fullName = fullName;
    emit fullNameChanged(m_fullName);
}

void FriendModel::updateDefaultAddress() {
    auto contact = getLibraryObject();
    // Only fills a gap: a default address that is already set is left alone.
    if (!contact || contact->getAddress())
        return;
    const auto addresses = contact->getAddresses();
    // The first address becomes the default without a signal; defaultAddressChanged would call
    // this slot again.
    if (!addresses.empty())
        contact->setAddress(addresses.front());
}
