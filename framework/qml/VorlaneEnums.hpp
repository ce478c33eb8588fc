#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <vorlane/ConferenceEnums.hpp>
#include <vorlane/Enums.hpp>

// Enums shared by the application logic and QML (VorlaneEnums.<Enum>.<Key>). Their values mirror
// the library's enums of the same names, so most conversions are a static_cast.
namespace VorlaneEnums {
Q_NAMESPACE
Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

enum class MediaEncryption { None = 0, Srtp = 1, Zrtp = 2, Dtls = 3 };
Q_ENUM_NS(MediaEncryption)

enum class FriendCapability { None = 0, GroupChat = 1, QuorinX3Dh = 2, EphemeralMessages = 4 };
Q_ENUM_NS(FriendCapability)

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
    ConferenceParticipantDeviceMediaAvailabilityChanged = 23,
    ConferenceSubjectChanged = 12,
    ConferenceAvailableMediaChanged = 18,
    ConferenceSecurityEvent = 13,
    ConferenceEphemeralMessageLifetimeChanged = 14,
    ConferenceEphemeralMessageEnabled = 15,
    ConferenceEphemeralMessageDisabled = 16
};
Q_ENUM_NS(EventLogType)

enum class ChatMessageState {
    StateIdle = 0,
    StateInProgress = 1,
    StateDelivered = 2,
    StateNotDelivered = 3,
    StateFileTransferError = 4,
    StateFileTransferDone = 5,
    StateDeliveredToUser = 6,
    StateDisplayed = 7,
    StateFileTransferInProgress = 8,
    StatePendingDelivery = 9,
    StateFileTransferCancelling = 10
};
Q_ENUM_NS(ChatMessageState)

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
Q_ENUM_NS(ChatRoomState)

enum class CallState {
    Idle = 0,
    IncomingReceived = 1,
    PushIncomingReceived = 2,
    OutgoingInit = 3,
    OutgoingProgress = 4,
    OutgoingRinging = 5,
    OutgoingEarlyMedia = 6,
    Connected = 7,
    StreamsRunning = 8,
    Pausing = 9,
    Paused = 10,
    Resuming = 11,
    Referred = 12,
    Error = 13,
    End = 14,
    PausedByRemote = 15,
    UpdatedByRemote = 16,
    IncomingEarlyMedia = 17,
    Updating = 18,
    Released = 19,
    EarlyUpdatedByRemote = 20,
    EarlyUpdating = 21
};
Q_ENUM_NS(CallState)

enum class CallStatus {
    Declined = 3,
    Missed = 2,
    Success = 0,
    Aborted = 1,
    EarlyAborted = 4,
    AcceptedElsewhere = 5,
    DeclinedElsewhere = 6
};
Q_ENUM_NS(CallStatus)

enum class SecurityLevel {
    None = 1,
    Unsafe = 0,
    EndToEndEncrypted = 2,
    EndToEndEncryptedAndVerified = 3,
    PointToPointEncrypted = 4
};
Q_ENUM_NS(SecurityLevel)

enum class ConferenceSecurityLevel { None = 0, PointToPoint = 1, EndToEnd = 2 };
Q_ENUM_NS(ConferenceSecurityLevel)

enum class CallDir { Outgoing = 0, Incoming = 1 };
Q_ENUM_NS(CallDir)

enum class Reason {
    None = 0,
    NoResponse = 1,
    Forbidden = 2,
    Declined = 3,
    NotFound = 4,
    NotAnswered = 5,
    Busy = 6,
    UnsupportedContent = 7,
    BadEvent = 8,
    IOError = 9,
    DoNotDisturb = 10,
    Unauthorized = 11,
    NotAcceptable = 12,
    NoMatch = 13,
    MovedPermanently = 14,
    Gone = 15,
    TemporarilyUnavailable = 16,
    AddressIncomplete = 17,
    NotImplemented = 18,
    BadGateway = 19,
    SessionIntervalTooSmall = 20,
    ServerTimeout = 21,
    Unknown = 22,
    Transferred = 23,
    ConditionalRequestFailed = 24,
    SasCheckRequired = 25
};
Q_ENUM_NS(Reason)

enum class ConferenceLayout { Grid = 0, ActiveSpeaker = 1, AudioOnly = 2 };
Q_ENUM_NS(ConferenceLayout)

enum class ConferenceInfoState { New = 0, Updated = 1, Cancelled = 2 };
Q_ENUM_NS(ConferenceInfoState)

enum class ConferenceSchedulerState { Idle = 0, Error = 1, AllocationPending = 2, Ready = 3, Updating = 4 };
Q_ENUM_NS(ConferenceSchedulerState)

enum class Presence { Undefined = 0, Online = 1, Busy = 2, DoNotDisturb = 3, Offline = 4, Away = 5 };
Q_ENUM_NS(Presence)

enum class MagicSearchAggregation { Friend = 1, None = 0 };
Q_ENUM_NS(MagicSearchAggregation)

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
Q_ENUM_NS(MagicSearchSource)

enum class ParticipantDeviceState {
    Joining = 0,
    Present = 1,
    Leaving = 2,
    Left = 3,
    ScheduledForJoining = 4,
    ScheduledForLeaving = 5,
    OnHold = 6,
    Alerting = 7,
    MutedByFocus = 8
};
Q_ENUM_NS(ParticipantDeviceState)

enum class ParticipantRole { Speaker = 0, Listener = 1, Unknown = 2 };
Q_ENUM_NS(ParticipantRole)

enum class RegistrationState { None = 0, Progress = 1, Ok = 2, Cleared = 3, Failed = 4, Refreshing = 5 };
Q_ENUM_NS(RegistrationState)

enum class TunnelMode { Disable = 0, Enable = 1, Auto = 2 };
Q_ENUM_NS(TunnelMode)

enum class RecorderState { Closed = 0, Paused = 1, Running = 2 };
Q_ENUM_NS(RecorderState)

enum class TransportType { Dtls = 3, Tcp = 1, Tls = 2, Udp = 0 };
Q_ENUM_NS(TransportType)

enum class AccountManagerServicesRequestType {
    SendAccountCreationTokenByPush = 0,
    AccountCreationRequestToken = 1,
    AccountCreationTokenFromAccountCreationRequestToken = 2,
    CreateAccountUsingToken = 3,
    SendPhoneNumberLinkingCodeBySms = 4,
    LinkPhoneNumberUsingCode = 5,
    SendEmailLinkingCodeByEmail = 6,
    LinkEmailUsingCode = 7,
    GetDevicesList = 8,
    DeleteDevice = 9,
    GetCreationTokenAsAdmin = 100,
    GetAccountInfoAsAdmin = 101,
    DeleteAccountAsAdmin = 102
};
Q_ENUM_NS(AccountManagerServicesRequestType)

enum class VideoSourceScreenSharingType {
    VideoSourceScreenSharingTypeArea = 2,
    VideoSourceScreenSharingTypeDisplay = 0,
    VideoSourceScreenSharingTypeWindow = 1
};
Q_ENUM_NS(VideoSourceScreenSharingType)

enum class PlaybackState { PlayingState = 0, PausedState = 1, StoppedState = 2, ErrorState = 3 };
Q_ENUM_NS(PlaybackState)

enum class VersionCheckType { Release = 0, Nightly = 1, Custom = 2 };
Q_ENUM_NS(VersionCheckType)

// Registers the enums with the meta-type system (module "Vorlane" declares the holder for QML).
void registerMetaTypes();

// Key name of the value ("DoNotDisturb"); empty for a value that is no key.
[[nodiscard]] QString presenceToString(Presence presence);
// The value whose key is `text` (case-sensitive); Undefined for any other text.
[[nodiscard]] Presence presenceFromString(const QString &text);

// "UDP", "TCP", "TLS" or "DTLS"; empty for any other value.
[[nodiscard]] QString transportToString(TransportType type);
// The transport named by `text` in any letter case. An unknown name is logged and gives `current`
// (never a silent UDP); `ok`, when given, tells whether the name was known.
[[nodiscard]] TransportType transportFromString(const QString &text, TransportType current = TransportType::Udp,
                                                bool *ok = nullptr);

[[nodiscard]] QString chatMessageStateToString(ChatMessageState state);
[[nodiscard]] QString securityLevelToString(ConferenceSecurityLevel level);

// {"id": layout, "display_name": translated name}.
[[nodiscard]] QVariantMap conferenceLayoutToVariant(ConferenceLayout layout);
[[nodiscard]] QVariantList conferenceLayoutsToVariant(const QList<ConferenceLayout> &layouts);
// {"id": encryption, "display_name": translated name}; an empty map for an unknown value.
[[nodiscard]] QVariantMap mediaEncryptionToVariant(MediaEncryption encryption);
[[nodiscard]] QVariantList mediaEncryptionsToVariant(const QList<MediaEncryption> &encryptions);

// AudioOnly is sent to the library as Grid (with video off).
[[nodiscard]] vorlane::ConferenceLayout conferenceLayoutForLibrary(ConferenceLayout layout);
[[nodiscard]] vorlane::LogLevel logLevelForLibrary(QtMsgType type);
} // namespace VorlaneEnums
