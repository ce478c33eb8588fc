#include "network/media/video/SystemCodecs.hpp"

#include "network/media/MediaLibrary.hpp"

#include <QString>
#include <QtGlobal>

namespace vorlane {

std::optional<std::string> SystemCodecs::h264Version() {
    if (qEnvironmentVariable(kVariable) == QLatin1String("none"))
        return std::nullopt;
    MediaLibrary *library = MediaLibrary::get();
    return library ? library->h264Version() : std::nullopt;
}

} // namespace vorlane
