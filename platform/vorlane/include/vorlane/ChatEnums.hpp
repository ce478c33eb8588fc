#pragma once

// Enumerations of chat; the numeric values are part of the interface. The classes that own them
// name them as members (ChatRoom::State, ChatMessage::State, EventLog::Type, …) through aliases.
namespace vorlane {

enum class ChatRoomState {
    None = 0,
    Instantiated = 1,
    CreationPending = 2,
    Created = 3,
    CreationFailed = 4,
    TerminationPending = 5,
    Terminated = 6,
    TerminationFailed = 7,
    Deleted = 8
};

// Bit flags.
enum class ChatRoomCapabilities {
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

enum class ChatRoomBackend { Basic = 1, ConferenceServer = 2 };

// Bits of the history filter masks; 0 lets every event through.
enum HistoryFilter : unsigned {
    HistoryFilterCalls = 1,
    HistoryFilterChatMessages = 2,
    HistoryFilterSecurity = 4,
    HistoryFilterConference = 8,
    HistoryFilterConferenceInfoNoDevice = 16
};

enum class ChatMessageState {
    Idle = 0,
    InProgress = 1,
    Delivered = 2,
    NotDelivered = 3,
    FileTransferError = 4,
    FileTransferDone = 5,
    DeliveredToUser = 6,
    Displayed = 7,
    FileTransferInProgress = 8,
    PendingDelivery = 9,
    FileTransferCancelling = 10
};

enum class EventLogType {
    None = 0,
    ConferenceCreated = 1,
    ConferenceTerminated = 2,
    ConferenceCallStarted = 3,
    ConferenceCallEnded = 4,
    ConferenceChatMessage = 5,
    ConferenceParticipantAdded = 6,
    ConferenceParticipantRemoved = 7,
    ConferenceParticipantSetAdmin = 8,
    ConferenceParticipantUnsetAdmin = 9,
    ConferenceParticipantDeviceAdded = 10,
    ConferenceParticipantDeviceRemoved = 11,
    ConferenceSubjectChanged = 12,
    ConferenceSecurityEvent = 13,
    ConferenceEphemeralMessageLifetimeChanged = 14,
    ConferenceEphemeralMessageEnabled = 15,
    ConferenceEphemeralMessageDisabled = 16,
    ConferenceAvailableMediaChanged = 18,
    ConferenceParticipantDeviceMediaAvailabilityChanged = 23
};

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
