/*
 * Defines the enumerations shared by calls, call logs, media streams, security levels and screen
 * sharing. Those with a key list are generated by passing a macro as X, which receives each name
 * with its number; expanding the same list with another X gives code that covers the same keys.
 * The remaining ones are written out by hand. Because the enums stand outside the classes that use
 * them, a header can name a call state or direction without including the whole Call class.
 */
#pragma once

#include "vorlane/EnumKeys.hpp"

#include "vorlane/Enums.hpp"
#include "vorlane/Reason.hpp"

// Enumerations of calls and media; the numeric values are part of the interface. The classes
// that own them name them as members (Call::State, Call::Status, Call::Dir, AudioDevice::Capabilities)
// through aliases.
namespace vorlane {

// The numbers identify states and do not follow the course of a call. PausedByRemote (15) and
// UpdatedByRemote (16) lie above End (14) although the call is still alive, and IncomingEarlyMedia
// (17) lies above Connected (7) although it comes before the answer. A test such as state < End
// would thus miss a call held by the peer, and state >= Connected would also accept Error (13).
// Compare with the names, and give a new state an unused number instead of renumbering.
#define VORLANE_CALL_STATE_KEYS(X)                                                                                     \
    X(Idle, 0)                                                                                                         \
    X(IncomingReceived, 1)                                                                                             \
    X(PushIncomingReceived, 2)                                                                                         \
    X(OutgoingInit, 3)                                                                                                 \
    X(OutgoingProgress, 4)                                                                                             \
    X(OutgoingRinging, 5)                                                                                              \
    X(OutgoingEarlyMedia, 6)                                                                                           \
    X(Connected, 7)                                                                                                    \
    X(StreamsRunning, 8)                                                                                               \
    X(Pausing, 9)                                                                                                      \
    X(Paused, 10)                                                                                                      \
    X(Resuming, 11)                                                                                                    \
    X(Referred, 12)                                                                                                    \
    X(Error, 13)                                                                                                       \
    X(End, 14)                                                                                                         \
    X(PausedByRemote, 15)                                                                                              \
    X(UpdatedByRemote, 16)                                                                                             \
    X(IncomingEarlyMedia, 17)                                                                                          \
    X(Updating, 18)                                                                                                    \
    X(Released, 19)                                                                                                    \
    X(EarlyUpdatedByRemote, 20)                                                                                        \
    X(EarlyUpdating, 21)
// Call uses this type for its transfer state too, so a value from getTransferState or
// onTransferStateChanged says nothing about the state of the call itself.
enum class CallState { VORLANE_CALL_STATE_KEYS(VORLANE_ENUM_KEY) };

// Status of a call log.
#define VORLANE_CALL_STATUS_KEYS(X)                                                                                    \
    X(Success, 0)                                                                                                      \
    X(Aborted, 1)                                                                                                      \
    X(Missed, 2)                                                                                                       \
    X(Declined, 3)                                                                                                     \
    X(EarlyAborted, 4)                                                                                                 \
    X(AcceptedElsewhere, 5)                                                                                            \
    X(DeclinedElsewhere, 6)
// CallLog initialises its status to Success (0) by default, so any other outcome has to be stored
// with setStatus.
enum class CallStatus { VORLANE_CALL_STATUS_KEYS(VORLANE_ENUM_KEY) };

// Incoming is the non-zero key, so a number read as a truth value means "incoming".
#define VORLANE_CALL_DIR_KEYS(X)                                                                                       \
    X(Outgoing, 0)                                                                                                     \
    X(Incoming, 1)
enum class CallDir { VORLANE_CALL_DIR_KEYS(VORLANE_ENUM_KEY) };

// Reason is shared with accounts: vorlane/Reason.hpp.

// MediaEncryption is in vorlane/Enums.hpp.

enum class MediaDirection { Invalid = -1, Inactive = 0, SendOnly = 1, RecvOnly = 2, SendRecv = 3 };

// Audio, Video and Text are 0 to 2 and could index a table of three entries; Unknown (3) would
// fall outside it and has to be ruled out first.
enum class StreamType { Audio = 0, Video = 1, Text = 2, Unknown = 3 };

// Security level of friends, friend devices and participant devices.
#define VORLANE_SECURITY_LEVEL_KEYS(X)                                                                                 \
    X(Unsafe, 0)                                                                                                       \
    X(None, 1)                                                                                                         \
    X(EndToEndEncrypted, 2)                                                                                            \
    X(EndToEndEncryptedAndVerified, 3)                                                                                 \
    X(PointToPointEncrypted, 4)
// The numbers are not a ranking: PointToPointEncrypted (4) stands above
// EndToEndEncryptedAndVerified (3), although it does not promise encryption from end to end. A
// check such as level >= EndToEndEncrypted would accept it, and taking the minimum of several
// levels would prefer the wrong one; handle the levels by name.
enum class SecurityLevel { VORLANE_SECURITY_LEVEL_KEYS(VORLANE_ENUM_KEY) };

// Bit flags.
enum class AudioDeviceCapabilities { Record = 1, Play = 2, All = 3 };

#define VORLANE_VIDEO_SOURCE_SCREEN_SHARING_TYPE_KEYS(X)                                                               \
    X(Display, 0)                                                                                                      \
    X(Window, 1)                                                                                                       \
    X(Area, 2)
// A value-initialised type reads as Display (0). The list has no key for "nothing shared", so that
// case must be expressed outside this enum.
enum class VideoSourceScreenSharingType { VORLANE_VIDEO_SOURCE_SCREEN_SHARING_TYPE_KEYS(VORLANE_ENUM_KEY) };

// Text-telephony tone standards.
enum class BaudotStandard { Us = 0, Europe = 1 };

} // namespace vorlane
