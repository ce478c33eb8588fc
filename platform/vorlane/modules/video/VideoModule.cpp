#include "VideoModule.hpp"

#include "core/ModuleLoader.hpp"

#include "H264Decoder.hpp"
#include "H264Encoder.hpp"
#include "Vp8Decoder.hpp"
#include "Vp8Encoder.hpp"

#include <wels/codec_api.h>

namespace vorlane {

std::unique_ptr<VideoEncoder> VideoModule::videoEncoder(VideoCodec codec, int bitrateKbps) {
    if (codec == VideoCodec::H264)
        return std::make_unique<H264Encoder>(bitrateKbps);
    return std::make_unique<Vp8Encoder>(bitrateKbps);
}

std::unique_ptr<VideoDecoder> VideoModule::videoDecoder(VideoCodec codec) {
    if (codec == VideoCodec::H264)
        return std::make_unique<H264Decoder>();
    return std::make_unique<Vp8Decoder>();
}

std::optional<std::string> VideoModule::h264Version() {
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

// The module's entry (ModuleLoader): its library, made once.
extern "C" __attribute__((visibility("default"))) void *vorlane_video_library(vorlane::ModuleLog) {
    static vorlane::VideoModule library;
    return static_cast<vorlane::VideoLibrary *>(&library);
}
