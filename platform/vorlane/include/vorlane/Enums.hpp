#pragma once

// Enumerations of the library; the numeric values are part of the interface.
namespace vorlane {

enum class GlobalState { Off = 0, Startup = 1, On = 2, Shutdown = 3, Configuring = 4 };

enum class ConfiguringState { Successful = 0, Failed = 1, Skipped = 2 };

enum class VersionUpdateCheckResult { UpToDate = 0, NewVersionAvailable = 1, Error = 2 };

enum class LogLevel { Debug = 1, Trace = 2, Message = 4, Warning = 8, Error = 16, Fatal = 32 };

enum class LogCollectionState { Disabled = 0, Enabled = 1, EnabledWithoutPreviousLogHandler = 2 };

enum class EcCalibratorStatus { InProgress = 0, Done = 1, Failed = 2, DoneNoEcho = 3 };

enum class CodecPriorityPolicy { Basic = 0, Auto = 1 };

// What befell one of the core's stores (the settings file, the chat, call history, contacts or meetings database).
enum class StorageProblem { Damaged = 0, WriteFailed = 1, WriteResumed = 2 };

// Media encryption of calls.
enum class MediaEncryption { None = 0, SRTP = 1, ZRTP = 2, DTLS = 3 };

} // namespace vorlane
