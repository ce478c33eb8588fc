// The video module compiled into a fuzz target: its library without loading it.
#include "core/ModuleLoader.hpp"
#include "network/media/VideoLibrary.hpp"

extern "C" void *vorlane_video_library(vorlane::ModuleLog log);

namespace vorlane {

VideoLibrary *VideoLibrary::get() {
    return static_cast<VideoLibrary *>(vorlane_video_library(nullptr));
}

bool VideoLibrary::wasAsked() {
    return true;
}

bool VideoLibrary::isPresent() {
    return true;
}

std::string VideoLibrary::error() {
    return {};
}

} // namespace vorlane
