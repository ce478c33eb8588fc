#pragma once

#include "vorlane/AccountTypes.hpp"

// Enumerations of contacts, directories and presence; the numeric values are part of the interface.
// The classes that own them name them as members (Friend::Capability, MagicSearch::Source, …)
// through aliases.
namespace vorlane {

// Bit flags.
enum class FriendCapability { None = 0, GroupChat = 1, QuorinX3Dh = 2, EphemeralMessages = 4 };

enum class FriendListType { CardDAV = 0, Default = 1, ApplicationCache = 2 };

enum class FriendListSyncStatus { Started = 0, Successful = 1, Failure = 2 };

enum class FriendListStatus { OK = 0, NonExistentFriend = 1, InvalidFriend = 2, AlreadyPresent = 3 };

enum class RemoteContactDirectoryType { CardDav = 0, Ldap = 1 };

// Bit flags.
enum class MagicSearchSource {
    None = 0,
    Friends = 1,
    CallLogs = 2,
    LdapServers = 4,
    ChatRooms = 8,
    Request = 16,
    FavoriteFriends = 32,
    ConferencesInfo = 64,
    RemoteCardDAV = 128,
    All = -1
};

enum class MagicSearchAggregation { None = 0, Friend = 1 };

// PresenceBasicStatus is in vorlane/AccountTypes.hpp.

// Activity types the application writes and reads; other values are free.
enum class PresenceActivityType { Away = 1, Busy = 3, DoNotDisturb = 12, Offline = 14 };

} // namespace vorlane
