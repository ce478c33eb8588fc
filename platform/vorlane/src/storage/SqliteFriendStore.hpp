#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "storage/SqliteDatabase.hpp"

namespace vorlane {

// The friend lists of a core and their contacts in "friends.db".
class SqliteFriendStore {
public:
    struct StoredDevice {
        std::string name, address;
        int level = 1;
    };
    struct StoredFriend {
        long long id = 0;
        std::string name;
        bool starred = false;
        bool hasVcard = false;
        std::string fullName, givenName, familyName, organization, jobTitle, photo;
        std::string defaultAddress;
        std::list<std::string> addresses;
        std::map<std::string, std::string> addressLabels;            // by the address as stored
        std::list<std::pair<std::string, std::string>> phoneNumbers; // number, label
        std::list<StoredDevice> devices;
        // Its card on a CardDAV server.
        std::string davHref, davEtag, davCard;
        bool davDirty = false;
    };
    struct StoredList {
        long long id = 0;
        std::string displayName, uri;
        int type = 1;
        bool subscriptions = true;
        // CardDAV cards to delete on the server: path, ETag.
        std::list<std::pair<std::string, std::string>> davDeleted;
        std::list<StoredFriend> friends;
    };

    // In memory for an empty folder or one that cannot be written.
    [[nodiscard]] static std::unique_ptr<SqliteFriendStore> open(const std::string &folder);
    explicit SqliteFriendStore(const std::string &path);

    // Every list with its contacts, in the order they were stored.
    [[nodiscard]] std::list<StoredList> load();
    // Inserts (id 0, which it then sets) or updates the list's own row.
    bool saveList(StoredList &list);
    // The list and its contacts.
    bool removeList(long long listId);
    // Inserts (id 0, which it then sets) or updates a contact of a stored list.
    bool saveFriend(long long listId, StoredFriend &contact);
    bool removeFriend(long long friendId);
    // Brackets many writes into one transaction.
    void beginBatch();
    void endBatch();
    [[nodiscard]] const std::string &damagedCopy() const { return m_db.damagedCopy(); }
    [[nodiscard]] bool lostItsFile() const { return m_db.lostItsFile(); }

private:
    SqliteDatabase m_db;
};

} // namespace vorlane
