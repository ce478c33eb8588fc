#pragma once

namespace vorlane {

// A conference; for now only its layout values, which the core's settings use.
class Conference {
public:
    enum class Layout { Grid = 0, ActiveSpeaker = 1 };
};

} // namespace vorlane
