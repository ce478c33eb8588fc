/*
 * Keeps one list of contacts and passes changes of its settings and members on to FriendEngine.
 * Setters write the private state first and then call the engine's hook, so the hook starts from
 * the list as it now stands. Membership is held on both sides: the list owns its contacts while a
 * contact points back weakly, so addFriend() and removeFriend() change both before they call the
 * engine. The lookups walk the members in order and return null when nothing matches.
 */
#include "vorlane/FriendList.hpp"

#include "friend/FriendEngine.hpp"
#include "friend/FriendPrivate.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Friend.hpp"
#include "vorlane/FriendPhoneNumber.hpp"

#include <algorithm>

namespace vorlane {

FriendList::FriendList()
    : d(std::make_unique<FriendListPrivate>()) {}

FriendList::~FriendList() = default;

std::string FriendList::getDisplayName() const {
    return d->displayName;
}

void FriendList::setDisplayName(const std::string &name) {
    d->displayName = name;
    FriendEngine::listChanged(*this);
}

std::string FriendList::getUri() const {
    return d->uri;
}

void FriendList::setUri(const std::string &uri) {
    d->uri = uri;
    FriendEngine::listChanged(*this);
}

FriendList::Type FriendList::getType() const {
    return d->type;
}

void FriendList::setType(Type type) {
    d->type = type;
    FriendEngine::listChanged(*this);
}

void FriendList::enableDatabaseStorage(bool) {}

std::list<std::shared_ptr<Friend>> FriendList::getFriends() const {
    return d->friends;
}

FriendList::Status FriendList::addFriend(const std::shared_ptr<Friend> &contact) {
    if (!contact)
        return Status::NonExistentFriend;
    // A contact is in one list at most. The back pointer is weak, so a list that no longer exists
    // does not count.
    if (contact->d->list.lock())
        return Status::AlreadyPresent;
    if (contact->d->addresses.empty() && contact->d->phoneNumbers.empty())
        return Status::InvalidFriend;
    d->friends.push_back(contact);
    contact->d->list = weak_from_this();
    // A contact that already has a living core keeps it; only one without takes the list's.
    if (!contact->d->core.lock())
        contact->d->core = d->core;
    FriendEngine::friendAdded(*this, contact);
    return Status::OK;
}

FriendList::Status FriendList::removeFriend(const std::shared_ptr<Friend> &contact) {
    if (!contact || std::find(d->friends.begin(), d->friends.end(), contact) == d->friends.end())
        return Status::NonExistentFriend;
    d->friends.remove(contact);
    contact->d->list.reset();
    // The back pointer is already cleared, so the list can no longer be found through the contact
    // and both are handed over.
    FriendEngine::friendRemoved(*this, *contact);
    return Status::OK;
}

std::shared_ptr<Friend> FriendList::findFriendByAddress(const std::shared_ptr<const Address> &address) const {
    if (!address)
        return nullptr;
    // With two contacts at the same address, the one earlier in the list is returned.
    for (const auto &contact : d->friends)
        for (const auto &own : contact->d->addresses)
            if (own->weakEqual(address))
                return contact;
    return nullptr;
}

std::shared_ptr<Friend> FriendList::findFriendByPhoneNumber(const std::string &number) const {
    if (number.empty())
        return nullptr;
    for (const auto &contact : d->friends)
        for (const auto &own : contact->d->phoneNumbers)
            if (own->getPhoneNumber() == number)
                return contact;
    return nullptr;
}

void FriendList::enableSubscriptions(bool enable) {
    // The flag is changed first, so that the engine's calls below start from the new choice.
    d->subscriptions = enable;
    FriendEngine::listChanged(*this);
    if (enable)
        updateSubscriptions();
    else
        FriendEngine::unsubscribe(*this);
}

bool FriendList::subscriptionsEnabled() const {
    return d->subscriptions;
}

void FriendList::updateSubscriptions() {
    FriendEngine::subscribe(*this);
}

void FriendList::synchronizeFriendsFromServer() {
    FriendEngine::synchronize(*this);
}

void FriendList::addListener(const std::shared_ptr<FriendListListener> &listener) {
    d->listeners.add(listener);
}

void FriendList::removeListener(const std::shared_ptr<FriendListListener> &listener) {
    d->listeners.remove(listener);
}

std::shared_ptr<Core> FriendList::getCore() const {
    return d->core.lock();
}

} // namespace vorlane
