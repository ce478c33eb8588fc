#include "network/media/video/SystemCodecs.hpp"

#include "network/media/VideoLibrary.hpp"

#include <QString>
#include <QtGlobal>

namespace vorlane {

std::optional<std::string> SystemCodecs::h264Version() {
    if (qEnvironmentVariable(kVariable) == QLatin1String("none"))
        return std::nullopt;
    // Once the video module was asked for, it answers: openh264 makes an encoder and a decoder, or not.
    if (VideoLibrary::wasAsked()) {
        VideoLibrary *library = VideoLibrary::get();
        return library ? library->h264Version() : std::nullopt;
    }
    // Before (the codec lists are made at start, and a call's descriptions are read before any picture flows), its
    // presence does, with the version it was built with: loading it for the answer would map the picture codecs into
    // a process that may never show one.
    if (VideoLibrary::isPresent())
        return std::string(VORLANE_OPENH264_VERSION);
    return std::nullopt;
}

} // namespace vorlane
