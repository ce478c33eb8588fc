#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ListenerSet.hpp"
#include "vorlane/FriendEnums.hpp"
#include "vorlane/FriendListListener.hpp"
#include "vorlane/FriendListener.hpp"

namespace vorlane {

class Address;
class CardDavSync;
class Core;
class Friend;
class FriendDevice;
class FriendList;
class FriendPhoneNumber;
class PresenceModel;
class Vcard;

// The state of one contact.
class FriendPrivate {
public:
    std::string name;
    std::shared_ptr<Vcard> vcard;
    std::shared_ptr<const Address> defaultAddress;
    std::list<std::shared_ptr<Address>> addresses;
    // The label of an address ("work"), by its URI; none for most.
    std::map<std::string, std::string> addressLabels;
    std::list<std::shared_ptr<FriendPhoneNumber>> phoneNumbers;
    bool starred = false;
    std::shared_ptr<PresenceModel> presence;
    std::list<std::shared_ptr<FriendDevice>> devices;
    std::weak_ptr<FriendList> list;
    std::weak_ptr<Core> core;
    ListenerSet<FriendListener> listeners;
    int editDepth = 0;
    bool pendingStore = false;
    // Row of the contact in the core's store; 0 while not stored.
    long long storageId = 0;
    // Its card on a CardDAV server: where (path), which version (ETag), the text it had there; changed here since.
    std::string davHref, davEtag, davCard;
    bool davDirty = false;
    bool davUploadTried = false;
    // Set while a synchronisation writes what the server sent: no change to send back.
    bool fromServer = false;
    // Place of the contact among its list's search texts (FriendListPrivate), while that list's are current.
    std::size_t searchSlot = 0;
};

// The state of one friend list.
class FriendListPrivate {
public:
    std::string displayName, uri;
    FriendListType type = FriendListType::Default;
    bool subscriptions = true;
    std::list<std::shared_ptr<Friend>> friends;
    // The core that made the list; the list is stored once that core has added it.
    std::weak_ptr<Core> core;
    bool added = false;
    long long storageId = 0;
    ListenerSet<FriendListListener> listeners;
    // CardDAV: cards removed here (path, ETag) that the next synchronisation deletes on the server.
    std::list<std::pair<std::string, std::string>> davDeleted;
    std::shared_ptr<CardDavSync> davSync;
    bool davAgain = false;
    // What searches read of the members, in member order and in one block: each member's name, card names,
    // addresses and numbers, ASCII letters lowered, each text ended by '\0'; member i's texts start at
    // searchStarts[i]. A member appended or removed changes only its own texts; a change of members
    // (searchChanged) renews only theirs on the next search; anything else (searchStale) lays it again.
    std::string searchText;
    std::vector<std::size_t> searchStarts;
    std::vector<const std::shared_ptr<Friend> *> searchMembers;
    std::vector<const Friend *> searchChanged;
    bool searchStale = true;
};

} // namespace vorlane
