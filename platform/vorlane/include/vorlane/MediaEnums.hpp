#pragma once

// Enumerations of players and recorders; the numeric values are part of the interface.
namespace vorlane {

enum class PlayerState { Closed = 0, Paused = 1, Playing = 2 };

enum class RecorderState { Closed = 0, Paused = 1, Running = 2 };

enum class MediaFileFormat { Unknown = 0, Wav = 1, Matroska = 2, Smff = 3 };

} // namespace vorlane
