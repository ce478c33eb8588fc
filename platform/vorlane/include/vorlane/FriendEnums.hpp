/*
 * Declares the value sets used for contacts, directories and presence. Three of the enums are
 * generated from key lists through VORLANE_ENUM_KEY, so another declaration can expand the same
 * list and keep identical keys and numbers; the others are written out directly. Each number is
 * explicit, so reordering keys changes no value.
 */
#pragma once

#include "vorlane/EnumKeys.hpp"

#include "vorlane/AccountTypes.hpp"

// Enumerations of contacts, directories and presence; the numeric values are part of the interface.
// The classes that own them name them as members (Friend::Capability, MagicSearch::Source, …)
// through aliases.
namespace vorlane {

// Bit flags.
#define VORLANE_FRIEND_CAPABILITY_KEYS(X)                                                                              \
    X(None, 0)                                                                                                         \
    X(GroupChat, 1)                                                                                                    \
    X(QuorinX3Dh, 2)                                                                                                   \
    X(EphemeralMessages, 4)
// Scoped enums have no built-in | operator, so flags are combined as integers: GroupChat with
// EphemeralMessages is 1 | 4 = 5. A new capability needs an unused power of two, the next being 8.
enum class FriendCapability { VORLANE_FRIEND_CAPABILITY_KEYS(VORLANE_ENUM_KEY) };

enum class FriendListType { CardDAV = 0, Default = 1, ApplicationCache = 2 };

enum class FriendListSyncStatus { Started = 0, Successful = 1, Failure = 2 };

enum class FriendListStatus { OK = 0, NonExistentFriend = 1, InvalidFriend = 2, AlreadyPresent = 3 };

enum class RemoteContactDirectoryType { CardDav = 0, Ldap = 1 };

// Bit flags.
#define VORLANE_MAGIC_SEARCH_SOURCE_KEYS(X)                                                                            \
    X(None, 0)                                                                                                         \
    X(Friends, 1)                                                                                                      \
    X(CallLogs, 2)                                                                                                     \
    X(LdapServers, 4)                                                                                                  \
    X(ChatRooms, 8)                                                                                                    \
    X(Request, 16)                                                                                                     \
    X(FavoriteFriends, 32)                                                                                             \
    X(ConferencesInfo, 64)                                                                                             \
    X(RemoteCardDAV, 128)                                                                                              \
    X(All, -1)
// All is -1, which has every bit set, so masking it with a source yields that source: -1 & 64 =
// 64. It also covers bits added later. The single sources joined give 255, not -1, so test a mask
// bit by bit instead of comparing it with All.
enum class MagicSearchSource { VORLANE_MAGIC_SEARCH_SOURCE_KEYS(VORLANE_ENUM_KEY) };

// Each line but the last ends in a backslash; one after the last entry would pull the next line
// into the macro.
#define VORLANE_MAGIC_SEARCH_AGGREGATION_KEYS(X)                                                                       \
    X(None, 0)                                                                                                         \
    X(Friend, 1)
// The expansion leaves a comma after the last key, which an enumerator list allows.
enum class MagicSearchAggregation { VORLANE_MAGIC_SEARCH_AGGREGATION_KEYS(VORLANE_ENUM_KEY) };

// PresenceBasicStatus is in vorlane/AccountTypes.hpp.

// Activity types the application writes and reads; other values are free.
enum class PresenceActivityType { Away = 1, Busy = 3, DoNotDisturb = 12, Offline = 14 };

} // namespace vorlane
