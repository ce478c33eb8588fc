#pragma once

#include <optional>
#include <string>

namespace vorlane {

// The codec libraries of the system this engine uses beside its own, in the media module.
class SystemCodecs {
public:
    // The environment variable that, set to "none", leaves them out (as on a system that lacks them).
    static constexpr const char *kVariable = "VORLANE_SYSTEM_CODECS";

    // The version of the system's openh264 ("2.3.1"); nothing when it cannot make an encoder and a decoder, or the
    // media module does not load. Asked before the module is loaded, the module's presence answers, without
    // loading it, with the version it was built with.
    [[nodiscard]] static std::optional<std::string> h264Version();
};

} // namespace vorlane
