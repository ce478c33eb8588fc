#include "network/media/VideoLibrary.hpp"

#include "core/ModuleLoader.hpp"

namespace vorlane {

namespace {

ModuleLoader &loader() {
    static ModuleLoader module("video", "vorlane_video_library");
    return module;
}

} // namespace

VideoLibrary *VideoLibrary::get() {
    return loader().get<VideoLibrary>();
}

bool VideoLibrary::wasAsked() {
    return loader().wasAsked();
}

bool VideoLibrary::isPresent() {
    return loader().isPresent();
}

std::string VideoLibrary::error() {
    return loader().error();
}

} // namespace vorlane
