// Contacts, display names, own addresses and calls by remote address.
#include "model/tool/ToolModel.hpp"

#include <QDebug>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/friend/FriendsManager.hpp"
#include "model/tool/DisplayNameScope.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/ParticipantDevice.hpp>

namespace {

// LDAP servers and remote CardDAV address books.
constexpr int kDirectorySources = 4 | 128;
constexpr int kDirectoryAggregation = 1;
constexpr int kDirectoryMaxResults = 50;

} // namespace

// Asks the cheapest source first: the cache's known friends, its unknown friends, then the core. A
// remote directory search comes last and its answer is not waited for, so null can also mean "not
// found yet" and a later call for the same address may succeed.
std::shared_ptr<vorlane::Friend>
ToolModel::findFriendByAddress(const std::shared_ptr<const vorlane::Address> &address) {
    auto core = libraryCore();
    if (!core || !address)
        return nullptr;
    const QString key = Utils::fromCoreString(address->asStringUriOnly());
    auto cache = FriendsManager::getInstance();
    if (auto known = cache->getKnownFriendAtUri(key))
        return known;
    if (auto found = cache->getUnknownFriendAtUri(key))
        return found;
    if (auto contact = core->findFriend(address)) {
        // Caching the contact lets the next lookup of this address end at the first test.
        cache->appendKnownFriend(address, contact);
        return contact;
    }
    // Searched once: the answers arrive later in the cache's unknown friends.
    if (!cache->isInOtherAddresses(key)) {
        // The key is recorded before the search starts, so repeated lookups, for example while a
        // list is drawn, do not send the same query again.
        cache->appendOtherAddress(key);
        if (!core->getRemoteContactDirectories().empty()) {
            qDebug().noquote() << staticLogFormat().arg(
                QStringLiteral("Couldn't find friend %1 in core or in maps, use magic search").arg(key));
            CoreModel::getInstance()->searchInMagicSearch(key, kDirectorySources, kDirectoryAggregation,
                                                          kDirectoryMaxResults);
        }
    }
    return nullptr;
}

std::shared_ptr<vorlane::Friend> ToolModel::findFriendByAddress(const QString &address) {
    const auto interpreted = interpretUrl(address);
    return interpreted ? findFriendByAddress(interpreted) : nullptr;
}

QString ToolModel::getDisplayName(const std::shared_ptr<const vorlane::Address> &address) {
    if (!address)
        return {};
    QHash<QString, QString> *names = DisplayNameScope::names();
    if (!names)
        return lookUpDisplayName(address);
    // What the lookup reads of the address: its URI (friends, accounts, user name) and its display name.
    const QString key = Utils::fromCoreString(address->asStringUriOnly()) + QChar(0x1f) +
                        Utils::fromCoreString(address->getDisplayName());
    if (const auto found = names->constFind(key); found != names->cend())
        return *found;
    const QString name = lookUpDisplayName(address);
    names->insert(key, name);
    return name;
}

QString ToolModel::lookUpDisplayName(const std::shared_ptr<const vorlane::Address> &address) {
    if (auto contact = findFriendByAddress(address); contact && !contact->getName().empty())
        return Utils::fromCoreString(contact->getName());
    if (!address->getDisplayName().empty())
        return Utils::fromCoreString(address->getDisplayName());
    if (auto core = libraryCore()) {
        for (const auto &account : core->getAccountList()) {
            const auto params = account->getParams();
            const auto identity = params ? params->getIdentityAddress() : nullptr;
            if (identity && identity->weakEqual(address)) {
                if (!identity->getDisplayName().empty())
                    return Utils::fromCoreString(identity->getDisplayName());
                break;
            }
        }
    }
    if (!address->getUsername().empty())
        return Utils::fromCoreString(address->getUsername());
    return Utils::fromCoreString(address->asStringUriOnly());
}

QString ToolModel::getDisplayName(const QString &address) {
    checkLibraryThread(QStringLiteral("ToolModel : ") + QLatin1String(Q_FUNC_INFO));
    const QString name = getDisplayName(interpretUrl(address));
    // Text that is not an address interprets to null, which gives an empty name, so the caller
    // gets its own text back instead of nothing.
    return name.isEmpty() ? address : name;
}

bool ToolModel::isMe(const std::shared_ptr<const vorlane::Address> &address) {
    auto core = libraryCore();
    if (!core || !address)
        return false;
    // With a default account, its contact address alone decides, so another configured account's
    // address is not "me". The remaining accounts count only when no default is set.
    if (auto account = core->getDefaultAccount()) {
        const auto contact = account->getContactAddress();
        return contact && contact->weakEqual(address);
    }
    return findAccount(address) != nullptr;
}

bool ToolModel::isMe(const QString &address) {
    auto core = libraryCore();
    const auto interpreted = interpretUrl(address);
    if (!core || !interpreted)
        return false;
    if (auto account = core->getDefaultAccount()) {
        const auto contact = account->getContactAddress();
        return contact && contact->weakEqual(interpreted);
    }
    // Without a default account, this overload compares the contact address of each account
    // itself, where the address overload asks findAccount().
    for (const auto &account : core->getAccountList())
        if (const auto contact = account->getContactAddress(); contact && contact->weakEqual(interpreted))
            return true;
    return false;
}

// Unlike isMe(), this has no fallback to the other accounts: without a default account, or before
// it has a contact address, the answer is false.
bool ToolModel::isLocal(const QString &address) {
    auto core = libraryCore();
    const auto account = core ? core->getDefaultAccount() : nullptr;
    const auto contact = account ? account->getContactAddress() : nullptr;
    const auto interpreted = interpretUrl(address);
    return contact && interpreted && contact->weakEqual(interpreted);
}

// Tells whether a conference device belongs to this application. The conference's own participant
// gives the identity, and the accounts with that identity give the contact addresses to compare
// with the device.
bool ToolModel::isLocal(const std::shared_ptr<const vorlane::Conference> &conference,
                        const std::shared_ptr<const vorlane::ParticipantDevice> &device) {
    auto core = libraryCore();
    const auto me = conference ? conference->getMe() : nullptr;
    const auto identity = me ? me->getAddress() : nullptr;
    const auto address = device ? device->getAddress() : nullptr;
    if (!core || !identity || !address)
        return false;
    // Several accounts may share the identity: the device is local when it is the contact of any of them.
    for (const auto &account : core->getAccountList()) {
        const auto params = account->getParams();
        const auto own = params ? params->getIdentityAddress() : nullptr;
        // The contact is fetched only for accounts whose identity matches, so a null here covers a
        // foreign identity as well as an account without a contact. The device comparison then
        // uses equal(), stricter than the weakEqual() of the identity test, since devices of one
        // identity have to be told apart.
        const auto contact = own && own->weakEqual(identity) ? account->getContactAddress() : nullptr;
        if (contact && contact->equal(address))
            return true;
    }
    return false;
}

// Text that cannot be interpreted as an address gives null, just like an address without a call.
std::shared_ptr<vorlane::Call> ToolModel::getCallByRemoteAddress(const QString &remoteAddress) {
    auto core = libraryCore();
    const auto address = interpretUrl(remoteAddress);
    return core && address ? core->getCallByRemoteAddress2(address) : nullptr;
}
