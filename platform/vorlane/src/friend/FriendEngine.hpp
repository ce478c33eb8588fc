#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vorlane/CallEnums.hpp"

namespace vorlane {

class Address;
class Call;
class CorePrivate;
class CoreListener;
class Friend;
class FriendList;
struct SipMessage;
class SqliteFriendStore;

// The contacts of one core: the stored friend lists, the presence subscriptions to the contacts'
// addresses and the devices met at those addresses during calls.
class FriendEngine : public std::enable_shared_from_this<FriendEngine> {
public:
    explicit FriendEngine(CorePrivate &core);
    ~FriendEngine();
    FriendEngine(const FriendEngine &) = delete;
    FriendEngine &operator=(const FriendEngine &) = delete;

    // A new contact of this core, in no list.
    [[nodiscard]] std::shared_ptr<Friend> createFriend();
    // Reads the stored lists into the core once; each is reported created by a later iterate().
    void load();
    // The core is On: subscribes to the contacts' presence.
    void onCoreOn();
    // The core left the network: the subscriptions are gone with it.
    void onStop();
    void listAdded(const std::shared_ptr<FriendList> &list);
    void listRemoved(const std::shared_ptr<FriendList> &list);
    // Subscribes to every address of every list that wants subscriptions.
    void subscribeAll();
    // A presence NOTIFY of one of this core's subscriptions.
    void onPresenceNotify(const SipMessage &request);
    // A device's security level told by the network: it becomes a device of the contacts at its address.
    void onDeviceSecurityNotify(const SipMessage &request);
    // The remote device of a call in progress becomes a device of the contacts at its address.
    void onCallEstablished(const std::shared_ptr<Call> &call);

    // Hooks of the contacts and lists: each finds the engine of the object's core, when it has one.
    static void touch(Friend &contact);
    static void subscribe(Friend &contact);
    static void listChanged(FriendList &list);
    static void friendAdded(FriendList &list, const std::shared_ptr<Friend> &contact);
    static void friendRemoved(FriendList &list, Friend &contact);
    // Makes the list's search texts again when a member or the membership changed since (FriendListPrivate).
    static void indexForSearch(FriendList &list);
    // The search block follows a member appended to the list (the list's last member) or removed from it, without
    // being laid again.
    static void indexAppended(FriendList &list);
    static void indexRemoved(FriendList &list, Friend &contact);
    // Adds the valid contacts that are in no list yet, stored in one transaction; returns how many.
    static std::size_t addFriends(FriendList &list, const std::list<std::shared_ptr<Friend>> &contacts);
    static void subscribe(FriendList &list);
    // Ends the subscriptions to the addresses of the list's members.
    static void unsubscribe(FriendList &list);
    static void synchronize(FriendList &list);
    // A synchronisation ended while another was asked for: that one runs now.
    static void syncEnded(FriendList &list);
    // Stores what a synchronisation wrote into a contact, with nothing to send back.
    static void storeFromServer(Friend &contact);
    // A finished edit of a contact of a CardDAV list is sent to the server.
    static void editDone(Friend &contact);

private:
    class CallWatcher;
    static std::shared_ptr<FriendEngine> engineOf(const FriendList &list);
    void store(Friend &contact);
    // Tells the core whether the contacts store took the last write.
    void reportWrite(bool saved);
    // Every contact at `remote` keeps `device`: a new one at `first`, a known one at `next` of its level.
    void recordDevice(const std::shared_ptr<const Address> &remote, const std::shared_ptr<Address> &device,
                      const std::function<SecurityLevel(SecurityLevel)> &next, SecurityLevel first);
    void storeList(FriendList &list);
    void subscribeAddress(const std::string &uri);
    void unsubscribeAddress(const std::string &uri);
    [[nodiscard]] std::string watcherUri() const;
    [[nodiscard]] bool running() const;

    CorePrivate &m_core;
    std::unique_ptr<SqliteFriendStore> m_store;
    std::shared_ptr<CoreListener> m_watcher;
    bool m_loaded = false;
    std::set<std::string> m_subscribed; // addresses (URI only)
    struct Dialog {
        std::string uri, watcher, fromTag;
        bool ending = false;
    };
    std::map<std::string, Dialog> m_dialogs; // by subscription call id
};

} // namespace vorlane
