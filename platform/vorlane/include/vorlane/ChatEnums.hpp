/*
 * Gives the chat classes their shared vocabulary: the states of rooms and messages, the kinds of
 * history events, and bit masks for room capabilities and history filtering. Three of the
 * enumerations are written as X-macro lists, so a single list of names and numbers yields the enum
 * and can be expanded again wherever the same pairs are needed. The two mask types are combined
 * with bitwise or, while the other enumerations hold one value at a time.
 */
#pragma once

#include "vorlane/EnumKeys.hpp"

// Enumerations of chat; the numeric values are part of the interface. The classes that own them
// name them as members (ChatRoom::State, ChatMessage::State, EventLog::Type, …) through aliases.
namespace vorlane {

// Each entry is a name and its number, handed to whatever macro is passed as X. Every line but the
// last must end in a backslash, and a // comment inside the list would swallow the entries after
// it.
#define VORLANE_CHAT_ROOM_STATE_KEYS(X)                                                                                \
    X(None, 0)                                                                                                         \
    X(Instantiated, 1)                                                                                                 \
    X(CreationPending, 2)                                                                                              \
    X(Created, 3)                                                                                                      \
    X(CreationFailed, 4)                                                                                               \
    X(TerminationPending, 5)                                                                                           \
    X(Terminated, 6)                                                                                                   \
    X(TerminationFailed, 7)                                                                                            \
    X(Deleted, 8)
// VORLANE_ENUM_KEY turns each pair into an enumerator, so a new state goes into the list above and
// not here. The numbers are no scale of success: a test such as state > Created also matches
// CreationFailed (4).
enum class ChatRoomState { VORLANE_CHAT_ROOM_STATE_KEYS(VORLANE_ENUM_KEY) };

// Bit flags.
enum class ChatRoomCapabilities {
    // No bit is set, so masking with None gives 0 and tests nothing; compare the whole value with
    // 0 instead. The enum is scoped, so flags need a cast before they are combined: OneToOne and
    // Encrypted give 32 | 64 = 96, a mask for ChatRoom::hasCapability(int).
    None = 0,
    Basic = 1,
    RealTimeText = 2,
    Conference = 4,
    Proxy = 8,
    Migratable = 16,
    OneToOne = 32,
    Encrypted = 64,
    Ephemeral = 128
};

// Starts at 1, so a zero-initialised value matches neither backend; ChatParams therefore sets its
// member to Basic explicitly.
enum class ChatRoomBackend { Basic = 1, ConferenceServer = 2 };

// Bits of the history filter masks; 0 lets every event through.
enum HistoryFilter : unsigned {
    // The enum is unscoped and based on unsigned, so its flags combine without a cast and go
    // straight into the filters parameter of the ChatRoom history calls: HistoryFilterCalls |
    // HistoryFilterChatMessages is 1 | 2 = 3.
    HistoryFilterCalls = 1,
    HistoryFilterChatMessages = 2,
    HistoryFilterSecurity = 4,
    HistoryFilterConference = 8,
    // A bit of its own, not a variant that includes HistoryFilterConference: 16 & 8 is 0, so a
    // mask with only this flag doesn't carry the other.
    HistoryFilterConferenceInfoNoDevice = 16
};

#define VORLANE_CHAT_MESSAGE_STATE_KEYS(X)                                                                             \
    X(Idle, 0)                                                                                                         \
    X(InProgress, 1)                                                                                                   \
    X(Delivered, 2)                                                                                                    \
    X(NotDelivered, 3)                                                                                                 \
    X(FileTransferError, 4)                                                                                            \
    X(FileTransferDone, 5)                                                                                             \
    X(DeliveredToUser, 6)                                                                                              \
    X(Displayed, 7)                                                                                                    \
    X(FileTransferInProgress, 8)                                                                                       \
    X(PendingDelivery, 9)                                                                                              \
    X(FileTransferCancelling, 10)
// The numbers don't follow the course of a delivery: PendingDelivery is 9, and state >= Delivered
// would also accept NotDelivered (3) and FileTransferError (4). Compare with named states, not
// with ranges.
enum class ChatMessageState { VORLANE_CHAT_MESSAGE_STATE_KEYS(VORLANE_ENUM_KEY) };

// The numbering has gaps: 17 and 19 to 22 have no key. A loop or table running from 0 to 23
// therefore meets values that name no event, and a number read from elsewhere needs a check before
// it is cast to the enum.
#define VORLANE_EVENT_LOG_TYPE_KEYS(X)                                                                                 \
    X(None, 0)                                                                                                         \
    X(ConferenceCreated, 1)                                                                                            \
    X(ConferenceTerminated, 2)                                                                                         \
    X(ConferenceCallStarted, 3)                                                                                        \
    X(ConferenceCallEnded, 4)                                                                                          \
    X(ConferenceChatMessage, 5)                                                                                        \
    X(ConferenceParticipantAdded, 6)                                                                                   \
    X(ConferenceParticipantRemoved, 7)                                                                                 \
    X(ConferenceParticipantSetAdmin, 8)                                                                                \
    X(ConferenceParticipantUnsetAdmin, 9)                                                                              \
    X(ConferenceParticipantDeviceAdded, 10)                                                                            \
    X(ConferenceParticipantDeviceRemoved, 11)                                                                          \
    X(ConferenceSubjectChanged, 12)                                                                                    \
    X(ConferenceSecurityEvent, 13)                                                                                     \
    X(ConferenceEphemeralMessageLifetimeChanged, 14)                                                                   \
    X(ConferenceEphemeralMessageEnabled, 15)                                                                           \
    X(ConferenceEphemeralMessageDisabled, 16)                                                                          \
    X(ConferenceAvailableMediaChanged, 18)                                                                             \
    X(ConferenceParticipantDeviceMediaAvailabilityChanged, 23)
enum class EventLogType { VORLANE_EVENT_LOG_TYPE_KEYS(VORLANE_ENUM_KEY) };

// Written out by hand, without an X list, so a table of its names can't be generated from it and
// would have to be kept in step separately.
enum class SecurityEventType {
    None = 0,
    SecurityLevelDowngraded = 1,
    ParticipantMaxDeviceCountExceeded = 2,
    EncryptionIdentityKeyChanged = 3,
    ManInTheMiddleDetected = 4
};

// The way a history text search walks: Forward towards older events, Backward towards newer ones.
enum class SearchDirection { Backward = 0, Forward = 1 };

} // namespace vorlane
