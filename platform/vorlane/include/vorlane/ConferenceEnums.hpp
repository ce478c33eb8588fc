/*
 * Defines the scoped enums for conference states, layouts, security levels, device states,
 * meetings and roles. All but ConferenceState come from a key list, a macro that takes another
 * macro X and applies it to each name and number. The enum is one expansion of its list, so a key
 * added to the list reaches the enum and whatever else expands that list.
 */
#pragma once

#include "vorlane/EnumKeys.hpp"

// Enumerations of conferences and meetings; the numeric values are part of the interface. The
// classes that own them name them as members (Conference::State, Conference::Layout, …) through aliases.
namespace vorlane {

// Written out by hand, so code that expands the key lists cannot cover it. The numbers run in
// groups of pending, done and failed: 2, 3, 4 for creation and 5, 6, 7 for termination.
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

// Every line but the last needs its trailing backslash. A // comment inside the list would swallow
// the keys after it, because lines are joined before comments are removed.
#define VORLANE_CONFERENCE_LAYOUT_KEYS(X)                                                                              \
    X(Grid, 0)                                                                                                         \
    X(ActiveSpeaker, 1)
// The list has no commas between its pairs, so VORLANE_ENUM_KEY has to supply the separator along
// with each enumerator.
enum class ConferenceLayout { VORLANE_CONFERENCE_LAYOUT_KEYS(VORLANE_ENUM_KEY) };

#define VORLANE_CONFERENCE_SECURITY_LEVEL_KEYS(X)                                                                      \
    X(None, 0)                                                                                                         \
    X(PointToPoint, 1)                                                                                                 \
    X(EndToEnd, 2)
// Zero is None, the level that ConferenceParams and ConferenceInfo both start with until one is
// set.
enum class ConferenceSecurityLevel { VORLANE_CONFERENCE_SECURITY_LEVEL_KEYS(VORLANE_ENUM_KEY) };

#define VORLANE_PARTICIPANT_DEVICE_STATE_KEYS(X)                                                                       \
    X(Joining, 0)                                                                                                      \
    X(Present, 1)                                                                                                      \
    X(Leaving, 2)                                                                                                      \
    X(Left, 3)                                                                                                         \
    X(ScheduledForJoining, 4)                                                                                          \
    X(ScheduledForLeaving, 5)                                                                                          \
    X(OnHold, 6)                                                                                                       \
    X(Alerting, 7)                                                                                                     \
    X(MutedByFocus, 8)
// The numbers do not follow a device's progress: ScheduledForJoining is 4 although Left is 3.
// Compare with the named values, not with < or >.
enum class ParticipantDeviceState { VORLANE_PARTICIPANT_DEVICE_STATE_KEYS(VORLANE_ENUM_KEY) };

#define VORLANE_CONFERENCE_INFO_STATE_KEYS(X)                                                                          \
    X(New, 0)                                                                                                          \
    X(Updated, 1)                                                                                                      \
    X(Cancelled, 2)
// ConferenceInfo::State is a separate enum class with the same names and numbers, so a value
// passes between the two only by an explicit cast.
enum class ConferenceInfoState { VORLANE_CONFERENCE_INFO_STATE_KEYS(VORLANE_ENUM_KEY) };

#define VORLANE_CONFERENCE_SCHEDULER_STATE_KEYS(X)                                                                     \
    X(Idle, 0)                                                                                                         \
    X(Error, 1)                                                                                                        \
    X(AllocationPending, 2)                                                                                            \
    X(Ready, 3)                                                                                                        \
    X(Updating, 4)
// The order is not one of progress either. A creation reports 2 and then 3, or 1 on error; an
// update or a cancellation reports 4 and then 3 or 1.
enum class ConferenceSchedulerState { VORLANE_CONFERENCE_SCHEDULER_STATE_KEYS(VORLANE_ENUM_KEY) };

#define VORLANE_PARTICIPANT_ROLE_KEYS(X)                                                                               \
    X(Speaker, 0)                                                                                                      \
    X(Listener, 1)                                                                                                     \
    X(Unknown, 2)
// Unknown is 2, not 0, so a value-initialized ParticipantRole{} reads as Speaker. Code without a
// known role has to set Unknown itself.
enum class ParticipantRole { VORLANE_PARTICIPANT_ROLE_KEYS(VORLANE_ENUM_KEY) };

} // namespace vorlane
