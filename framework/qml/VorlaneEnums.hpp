#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <vorlane/AccountEnums.hpp>
#include <vorlane/CallEnums.hpp>
#include <vorlane/ChatEnums.hpp>
#include <vorlane/ConferenceEnums.hpp>
#include <vorlane/Enums.hpp>
#include <vorlane/FriendEnums.hpp>
#include <vorlane/MediaEnums.hpp>

// Enums shared by the application logic and QML (VorlaneEnums.<Enum>.<Key>). Those of the library are declared
// from its key lists, so their values are the library's and most conversions are a static_cast.
namespace VorlaneEnums {
Q_NAMESPACE
Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

// The library's values under the keys the QML names them by.
enum class MediaEncryption {
    None = int(vorlane::MediaEncryption::None),
    Srtp = int(vorlane::MediaEncryption::SRTP),
    Zrtp = int(vorlane::MediaEncryption::ZRTP),
    Dtls = int(vorlane::MediaEncryption::DTLS)
};
Q_ENUM_NS(MediaEncryption)

// The library's enums, key for key (moc reads the keys from the library's lists).
enum class FriendCapability { VORLANE_FRIEND_CAPABILITY_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(FriendCapability)
enum class EventLogType { VORLANE_EVENT_LOG_TYPE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(EventLogType)
// The library's keys behind "State" (StateIdle, StateDelivered, …).
#define TOLVAR_STATE_KEY(key, value) State##key = value,
enum class ChatMessageState { VORLANE_CHAT_MESSAGE_STATE_KEYS(TOLVAR_STATE_KEY) };
#undef TOLVAR_STATE_KEY
Q_ENUM_NS(ChatMessageState)
enum class ChatRoomState { VORLANE_CHAT_ROOM_STATE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(ChatRoomState)
enum class CallState { VORLANE_CALL_STATE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(CallState)
enum class CallStatus { VORLANE_CALL_STATUS_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(CallStatus)
enum class SecurityLevel { VORLANE_SECURITY_LEVEL_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(SecurityLevel)
enum class ConferenceSecurityLevel { VORLANE_CONFERENCE_SECURITY_LEVEL_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(ConferenceSecurityLevel)
enum class CallDir { VORLANE_CALL_DIR_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(CallDir)
enum class Reason { VORLANE_REASON_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(Reason)
// AudioOnly is the application's: Grid with video off.
enum class ConferenceLayout { VORLANE_CONFERENCE_LAYOUT_KEYS(VORLANE_ENUM_KEY) AudioOnly = 2 };
Q_ENUM_NS(ConferenceLayout)
enum class ConferenceInfoState { VORLANE_CONFERENCE_INFO_STATE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(ConferenceInfoState)
enum class ConferenceSchedulerState { VORLANE_CONFERENCE_SCHEDULER_STATE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(ConferenceSchedulerState)

enum class Presence { Undefined = 0, Online = 1, Busy = 2, DoNotDisturb = 3, Offline = 4, Away = 5 };
Q_ENUM_NS(Presence)

enum class MagicSearchAggregation { VORLANE_MAGIC_SEARCH_AGGREGATION_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(MagicSearchAggregation)
enum class MagicSearchSource { VORLANE_MAGIC_SEARCH_SOURCE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(MagicSearchSource)
enum class ParticipantDeviceState { VORLANE_PARTICIPANT_DEVICE_STATE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(ParticipantDeviceState)
enum class ParticipantRole { VORLANE_PARTICIPANT_ROLE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(ParticipantRole)
enum class RegistrationState { VORLANE_REGISTRATION_STATE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(RegistrationState)
enum class TunnelMode { VORLANE_TUNNEL_MODE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(TunnelMode)
enum class RecorderState { VORLANE_RECORDER_STATE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(RecorderState)
enum class TransportType { VORLANE_TRANSPORT_TYPE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(TransportType)
enum class AccountManagerServicesRequestType { VORLANE_ACCOUNT_MANAGER_SERVICES_REQUEST_TYPE_KEYS(VORLANE_ENUM_KEY) };
Q_ENUM_NS(AccountManagerServicesRequestType)
// The library's keys behind the enum's name (VideoSourceScreenSharingTypeDisplay, …).
#define TOLVAR_SHARING_KEY(key, value) VideoSourceScreenSharingType##key = value,
enum class VideoSourceScreenSharingType { VORLANE_VIDEO_SOURCE_SCREEN_SHARING_TYPE_KEYS(TOLVAR_SHARING_KEY) };
#undef TOLVAR_SHARING_KEY
Q_ENUM_NS(VideoSourceScreenSharingType)

// The application's own.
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
