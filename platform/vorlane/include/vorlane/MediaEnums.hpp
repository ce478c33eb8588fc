#pragma once

#include "vorlane/EnumKeys.hpp"

// Enumerations of players and recorders; the numeric values are part of the interface.
namespace vorlane {

enum class PlayerState { Closed = 0, Paused = 1, Playing = 2 };

#define VORLANE_RECORDER_STATE_KEYS(X)                                                                                 \
    X(Closed, 0)                                                                                                       \
    X(Paused, 1)                                                                                                       \
    X(Running, 2)
enum class RecorderState { VORLANE_RECORDER_STATE_KEYS(VORLANE_ENUM_KEY) };

enum class MediaFileFormat { Unknown = 0, Wav = 1, Matroska = 2, Smff = 3 };

} // namespace vorlane
