#pragma once

// Enumerations of accounts, credentials and presence; the numeric values are part of the interface.
namespace vorlane {

enum class RegistrationState { None = 0, Progress = 1, Ok = 2, Cleared = 3, Failed = 4, Refreshing = 5 };

enum class AuthMethod { HttpDigest = 0, Tls = 1, Bearer = 2 };

enum class TransportType { Udp = 0, Tcp = 1, Tls = 2, Dtls = 3 };

enum class AVPFMode { Default = -1, Disabled = 0, Enabled = 1 };

enum class PresenceBasicStatus { Open = 0, Closed = 1 };

} // namespace vorlane
