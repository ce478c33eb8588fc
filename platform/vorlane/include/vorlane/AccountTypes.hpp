/*
 * Defines the enumerations that account, credential, transport and presence code passes around.
 * Two of them are built from key lists: a macro that hands each name and number to the macro given
 * as X, so the enum and any further expansion of the list stay in step. The others are written out
 * directly.
 */
#pragma once

#include "vorlane/EnumKeys.hpp"

// Enumerations of accounts, credentials and presence; the numeric values are part of the interface.
namespace vorlane {

// A new state needs its own unused number, and each line but the last needs its trailing
// backslash, or the list ends early.
#define VORLANE_REGISTRATION_STATE_KEYS(X)                                                                             \
    X(None, 0)                                                                                                         \
    X(Progress, 1)                                                                                                     \
    X(Ok, 2)                                                                                                           \
    X(Cleared, 3)                                                                                                      \
    X(Failed, 4)                                                                                                       \
    X(Refreshing, 5)
// The order is no ranking: Refreshing (5) comes after Failed (4), so compare by name.
enum class RegistrationState { VORLANE_REGISTRATION_STATE_KEYS(VORLANE_ENUM_KEY) };

enum class AuthMethod { HttpDigest = 0, Tls = 1, Bearer = 2 };

// Udp is 0, so a value-initialised TransportType reads as Udp, not as "unset".
#define VORLANE_TRANSPORT_TYPE_KEYS(X)                                                                                 \
    X(Udp, 0)                                                                                                          \
    X(Tcp, 1)                                                                                                          \
    X(Tls, 2)                                                                                                          \
    X(Dtls, 3)
enum class TransportType { VORLANE_TRANSPORT_TYPE_KEYS(VORLANE_ENUM_KEY) };

// Default is -1, so a non-zero test would take it for Enabled; compare with the names.
enum class AVPFMode { Default = -1, Disabled = 0, Enabled = 1 };

enum class PresenceBasicStatus { Open = 0, Closed = 1 };

} // namespace vorlane
