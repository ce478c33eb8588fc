/*
 * Answers which friend belongs to an address from three separate stores: two maps from URI text to
 * friend, and a list of addresses that have none. Callers fill them through the append methods,
 * where the first entry for a key stays until it is removed. The core model's signals then drop
 * entries that a created, updated or removed friend makes stale, so the next lookup finds nothing
 * cached and has to ask again. Nothing here searches for a friend itself.
 */
#include "FriendsManager.hpp"

#include <QDebug>

#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Friend.hpp>

namespace {

// Turns an address into the key form of the maps. It dereferences the pointer, so callers must
// pass a non-null address.
QString uriOf(const std::shared_ptr<const vorlane::Address> &address) {
    return Utils::fromCoreString(address->asStringUriOnly());
}

// A missing key gives null. The iterator serves both the test and the read, so the map is searched
// once.
std::shared_ptr<vorlane::Friend> friendIn(const QMap<QString, QVariant> &map, const QString &uri) {
    const auto it = map.constFind(uri);
    return it == map.constEnd() ? nullptr : it->value<std::shared_ptr<vorlane::Friend>>();
}

// Removes the first key whose value holds this friend object.
void removeFriendFrom(QMap<QString, QVariant> &map, const std::shared_ptr<vorlane::Friend> &contact) {
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->value<std::shared_ptr<vorlane::Friend>>() == contact) {
            // The erase leaves `it` invalid, so the loop has to end here.
            map.erase(it);
            return;
        }
    }
}

} // namespace

FriendsManager::FriendsManager() {
    const auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    moveToThread(coreModel->thread());
    // Direct connections run the slot inside the emit, so the caches are already corrected when
    // the emitting code goes on.
    connect(coreModel.get(), &CoreModel::friendRemoved, this, &FriendsManager::onFriendChanged, Qt::DirectConnection);
    connect(coreModel.get(), &CoreModel::friendUpdated, this, &FriendsManager::onFriendChanged, Qt::DirectConnection);
    connect(coreModel.get(), &CoreModel::friendCreated, this, &FriendsManager::onFriendCreated, Qt::DirectConnection);
}

FriendsManager::~FriendsManager() = default;

// The signals are connected only in the one constructor call made here, so an instance created
// without a core model stays unconnected.
std::shared_ptr<FriendsManager> FriendsManager::getInstance() {
    static const std::shared_ptr<FriendsManager> instance = std::make_shared<FriendsManager>();
    return instance;
}

void FriendsManager::appendKnownFriend(const std::shared_ptr<const vorlane::Address> &address,
                                       const std::shared_ptr<vorlane::Friend> &contact) {
    const QString key = uriOf(address);
    // The first friend stored for a URI wins; to replace it, the old entry must be removed first.
    if (m_knownFriends.contains(key)) {
        qDebug().noquote() << logFormat().arg(QStringLiteral("friend is already in konwn list, return"));
        return;
    }
    m_knownFriends.insert(key, QVariant::fromValue(contact));
}

void FriendsManager::appendUnknownFriend(const std::shared_ptr<const vorlane::Address> &address,
                                         const std::shared_ptr<vorlane::Friend> &contact) {
    const QString key = uriOf(address);
    if (m_unknownFriends.contains(key)) {
        qDebug().noquote() << logFormat().arg(QStringLiteral("friend is already in unkonwn list, return"));
        return;
    }
    m_unknownFriends.insert(key, QVariant::fromValue(contact));
}

void FriendsManager::appendOtherAddress(const QString &uri) {
    // Keeps a URI in the list at most once.
    if (m_otherAddresses.contains(uri)) {
        qDebug().noquote() << logFormat().arg(QStringLiteral("friend is already in other addresses, return"));
        return;
    }
    m_otherAddresses.append(uri);
}

bool FriendsManager::isInKnownFriends(const QString &uri) const {
    return m_knownFriends.contains(uri);
}

bool FriendsManager::isInUnknownFriends(const QString &uri) const {
    return m_unknownFriends.contains(uri);
}

bool FriendsManager::isInOtherAddresses(const QString &uri) const {
    return m_otherAddresses.contains(uri);
}

std::shared_ptr<vorlane::Friend> FriendsManager::getKnownFriendAtUri(const QString &uri) const {
    return friendIn(m_knownFriends, uri);
}

std::shared_ptr<vorlane::Friend> FriendsManager::getUnknownFriendAtUri(const QString &uri) const {
    return friendIn(m_unknownFriends, uri);
}

void FriendsManager::removeUnknownFriend(const QString &uri) {
    m_unknownFriends.remove(uri);
}

void FriendsManager::removeOtherAddress(const QString &uri) {
    m_otherAddresses.removeAll(uri);
}

void FriendsManager::clearMaps() {
    m_knownFriends.clear();
    m_unknownFriends.clear();
    m_otherAddresses.clear();
}

void FriendsManager::onFriendChanged(const std::shared_ptr<vorlane::Friend> &contact) {
    // Serves updates and removals alike: an updated friend may have another address, so its entry
    // is dropped rather than rewritten.
    removeFriendFrom(m_knownFriends, contact);
    removeFriendFrom(m_unknownFriends, contact);
    forgetAddressOf(contact);
}

void FriendsManager::onFriendCreated(const std::shared_ptr<vorlane::Friend> &contact) {
    // The known map is left alone: a new contact outdates only its unknown entry and an earlier
    // empty result for its address.
    removeFriendFrom(m_unknownFriends, contact);
    forgetAddressOf(contact);
}

void FriendsManager::forgetAddressOf(const std::shared_ptr<vorlane::Friend> &contact) {
    // A null contact, or one without an address, leaves the list as it is.
    if (const auto address = contact ? contact->getAddress() : nullptr)
        removeOtherAddress(uriOf(address));
}
