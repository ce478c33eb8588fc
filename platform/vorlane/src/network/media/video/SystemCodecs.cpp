#include "network/media/video/SystemCodecs.hpp"

#include "network/media/MediaLibrary.hpp"

#include <QString>
#include <QtGlobal>

namespace vorlane {

std::optional<std::string> SystemCodecs::h264Version() {
    if (qEnvironmentVariable(kVariable) == QLatin1String("none"))
        return std::nullopt;
    // Once the media module was asked for, it answers: openh264 makes an encoder and a decoder, or not.
    if (MediaLibrary::wasAsked()) {
        MediaLibrary *library = MediaLibrary::get();
        return library ? library->h264Version() : std::nullopt;
    }
    // Before (the codec lists are made at start), its presence does, with the version it was built with: loading it
    // for the answer would map every library of a call into a process that may never place one.
    if (MediaLibrary::isPresent())
        return std::string(VORLANE_OPENH264_VERSION);
    return std::nullopt;
}

} // namespace vorlane
