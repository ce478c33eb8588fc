// The contact operations of Core.
#include <algorithm>

#include "core/CorePrivate.hpp"
#include "friend/DirectoryStore.hpp"
#include "friend/FriendEngine.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/Friend.hpp"
#include "vorlane/FriendList.hpp"
#include "vorlane/MagicSearch.hpp"
#include "vorlane/RemoteContactDirectory.hpp"

namespace vorlane {

std::shared_ptr<Friend> Core::createFriend() {
    return d->friendEngine()->createFriend();
}

// Lists are tried in the order the core holds them and the first match ends the search, so an
// address present in two lists yields the contact from the earlier one. Null means that no list
// knows the address.
std::shared_ptr<Friend> Core::findFriend(const std::shared_ptr<const Address> &address) const {
    for (const auto &list : d->friendLists)
        if (auto found = list->findFriendByAddress(address))
            return found;
    return nullptr;
}

std::shared_ptr<MagicSearch> Core::createMagicSearch() {
    return std::make_shared<MagicSearch>(shared_from_this());
}

// Returned by value: changing the result leaves the core's own list alone, but the directory
// objects in it are shared.
std::list<std::shared_ptr<RemoteContactDirectory>> Core::getRemoteContactDirectories() const {
    return d->remoteDirectories;
}

std::shared_ptr<LdapParams> Core::createLdapParams() {
    return std::make_shared<LdapParams>();
}

std::shared_ptr<RemoteContactDirectory>
Core::createLdapRemoteContactDirectory(const std::shared_ptr<LdapParams> &params) {
    // Null params give a null directory, which addRemoteContactDirectory() ignores.
    return params ? std::make_shared<RemoteContactDirectory>(params) : nullptr;
}

void Core::addRemoteContactDirectory(const std::shared_ptr<RemoteContactDirectory> &directory) {
    auto &list = d->remoteDirectories;
    // Duplicates are judged by pointer, so two separate directories with equal params are both
    // kept.
    if (!directory || std::find(list.begin(), list.end(), directory) != list.end())
        return;
    list.push_back(directory);
    DirectoryStore::save(*d);
}

void Core::removeRemoteContactDirectory(const std::shared_ptr<RemoteContactDirectory> &directory) {
    auto &list = d->remoteDirectories;
    if (!directory || std::find(list.begin(), list.end(), directory) == list.end())
        return;
    list.remove(directory);
    // Saving renumbers what remains: with the first of three removed, the other two move to
    // sections 0 and 1.
    DirectoryStore::save(*d);
}

} // namespace vorlane
