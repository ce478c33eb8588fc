#include "network/media/video/SystemCodecs.hpp"

#include <QString>
#include <QtGlobal>

#include <wels/codec_api.h>

namespace vorlane {

std::optional<std::string> SystemCodecs::h264Version() {
    if (qEnvironmentVariable(kVariable) == QLatin1String("none"))
        return std::nullopt;
    static const std::optional<std::string> version = []() -> std::optional<std::string> {
        ISVCEncoder *encoder = nullptr;
        ISVCDecoder *decoder = nullptr;
        const bool usable =
            WelsCreateSVCEncoder(&encoder) == 0 && encoder && WelsCreateDecoder(&decoder) == 0 && decoder;
        if (encoder)
            WelsDestroySVCEncoder(encoder);
        if (decoder)
            WelsDestroyDecoder(decoder);
        if (!usable)
            return std::nullopt;
        const OpenH264Version v = WelsGetCodecVersion();
        return std::to_string(v.uMajor) + '.' + std::to_string(v.uMinor) + '.' + std::to_string(v.uRevision);
    }();
    return version;
}

} // namespace vorlane
