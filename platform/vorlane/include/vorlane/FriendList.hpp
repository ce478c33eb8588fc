#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/FriendEnums.hpp"

namespace vorlane {

class Address;
class Core;
class Friend;
class FriendListListener;
class FriendListPrivate;

// A list of contacts: its name, type, members and presence subscriptions. A list added to a core is
// stored with its members.
class FriendList : public std::enable_shared_from_this<FriendList> {
public:
    using Type = FriendListType;
    using Status = FriendListStatus;
    using SyncStatus = FriendListSyncStatus;

    FriendList();
    ~FriendList();
    FriendList(const FriendList &) = delete;
    FriendList &operator=(const FriendList &) = delete;

    [[nodiscard]] std::string getDisplayName() const;
    void setDisplayName(const std::string &name);
    [[nodiscard]] std::string getUri() const;
    void setUri(const std::string &uri);
    [[nodiscard]] Type getType() const;
    void setType(Type type);
    // Every list added to a core is stored; accepted for the callers that ask.
    void enableDatabaseStorage(bool enable);

    // The same friend objects every time, in the order they were added.
    [[nodiscard]] std::list<std::shared_ptr<Friend>> getFriends() const;
    // OK: the friend belongs to the list at once. Refused for a null friend, one already in a list, or
    // one with neither address nor phone number.
    Status addFriend(const std::shared_ptr<Friend> &contact);
    Status removeFriend(const std::shared_ptr<Friend> &contact);
    // The first member with an address weakly equal to it, or null.
    [[nodiscard]] std::shared_ptr<Friend> findFriendByAddress(const std::shared_ptr<const Address> &address) const;
    [[nodiscard]] std::shared_ptr<Friend> findFriendByPhoneNumber(const std::string &number) const;

    // Subscriptions to the members' presence; on by default. updateSubscriptions() subscribes new members.
    void enableSubscriptions(bool enable);
    [[nodiscard]] bool subscriptionsEnabled() const;
    void updateSubscriptions();
    // CardDAV lists: a sync reported through onSyncStatusChanged; other lists: nothing.
    void synchronizeFriendsFromServer();

    void addListener(const std::shared_ptr<FriendListListener> &listener);
    void removeListener(const std::shared_ptr<FriendListListener> &listener);

    [[nodiscard]] std::shared_ptr<Core> getCore() const;

private:
    friend class CardDavSync;
    friend class FriendEngine;
    friend class Friend;
    friend class MagicSearchPrivate;
    std::unique_ptr<FriendListPrivate> d;
};

} // namespace vorlane
