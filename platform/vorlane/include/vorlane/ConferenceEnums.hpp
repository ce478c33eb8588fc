#pragma once

// Enumerations of conferences and meetings; the numeric values are part of the interface. The
// classes that own them name them as members (Conference::State, Conference::Layout, …) through aliases.
namespace vorlane {

enum class ConferenceState {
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

enum class ConferenceLayout { Grid = 0, ActiveSpeaker = 1 };

enum class ConferenceSecurityLevel { None = 0, PointToPoint = 1, EndToEnd = 2 };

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

enum class ConferenceInfoState { New = 0, Updated = 1, Cancelled = 2 };

enum class ConferenceSchedulerState { Idle = 0, Error = 1, AllocationPending = 2, Ready = 3, Updating = 4 };

enum class ParticipantRole { Speaker = 0, Listener = 1, Unknown = 2 };

} // namespace vorlane
