#include "network/media/MediaLibrary.hpp"

#include "core/ModuleLoader.hpp"

namespace vorlane {

namespace {

ModuleLoader &loader() {
    static ModuleLoader module("media", "vorlane_media_library");
    return module;
}

} // namespace

MediaLibrary *MediaLibrary::get() {
    return loader().get<MediaLibrary>();
}

bool MediaLibrary::isLoaded() {
    return loader().isLoaded();
}

bool MediaLibrary::wasAsked() {
    return loader().wasAsked();
}

bool MediaLibrary::isPresent() {
    return loader().isPresent();
}

std::string MediaLibrary::error() {
    return loader().error();
}

} // namespace vorlane
