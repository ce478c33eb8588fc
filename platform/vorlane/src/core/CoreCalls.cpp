// The call and friend-list operations of Core.
#include "vorlane/Core.hpp"

#include "call/CallEngine.hpp"
#include "core/CorePrivate.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/FriendList.hpp"
#include "friend/FriendEngine.hpp"

#include <algorithm>

namespace vorlane {

std::shared_ptr<Call> Core::inviteAddressWithParams(const std::shared_ptr<const Address> &address,
                                                    const std::shared_ptr<const CallParams> &) {
    auto account = getDefaultAccount();
    if (!address || !address->isValid() || getGlobalState() != GlobalState::On || !account)
        return nullptr;
    return d->callEngine()->invite(account, address->clone());
}

std::list<std::shared_ptr<Call>> Core::getCalls() const {
    return d->callEngine()->calls();
}

int Core::getCallsNb() const {
    return static_cast<int>(d->callEngine()->calls().size());
}

std::shared_ptr<FriendList> Core::createFriendList() {
    return std::make_shared<FriendList>();
}

void Core::addFriendList(const std::shared_ptr<FriendList> &list) {
    if (!list || std::find(d->friendLists.begin(), d->friendLists.end(), list) != d->friendLists.end())
        return;
    d->friendLists.push_back(list);
    d->friendEngine()->listAdded(list);
    d->post([this, list] {
        auto self = shared_from_this();
        d->listeners.notify([&](CoreListener &l) { l.onFriendListCreated(self, list); });
    });
}

void Core::removeFriendList(const std::shared_ptr<FriendList> &list) {
    if (std::find(d->friendLists.begin(), d->friendLists.end(), list) == d->friendLists.end())
        return;
    d->friendLists.remove(list);
    d->friendEngine()->listRemoved(list);
    d->post([this, list] {
        auto self = shared_from_this();
        d->listeners.notify([&](CoreListener &l) { l.onFriendListRemoved(self, list); });
    });
}

std::list<std::shared_ptr<FriendList>> Core::getFriendsLists() const {
    return d->friendLists;
}

} // namespace vorlane
