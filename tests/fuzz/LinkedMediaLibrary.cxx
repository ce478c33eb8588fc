// The media module compiled into a fuzz target: its library without loading it.
#include "core/ModuleLoader.hpp"
#include "network/media/MediaLibrary.hpp"

extern "C" void *vorlane_media_library(vorlane::ModuleLog log);

namespace vorlane {

MediaLibrary *MediaLibrary::get() {
    return static_cast<MediaLibrary *>(vorlane_media_library(nullptr));
}

bool MediaLibrary::isLoaded() {
    return true;
}

bool MediaLibrary::wasAsked() {
    return true;
}

bool MediaLibrary::isPresent() {
    return true;
}

std::string MediaLibrary::error() {
    return {};
}

} // namespace vorlane
