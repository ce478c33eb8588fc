#pragma once

#include "vorlane/Enums.hpp"
#include "vorlane/Reason.hpp"

// Enumerations of calls and media; the numeric values are part of the interface. The classes
// that own them name them as members (Call::State, Call::Status, Call::Dir, AudioDevice::Capabilities)
// through aliases.
namespace vorlane {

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

// Status of a call log.
enum class CallStatus {
    Success = 0,
    Aborted = 1,
    Missed = 2,
    Declined = 3,
    EarlyAborted = 4,
    AcceptedElsewhere = 5,
    DeclinedElsewhere = 6
};

enum class CallDir { Outgoing = 0, Incoming = 1 };

// Reason is shared with accounts: vorlane/Reason.hpp.

// MediaEncryption is in vorlane/Enums.hpp.

enum class MediaDirection { Invalid = -1, Inactive = 0, SendOnly = 1, RecvOnly = 2, SendRecv = 3 };

enum class StreamType { Audio = 0, Video = 1, Text = 2, Unknown = 3 };

// Security level of friends, friend devices and participant devices.
enum class SecurityLevel {
    Unsafe = 0,
    None = 1,
    EndToEndEncrypted = 2,
    EndToEndEncryptedAndVerified = 3,
    PointToPointEncrypted = 4
};

// Bit flags.
enum class AudioDeviceCapabilities { Record = 1, Play = 2, All = 3 };

enum class VideoSourceScreenSharingType { Display = 0, Window = 1, Area = 2 };

// Text-telephony tone standards.
enum class BaudotStandard { Us = 0, Europe = 1 };

} // namespace vorlane
