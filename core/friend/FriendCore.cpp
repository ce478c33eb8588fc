/*
 * Keeps one contact's values on the UI thread and exchanges them with the library's friend on the
 * library thread. Loading reads the friend into plain members; edits then change those members and
 * mark the contact unsaved. A save copies the members into a snapshot, writes that into the model
 * on the library side and comes back to record the result. Changes of the model travel the other
 * way as posted copies. setSelf() has to run after construction, and again once a new contact has
 * got its model, since the links between the threads are made there.
 */
#include "core/friend/FriendCore.hpp"

#include "core/friend/FriendCoreRelay.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/friend/FriendModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendDevice.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/FriendPhoneNumber.hpp>
#include <vorlane/Vcard.hpp>

namespace {

// Keys of the maps held in the phone and address lists. They have to match the ones
// Utils::makeLabelAddressMap() writes, as entries are read back by these names.
const QString kLabel = QStringLiteral("label");
const QString kAddress = QStringLiteral("address");
constexpr int kLdapSource = 4;
constexpr int kCardDavSource = 128;

} // namespace

// The links are made from the shared pointer, so setSelf() comes after the constructor. The object
// is moved last, once it is filled and linked, because a QObject can only be pushed away from the
// thread it currently lives in.
QSharedPointer<FriendCore> FriendCore::create(const std::shared_ptr<vorlane::Friend> &contact, bool isStored,
                                              int sourceFlags) {
    QSharedPointer<FriendCore> core(new FriendCore(contact, isStored, sourceFlags), &deleteSharedLater);
    core->setSelf(core);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

// Without a contact the members keep their defaults: an empty contact, neither saved nor stored,
// and both isStored and sourceFlags are ignored. With one, this has to run on the library thread,
// since the values are read straight from the library.
FriendCore::FriendCore(const std::shared_ptr<vorlane::Friend> &contact, bool isStored, int sourceFlags) {
    // The C++ shared pointers own this object; without this, the QML engine could take ownership
    // of one returned from an invokable and collect it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    if (contact) {
        checkLibraryThread(QStringLiteral("FriendCore"));
        m_friendModel = Utils::makeQObject_ptr<FriendModel>(contact);
        m_friendModel->setSelf(m_friendModel);
        // The first presence is the contact's from the start: no one watches the core yet, and a call posted per
        // contact would make every object moved between the threads walk a long queue while a list loads.
        m_presence = FriendModel::getPresence(contact);
        m_presenceNote = FriendModel::getPresenceNote(contact);
        m_pictureUri = Utils::fromCoreString(contact->getPhoto());
        m_fullName = m_friendModel->getFullName();
        // The lower-case copy is derived from m_fullName and has to be renewed wherever that one
        // changes.
        m_fullNameLower = m_fullName.toLower();
        const auto defaultAddress = FriendModel::defaultAddressOf(contact);
        if (auto card = contact->getVcard()) {
            m_organization = Utils::fromCoreString(card->getOrganization());
            m_job = Utils::fromCoreString(card->getJobTitle());
            m_givenName = Utils::fromCoreString(card->getGivenName());
            m_familyName = Utils::fromCoreString(card->getFamilyName());
            m_vCardString = Utils::fromCoreString(card->asVcard4String());
        }
        // The lists are built by the same helpers that serve later model changes, so entries look
        // alike whether loaded or refreshed.
        m_addressList = addressMaps(m_friendModel);
        if (defaultAddress) {
            m_defaultAddress = Utils::fromCoreString(defaultAddress->asStringUriOnly());
            m_defaultFullAddress = Utils::fromCoreString(defaultAddress->asString());
        }
        m_phoneNumberList = phoneMaps(m_friendModel, true);
        m_deviceList = deviceMaps(m_friendModel);
        // Counts over m_deviceList, so the list has to be filled first.
        updateVerifiedDevicesCount();
        m_starred = contact->getStarred();
        // Set directly and not through markSaved(), which would also turn m_isStored on. A contact
        // that is loaded but not stored, such as a search result, has to keep the isStored value
        // it was given.
        m_isSaved = true;
        m_isStored = isStored;
        // Either sign is enough: membership in the LDAP list or the source bit. The bits are
        // tested one by one, so flags of 132 (128 + 4) set both m_isLdap and m_isCardDAV, while 4
        // sets m_isLdap alone.
        m_isLdap = ToolModel::friendIsInFriendList(ToolModel::getLdapFriendList(), contact) ||
                   (sourceFlags & kLdapSource) != 0;
        m_isCardDAV = (sourceFlags & kCardDavSource) != 0;
        m_isAppFriend = ToolModel::friendIsInFriendList(ToolModel::getAppFriendList(), contact);
    }
    // allAddresses is computed from both lists and has no setter of its own, so a change of either
    // list has to announce it too.
    connect(this, &FriendCore::addressChanged, this, &FriendCore::allAddressesChanged);
    connect(this, &FriendCore::phoneNumberChanged, this, &FriendCore::allAddressesChanged);
    FriendCoreRelay::relay(this);
}

// QObject cannot be copied, so the bases start fresh and the values are taken over one by one. A
// new editable member has to be added here as well, or save() would write its default into the
// model. m_friendModel stays null, which keeps the snapshot's destructor from telling the model
// that its listener is gone.
FriendCore::FriendCore(const FriendCore &other)
    : QObject()
    , AbstractObject() {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    m_addressList = other.m_addressList;
    m_phoneNumberList = other.m_phoneNumberList;
    m_defaultAddress = other.m_defaultAddress;
    m_defaultFullAddress = other.m_defaultFullAddress;
    m_givenName = other.m_givenName;
    m_familyName = other.m_familyName;
    m_fullName = other.m_fullName;
    m_fullNameLower = other.m_fullNameLower;
    m_organization = other.m_organization;
    m_job = other.m_job;
    m_pictureUri = other.m_pictureUri;
    m_isSaved = other.m_isSaved;
    m_isStored = other.m_isStored;
    m_isLdap = other.m_isLdap;
    m_isAppFriend = other.m_isAppFriend;
    m_isCardDAV = other.m_isCardDAV;
    FriendCoreRelay::relay(this);
}

// The model is told first, while the pointer to it is still held; then the links go, and the
// reference to the model last.
FriendCore::~FriendCore() {
    checkMainThread(QStringLiteral("~FriendCore"));
    if (m_friendModel)
        emit m_friendModel->removeListener();
    m_friendModelConnection.reset();
    m_coreModelConnection.reset();
    m_friendModel.reset();
}

// --- Links --------------------------------------------------------------------------------------------

void FriendCore::setSelf(const QSharedPointer<FriendCore> &me) {
    // Runs once from create() and, for a contact started from QML, a second time after its first
    // successful save. The first run then finds no model and makes the core link alone; the second
    // adds the model link and the handlers below.
    if (!me)
        return;
    m_self = me;
    if (m_friendModel) {
        m_friendModelConnection = SafeConnection<FriendCore, FriendModel>::create(me, m_friendModel);
        installModelHandlers();
    }
    // The core link does not depend on a model, because appendAddress() and createContact() need
    // it before there is one. The second run keeps the existing link.
    if (!m_coreModelConnection)
        m_coreModelConnection = SafeConnection<FriendCore, CoreModel>::create(me, CoreModel::getInstance());
    if (m_friendModel && m_coreModelConnection) {
        auto model = m_friendModel;
        m_coreModelConnection->connectModelSignal(
            &CoreModel::callStateChanged,
            [this, model](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &,
                          vorlane::CallState state, const std::string &) {
                // Devices are read again when a call has ended or been released; other call states
                // leave the list as it is.
                if (state != vorlane::CallState::End && state != vorlane::CallState::Released)
                    return;
                // Read here, on the library side, and passed on as a finished list, so the UI side
                // does not touch library objects.
                const QVariantList devices = deviceMaps(model);
                m_coreModelConnection->runOnCoreSide([this, devices]() {
                    m_deviceList = devices;
                    emit devicesChanged();
                    updateVerifiedDevicesCount();
                });
            });
        // Once a save has come back, the core model is told on its own thread that this friend
        // changed, for listeners that follow the core and not the single contact.
        m_coreModelConnection->connectCoreSignal(&FriendCore::saved, [this, model]() {
            m_coreModelConnection->runOnModelSide([model]() {
                if (auto coreModel = CoreModel::getInstance(); coreModel && model->getLibraryObject())
                    emit coreModel->friendUpdated(model->getLibraryObject());
            });
        });
    }
}

// The handlers share one pattern: they run on the library side, take what they need from the model
// there, and post a copy to the core side, where members are changed and signals emitted. The
// shared pointers to link and model are captured by value, so both outlive a call that is still
// queued.
void FriendCore::installModelHandlers() {
    auto link = m_friendModelConnection;
    auto model = m_friendModel;
    link->connectModelSignal(&FriendModel::updated,
                             [this, link]() { link->runOnCoreSide([this]() { emit friendUpdated(); }); });
    link->connectModelSignal(&FriendModel::removed,
                             [this, link]() { link->runOnCoreSide([this]() { emit removed(this); }); });
    // The devices are read together with the presence, so both reach the UI in one posted call.
    link->connectModelSignal(&FriendModel::presenceReceived,
                             [this, link, model](VorlaneEnums::Presence presence, const QString &note) {
                                 const QVariantList devices = deviceMaps(model);
                                 link->runOnCoreSide([this, presence, note, devices]() {
                                     setPresence(presence, note);
                                     m_deviceList = devices;
                                     emit devicesChanged();
                                     updateVerifiedDevicesCount();
                                 });
                             });
    // Assigns the member directly and not through setPictureUri(), which would mark the contact
    // unsaved. The comparison also ends the echo of a picture that came from this core's own save.
    link->connectModelSignal(&FriendModel::pictureUriChanged, [this, link](const QString &uri) {
        link->runOnCoreSide([this, uri]() {
            if (uri == m_pictureUri)
                return;
            m_pictureUri = uri;
            emit pictureUriChanged();
        });
    });
    link->connectModelSignal(&FriendModel::starredChanged, [this, link](bool starred) {
        link->runOnCoreSide([this, starred]() {
            m_starred = starred;
            // The mark is written at once; pending edits are saved with it.
            save();
            emit starredChanged();
        });
    });
    // The ordinary setter is reused for its comparison and its signal; followModel() keeps it from
    // marking a pending edit. Capturing by reference in the inner lambda is fine because it runs
    // before this one returns.
    link->connectModelSignal(&FriendModel::givenNameChanged, [this, link](const QString &name) {
        link->runOnCoreSide([this, name]() { followModel([&] { setGivenName(name); }); });
    });
    link->connectModelSignal(&FriendModel::familyNameChanged, [this, link](const QString &name) {
        link->runOnCoreSide([this, name]() { followModel([&] { setFamilyName(name); }); });
    });
    link->connectModelSignal(&FriendModel::organizationChanged, [this, link](const QString &orga) {
        link->runOnCoreSide([this, orga]() { followModel([&] { setOrganization(orga); }); });
    });
    link->connectModelSignal(&FriendModel::fullNameChanged, [this, link](const QString &name) {
        link->runOnCoreSide([this, name]() { followModel([&] { setFullName(name); }); });
    });
    link->connectModelSignal(&FriendModel::jobChanged, [this, link](const QString &job) {
        link->runOnCoreSide([this, job]() { followModel([&] { setJob(job); }); });
    });
    // The whole list is replaced by the model's. There is no markUnsaved() here, as the library
    // already holds these values.
    link->connectModelSignal(&FriendModel::addressesChanged, [this, link, model]() {
        const QVariantList addresses = addressMaps(model);
        link->runOnCoreSide([this, addresses]() {
            m_addressList = addresses;
            emit addressChanged();
        });
    });
    link->connectModelSignal(&FriendModel::phoneNumbersChanged, [this, link, model]() {
        // Library labels are kept (the phone label only for an empty one), so a later save writes them back.
        const QVariantList numbers = phoneMaps(model, true);
        link->runOnCoreSide([this, numbers]() {
            m_phoneNumberList = numbers;
            emit phoneNumberChanged();
        });
    });
    // The mark takes a round trip: this sets it in the model, and m_starred changes when
    // starredChanged comes back. The snapshot of a save does not carry the mark, so the model has
    // to have it before that save.
    link->connectCoreSignal(&FriendCore::lSetStarred, [link, model](bool starred) {
        link->runOnModelSide([model, starred]() { model->setStarred(starred); });
    });
}

// --- Values ---------------------------------------------------------------------------------------------

QString FriendCore::sipAddressLabel() {
    return tr("sip_address");
}

QString FriendCore::phoneLabel() {
    return tr("device_id");
}

// The entries carry the URI alone, without display name. The generic label put in here is
// recognised and turned back into an empty one by writeIntoModel(), so both places have to use
// sipAddressLabel().
QVariantList FriendCore::addressMaps(const std::shared_ptr<FriendModel> &model) {
    QVariantList maps;
    // An address without a label of its own shows the generic one.
    for (const auto &address : model->getAddresses()) {
        const QString label = model->getAddressLabel(address);
        maps.append(Utils::makeLabelAddressMap(label.isEmpty() ? sipAddressLabel() : label,
                                               Utils::fromCoreString(address->asStringUriOnly())));
    }
    return maps;
}

// An empty label becomes phoneLabel() when keepLabels is set and stays empty otherwise; a label
// that is not empty passes unchanged in both cases.
QVariantList FriendCore::phoneMaps(const std::shared_ptr<FriendModel> &model, bool keepLabels) {
    QVariantList maps;
    for (const auto &number : model->getPhoneNumbers()) {
        QString label = Utils::fromCoreString(number->getLabel());
        if (label.isEmpty() && keepLabels)
            label = phoneLabel();
        maps.append(Utils::makeLabelAddressMap(label, Utils::fromCoreString(number->getPhoneNumber())));
    }
    return maps;
}

// The address is the full text of asString(), not the URI alone as in addressMaps(). A device
// without an address is still listed, with an empty text, and the security level is stored as a
// plain int for the readers below.
QVariantList FriendCore::deviceMaps(const std::shared_ptr<FriendModel> &model) {
    QVariantList maps;
    for (const auto &device : model->getDevices()) {
        const auto address = device->getAddress();
        maps.append(Utils::makeDeviceMap(Utils::fromCoreString(device->getDisplayName()),
                                         address ? Utils::fromCoreString(address->asString()) : QString(),
                                         int(device->getSecurityLevel())));
    }
    return maps;
}

// Phone numbers come first, then addresses. A number equal to the username of an address is
// dropped, so the same target is not offered twice: numbers 1001 and 2002 with one address of user
// 1001 give 2002 followed by that address.
QVariantList FriendCore::getAllAddresses() const {
    QVariantList phones = m_phoneNumberList;
    for (const QVariant &entry : m_addressList) {
        const QString user = Utils::getUsername(entry.toMap().value(kAddress).toString());
        phones.removeIf([&](const QVariant &phone) { return phone.toMap().value(kAddress).toString() == user; });
    }
    return phones + m_addressList;
}

// Applies the rule of getAllAddresses() without building its maps; the two have to stay in step,
// as callers may match them by position. The returned reference is to the cache, so a later call
// after a change alters what it shows.
const QStringList &FriendCore::getAddressTexts() const {
    // The copies kept with the texts make any later change of either list detach it: a changed data pointer
    // tells the texts are stale.
    if (m_addressTextsFrom.addresses.constData() != m_addressList.constData() ||
        m_addressTextsFrom.numbers.constData() != m_phoneNumberList.constData() || !m_addressTextsFrom.valid) {
        // The usernames are taken once up front, not once per number, and not at all when there
        // are no numbers to compare them with.
        m_addressTexts.clear();
        QStringList users;
        if (!m_phoneNumberList.isEmpty())
            for (const QVariant &entry : m_addressList)
                users << Utils::getUsername(entry.toMap().value(kAddress).toString());
        for (const QVariant &entry : m_phoneNumberList)
            if (QString number = entry.toMap().value(kAddress).toString(); !users.contains(number))
                m_addressTexts << std::move(number);
        for (const QVariant &entry : m_addressList)
            m_addressTexts << entry.toMap().value(kAddress).toString();
        // Holding these copies is what makes the test above work: as long as they share the data,
        // a write to a member list has to detach and so gets a new pointer.
        m_addressTextsFrom = {m_addressList, m_phoneNumberList, true};
    }
    return m_addressTexts;
}

void FriendCore::setVerifiedDeviceCount(int count) {
    if (count == m_verifiedDeviceCount)
        return;
    m_verifiedDeviceCount = count;
    emit verifiedDevicesChanged();
}

// Counts the devices whose level is exactly EndToEndEncryptedAndVerified. Unlike
// setVerifiedDeviceCount() it signals even when the number is the same.
void FriendCore::updateVerifiedDevicesCount() {
    int count = 0;
    for (const QVariant &device : m_deviceList)
        if (device.toMap().value(QStringLiteral("securityLevel")).toInt() ==
            int(VorlaneEnums::SecurityLevel::EndToEndEncryptedAndVerified))
            ++count;
    m_verifiedDeviceCount = count;
    emit verifiedDevicesChanged();
}

// The flag holds during apply() alone, so apply has to call the setters directly and not post
// them. Calls must not be nested: the end of the inner one would clear the flag for the rest of
// the outer one.
void FriendCore::followModel(const std::function<void()> &apply) {
    // Values that come from the library are no pending edit: the saved state stays as it is.
    m_followingModel = true;
    apply();
    m_followingModel = false;
}

// isSavedChanged(false) goes out at the first edit after a save; further edits find the contact
// unsaved already and stay silent.
void FriendCore::markUnsaved() {
    if (!m_isSaved || m_followingModel)
        return;
    m_isSaved = false;
    emit isSavedChanged(false);
}

// m_isStored goes from false to true here and is not taken back: a stored contact with pending
// edits is unsaved but still stored. It is announced before isSavedChanged, so a listener to the
// latter already sees both values.
void FriendCore::markSaved(bool saved) {
    if (m_isSaved == saved)
        return;
    m_isSaved = saved;
    if (saved && !m_isStored) {
        m_isStored = true;
        emit isStoredChanged();
    }
    emit isSavedChanged(saved);
}

void FriendCore::setGivenName(const QString &name) {
    if (name == m_givenName)
        return;
    // simplified() trims both ends and turns inner runs of blanks into one space, so "  Ann
    // Marie " is kept as "Ann Marie".
    m_givenName = name.simplified();
    emit givenNameChanged(name);
    markUnsaved();
}

void FriendCore::setFamilyName(const QString &name) {
    if (name == m_familyName)
        return;
    m_familyName = name.simplified();
    emit familyNameChanged(name);
    markUnsaved();
}

void FriendCore::setFullName(const QString &name) {
    if (name == m_fullName)
        return;
    m_fullName = name.simplified();
    // Both forms change together, before the signal, so a list that sorts again on fullNameChanged
    // compares the new name.
    m_fullNameLower = m_fullName.toLower();
    emit fullNameChanged(name);
    markUnsaved();
}

void FriendCore::setOrganization(const QString &orga) {
    if (orga == m_organization)
        return;
    m_organization = orga;
    emit organizationChanged();
    markUnsaved();
}

void FriendCore::setJob(const QString &job) {
    if (job == m_job)
        return;
    m_job = job;
    emit jobChanged();
    markUnsaved();
}

void FriendCore::setPictureUri(const QString &uri) {
    if (uri == m_pictureUri)
        return;
    m_pictureUri = uri;
    emit pictureUriChanged();
    markUnsaved();
}

void FriendCore::setDefaultAddress(const QString &address) {
    if (address == m_defaultAddress)
        return;
    m_defaultAddress = address;
    emit defaultAddressChanged();
}

void FriendCore::setDefaultFullAddress(const QString &address) {
    if (address == m_defaultFullAddress)
        return;
    m_defaultFullAddress = address;
    emit defaultFullAddressChanged();
}

// Presence and note share one signal, because the QML properties of both, with the icon, colour
// and status text derived from the presence, are notified by presenceChanged.
void FriendCore::setPresenceValue(VorlaneEnums::Presence presence) {
    if (presence == m_presence)
        return;
    m_presence = presence;
    emit presenceChanged();
}

void FriendCore::setPresenceNote(const QString &note) {
    if (note == m_presenceNote)
        return;
    m_presenceNote = note;
    emit presenceChanged();
}

// Takes both values before signalling, so a listener sees one change with a matching presence and
// note, and none when both are as before.
void FriendCore::setPresence(VorlaneEnums::Presence presence, const QString &note) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    bool changed = false;
    if (presence != m_presence) {
        m_presence = presence;
        changed = true;
    }
    if (note != m_presenceNote) {
        m_presenceNote = note;
        changed = true;
    }
    if (changed)
        emit presenceChanged();
}

QUrl FriendCore::getPresenceIcon() const {
    return Utils::getPresenceIcon(m_presence);
}

QColor FriendCore::getPresenceColor() const {
    return Utils::getPresenceColor(m_presence);
}

QString FriendCore::getPresenceStatus() const {
    return Utils::getPresenceStatus(m_presence);
}

// Compares the text exactly with what deviceMaps() stored, so the caller has to pass the address
// in the same full form. The first match wins, and an address with no known device gives None.
VorlaneEnums::SecurityLevel FriendCore::getSecurityLevelForAddress(const QString &address) const {
    for (const QVariant &device : m_deviceList) {
        const QVariantMap map = device.toMap();
        if (map.value(kAddress).toString() == address)
            return VorlaneEnums::SecurityLevel(map.value(QStringLiteral("securityLevel")).toInt());
    }
    return VorlaneEnums::SecurityLevel::None;
}

// --- Editing ----------------------------------------------------------------------------------------------

void FriendCore::appendPhoneNumber(const QString &label, const QString &number) {
    m_phoneNumberList.append(Utils::makeLabelAddressMap(label, number));
    emit phoneNumberChanged();
    markUnsaved();
}

void FriendCore::removePhoneNumber(int index) {
    if (index >= 0 && index < m_phoneNumberList.size())
        m_phoneNumberList.removeAt(index);
    emit phoneNumberChanged();
    markUnsaved();
}

// An index outside the list or an unchanged number does nothing. An empty label means that the
// entry keeps the one it has.
void FriendCore::setPhoneNumberAt(int index, const QString &label, const QString &phoneNumber) {
    if (index < 0 || index >= m_phoneNumberList.size())
        return;
    const QVariantMap old = m_phoneNumberList.at(index).toMap();
    if (old.value(kAddress).toString() == phoneNumber)
        return;
    m_phoneNumberList.replace(
        index, Utils::makeLabelAddressMap(label.isEmpty() ? old.value(kLabel).toString() : label, phoneNumber));
    emit phoneNumberChanged();
    markUnsaved();
}

// Only the library can interpret an address, so the text goes to its thread and the result comes
// back later: the list is unchanged when this returns. Nothing happens without a core link.
void FriendCore::appendAddress(const QString &addr) {
    if (addr.isEmpty() || !m_coreModelConnection)
        return;
    auto link = m_coreModelConnection;
    link->runOnModelSide([this, link, addr]() {
        const auto address = ToolModel::interpretUrl(addr);
        const QString full = address ? Utils::fromCoreString(address->asString()) : QString();
        const QString uri = address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
        link->runOnCoreSide([this, addr, full, uri]() {
            // A text the library could not read arrives as an empty URI. The list and the saved
            // state stay as they are, and the reason depends on the text: one with white space in
            // it gets the message about spaces, another the general one.
            if (uri.isEmpty()) {
                Utils::showInformationPopup(tr("information_popup_error_title"),
                                            tr("information_popup_invalid_address_message"), false);
                static const QRegularExpression blank(QStringLiteral("\\s"));
                //: "A SIP address cannot contain spaces"
                emit addressRefused(addr, addr.contains(blank) ? tr("contact_editor_address_with_space")
                                                               : tr("information_popup_invalid_address_message"));
                return;
            }
            m_addressList.append(Utils::makeLabelAddressMap(sipAddressLabel(), uri));
            // The first address of a contact becomes its default; later ones find the defaults
            // filled and leave them.
            if (m_defaultFullAddress.isEmpty())
                m_defaultFullAddress = full;
            if (m_defaultAddress.isEmpty())
                m_defaultAddress = uri;
            emit addressChanged();
            markUnsaved();
        });
    });
}

void FriendCore::removeAddress(int index) {
    if (index < 0 || index >= m_addressList.size())
        return;
    // The text is read before the entry goes, to drop a default that pointed at it. save() then
    // picks another default from what is left.
    const QString address = m_addressList.at(index).toMap().value(kAddress).toString();
    if (address == m_defaultFullAddress)
        m_defaultFullAddress.clear();
    if (address == m_defaultAddress)
        m_defaultAddress.clear();
    m_addressList.removeAt(index);
    emit addressChanged();
    markUnsaved();
}

void FriendCore::setAddressAt(int index, const QString &label, const QString &address) {
    if (index < 0 || index >= m_addressList.size())
        return;
    const QVariantMap old = m_addressList.at(index).toMap();
    const QString newLabel = label.isEmpty() ? old.value(kLabel).toString() : label;
    const QString oldAddress = old.value(kAddress).toString();
    // Shared by the direct path and the one through the library. The index is tested again
    // because, on the second path, entries may have been removed while the call was on its way.
    auto replace = [this, index, newLabel](const QString &value) {
        if (index >= m_addressList.size())
            return;
        m_addressList.replace(index, Utils::makeLabelAddressMap(newLabel, value));
        emit addressChanged();
        markUnsaved();
    };
    // A bare username is turned into a complete URI by the library first, which takes a trip to
    // its thread; any other text is stored as it was given.
    if (Utils::isUsername(address)) {
        if (!m_coreModelConnection)
            return;
        auto link = m_coreModelConnection;
        link->runOnModelSide([link, address, oldAddress, replace]() {
            const auto interpreted = ToolModel::interpretUrl(address);
            const QString uri = interpreted ? Utils::fromCoreString(interpreted->asStringUriOnly()) : QString();
            // A name the core cannot interpret changes nothing.
            if (uri.isEmpty() || uri == oldAddress)
                return;
            link->runOnCoreSide([replace, uri]() { replace(uri); });
        });
        return;
    }
    if (address == oldAddress)
        return;
    replace(address);
}

// --- Saving, undo, removal ----------------------------------------------------------------------------------

void FriendCore::save() {
    checkMainThread(QStringLiteral("FriendCore::save()"));
    // The default has to be one of the listed addresses. With none left it is cleared; if the list
    // holds A and B and the default is neither, it becomes A.
    if (m_addressList.isEmpty()) {
        m_defaultFullAddress.clear();
        emit defaultFullAddressChanged();
    } else {
        const bool known = std::any_of(m_addressList.cbegin(), m_addressList.cend(), [this](const QVariant &entry) {
            return entry.toMap().value(kAddress).toString() == m_defaultFullAddress;
        });
        if (!known) {
            m_defaultFullAddress = m_addressList.first().toMap().value(kAddress).toString();
            emit defaultFullAddressChanged();
        }
    }
    // The library side reads this copy while the user may go on editing the original. It is a bare
    // pointer, so each way out of the two functions below has to end in deleteLater().
    auto *snapshot = new FriendCore(*this);
    if (m_friendModel)
        saveIntoModel(snapshot);
    else
        createContact(snapshot);
}

// The write into a model that exists already. The contact becomes saved when the library side has
// finished, not when this returns.
void FriendCore::saveIntoModel(FriendCore *snapshot) {
    if (!m_friendModelConnection) {
        snapshot->deleteLater();
        return;
    }
    auto link = m_friendModelConnection;
    auto model = m_friendModel;
    link->runOnModelSide([this, link, model, snapshot]() {
        checkLibraryThread(QStringLiteral("FriendCore::save()"));
        snapshot->writeIntoModel(model);
        // The snapshot belongs to the UI thread, so it may be deleted there as soon as this is
        // posted; nothing may use it afterwards. The vCard is read from the model, after the
        // write, so it shows the new values.
        snapshot->deleteLater();
        const QString vCard = model->getVCardString();
        link->runOnCoreSide([this, vCard]() {
            m_vCardString = vCard;
            markSaved(true);
            emit saved();
        });
    });
}

// First save of a contact started from QML. It looks for a friend to merge with, or creates one,
// writes the snapshot into it and adds a new one to a list; back on the UI side the model is taken
// over.
void FriendCore::createContact(FriendCore *snapshot) {
    if (!m_coreModelConnection) {
        snapshot->deleteLater();
        return;
    }
    auto link = m_coreModelConnection;
    link->runOnModelSide([this, link, snapshot]() {
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        auto appList = ToolModel::getAppFriendList();
        std::shared_ptr<vorlane::Friend> contact;
        // If a friend in the app list already has one of the addresses, the snapshot is written
        // into that one instead of making a second contact. Addresses are tried in list order and
        // the first hit ends the search.
        for (const QVariant &entry : snapshot->m_addressList) {
            auto address = ToolModel::interpretUrl(entry.toMap().value(kAddress).toString());
            if (address && appList && (contact = appList->findFriendByAddress(address)))
                break;
        }
        const bool merged = contact != nullptr;
        if (!contact && core)
            contact = core->createFriend();
        if (!contact) {
            snapshot->deleteLater();
            return;
        }
        auto model = Utils::makeQObject_ptr<FriendModel>(contact);
        model->setSelf(model);
        snapshot->writeIntoModel(model);
        snapshot->deleteLater();
        const QString vCard = model->getVCardString();
        bool success = true;
        if (merged) {
            emit coreModel->friendUpdated(contact);
        } else {
            // A new friend goes into the CardDAV list set for new contacts, or into the app list
            // when there is none. A merged one is in its list already and skips this.
            auto target = SettingsModel::getCardDAVListForNewFriends();
            if (!target)
                target = appList;
            // A missing list counts as a failure, just like a list that refuses the friend.
            success = target && target->addFriend(contact) == vorlane::FriendList::Status::OK;
            if (success) {
                target->updateSubscriptions();
                if (target->getType() == vorlane::FriendList::Type::CardDAV)
                    target->synchronizeFriendsFromServer();
                emit coreModel->friendCreated(contact);
            }
        }
        link->runOnCoreSide([this, model, vCard, success]() {
            m_vCardString = vCard;
            if (!success) {
                // The contact stays unsaved; the next save creates it again.
                qWarning().noquote() << logFormat().arg(
                    QStringLiteral("The list refused the new contact %1").arg(m_defaultAddress));
                // m_friendModel is still null at this point, so the destructor would not tell this
                // model that nobody listens to it; that is done here.
                emit model->removeListener();
                markSaved(false);
                return;
            }
            // Merged into an existing contact or created: linked to its model like any stored contact.
            m_friendModel = model;
            // The model has to be set before this, since setSelf() installs handlers only when
            // there is one. It also has to come before saved(), because the handler that tells the
            // core model about a save is connected in there.
            if (auto me = m_self.toStrongRef())
                setSelf(me);
            markSaved(true);
            emit saved();
        });
    });
}

// Runs on the snapshot, on the library thread. A missing model or friend ends it before anything
// is written.
void FriendCore::writeIntoModel(const std::shared_ptr<FriendModel> &model) const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto contact = model ? model->getLibraryObject() : nullptr;
    if (!contact)
        return;
    contact->edit();
    // The name is built from what is there: "Ann" and "Lee" give "Ann Lee", and "Lee" alone gives
    // "Lee" without a leading space. With both empty the full name is used, then the organization.
    QString name = m_givenName;
    if (!m_givenName.isEmpty() && !m_familyName.isEmpty())
        name += QLatin1Char(' ');
    name += m_familyName;
    if (name.isEmpty())
        name = m_fullName;
    if (name.isEmpty())
        name = m_organization;
    model->setName(name);
    // The generic label is no label of the address's own.
    std::list<std::pair<std::shared_ptr<vorlane::Address>, QString>> addresses;
    for (const QVariant &entry : m_addressList) {
        const QVariantMap map = entry.toMap();
        const QString label = map.value(kLabel).toString();
        addresses.emplace_back(
            vorlane::Factory::get()->createAddress(Utils::toCoreString(map.value(kAddress).toString())),
            label == sipAddressLabel() ? QString() : label);
    }
    // The lists are written as a whole, so entries removed in the editor disappear from the friend
    // too. The default follows the addresses and is interpreted again from its text.
    model->resetAddresses(addresses);
    model->setDefaultAddress(ToolModel::interpretUrl(m_defaultFullAddress));
    std::list<std::shared_ptr<vorlane::FriendPhoneNumber>> numbers;
    for (const QVariant &entry : m_phoneNumberList) {
        const QVariantMap map = entry.toMap();
        numbers.push_back(vorlane::Factory::get()->createFriendPhoneNumber(
            Utils::toCoreString(map.value(kAddress).toString()), Utils::toCoreString(map.value(kLabel).toString())));
    }
    model->resetPhoneNumbers(numbers);
    model->setGivenName(m_givenName);
    model->setFamilyName(m_familyName);
    model->setOrganization(m_organization);
    model->setFullName(m_fullName);
    model->setJob(m_job);
    model->setPictureUri(m_pictureUri);
    contact->done();
    // Sent after done(), so listeners find the completed friend and not one in the middle of an
    // edit.
    emit model->updated();
}

// Fills the members without signals, as it runs on a snapshot that nobody watches; reset()
// announces the values later on the UI thread.
void FriendCore::writeFromModel(const std::shared_ptr<FriendModel> &model) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    m_addressList = addressMaps(model);
    m_defaultAddress = model->getDefaultAddress();
    m_defaultFullAddress = model->getDefaultFullAddress();
    m_phoneNumberList = phoneMaps(model, false);
    m_givenName = model->getGivenName();
    m_familyName = model->getFamilyName();
    m_organization = model->getOrganization();
    m_job = model->getJob();
    m_pictureUri = model->getPictureUri();
}

// The scalar values go through the setters, so a signal goes out for those that differ; the two
// lists are replaced and announced in any case.
void FriendCore::reset(const FriendCore &other) {
    m_addressList = other.m_addressList;
    emit addressChanged();
    m_phoneNumberList = other.m_phoneNumberList;
    emit phoneNumberChanged();
    setDefaultAddress(other.m_defaultAddress);
    setDefaultFullAddress(other.m_defaultFullAddress);
    setGivenName(other.m_givenName);
    setFamilyName(other.m_familyName);
    setOrganization(other.m_organization);
    setFullName(other.m_fullName.simplified());
    setJob(other.m_job);
    setPictureUri(other.m_pictureUri);
    // Has to come last, because the setters above may have marked the contact unsaved. With a
    // model the values are the stored ones again; without one the contact is still unsaved.
    markSaved(m_friendModel != nullptr);
}

// Does nothing for a contact that has no model yet, as there are no stored values to go back to.
// The snapshot is filled on the library thread and read on the UI thread afterwards, so the two do
// not use it at the same time.
void FriendCore::undo() {
    if (!m_friendModel || !m_friendModelConnection)
        return;
    auto *snapshot = new FriendCore(*this);
    auto link = m_friendModelConnection;
    auto model = m_friendModel;
    link->runOnModelSide([this, link, model, snapshot]() {
        snapshot->writeFromModel(model);
        link->runOnCoreSide([this, snapshot]() {
            reset(*snapshot);
            snapshot->deleteLater();
        });
    });
}

// Only asks for the removal. The model reports it with its own signal, which the handler turns
// into removed(this) on the UI side.
void FriendCore::remove() {
    if (!m_friendModel || !m_friendModelConnection)
        return;
    auto model = m_friendModel;
    m_friendModelConnection->runOnModelSide([model]() { model->remove(); });
}
