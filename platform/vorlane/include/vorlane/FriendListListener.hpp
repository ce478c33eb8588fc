/*
 * Lets code follow changes to a friend list by overriding just the callbacks it needs, since the
 * others do nothing by default. The list comes first in every callback, so one listener can serve
 * several lists and tell them apart.
 */
#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/FriendEnums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Friend;
class FriendList;

// Callbacks of one friend list; delivered from inside Core::iterate().
class FriendListListener : public Listener {
public:
    virtual void onContactCreated(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &) {}
    virtual void onContactDeleted(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &) {}
    // Both friends have the same type, so an override that mixes up their order still compiles.
    virtual void onContactUpdated(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &,
                                  const std::shared_ptr<Friend> &) {}
    virtual void onSyncStatusChanged(const std::shared_ptr<FriendList> &, FriendListSyncStatus, const std::string &) {}
    virtual void onPresenceReceived(const std::shared_ptr<FriendList> &, const std::list<std::shared_ptr<Friend>> &) {}
    virtual void onNewSipAddressDiscovered(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &,
                                           const std::string &) {}
};

} // namespace vorlane
