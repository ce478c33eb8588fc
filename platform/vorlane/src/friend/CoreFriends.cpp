// The contact operations of Core.
#include "core/CorePrivate.hpp"
#include "friend/FriendEngine.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/Friend.hpp"
#include "vorlane/FriendList.hpp"
#include "vorlane/MagicSearch.hpp"

namespace vorlane {

std::shared_ptr<Friend> Core::createFriend() {
    return d->friendEngine()->createFriend();
}

std::shared_ptr<Friend> Core::findFriend(const std::shared_ptr<const Address> &address) const {
    for (const auto &list : d->friendLists)
        if (auto found = list->findFriendByAddress(address))
            return found;
    return nullptr;
}

std::shared_ptr<MagicSearch> Core::createMagicSearch() {
    return std::make_shared<MagicSearch>(shared_from_this());
}

} // namespace vorlane
