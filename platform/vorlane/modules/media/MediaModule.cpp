/*
 * Builds the objects a call's media runs on and hands them out behind abstract interfaces. The
 * exported entry at the end constructs one module object, whose constructor stores the given log
 * function in a file-wide atomic, and the static log method reads it back from whichever thread
 * has something to report. The factory methods keep no record of what they make: the caller owns
 * the result.
 */
#include "MediaModule.hpp"

#include "H264Decoder.hpp"
#include "H264Encoder.hpp"
#include "LibsrtpCipher.hpp"
#include "NiceIceTransport.hpp"
#include "OpusCodec.hpp"
#include "SpeexVoiceProcessing.hpp"
#include "Vp8Decoder.hpp"
#include "Vp8Encoder.hpp"

#include <wels/codec_api.h>

#include <atomic>

namespace vorlane {

namespace {

// Atomic because transports log from their agents' threads. While it is null, messages are
// dropped.
std::atomic<ModuleLog> moduleLog{nullptr};

} // namespace

MediaModule::MediaModule(ModuleLog log) {
    moduleLog = log;
}

void MediaModule::log(LogLevel level, const std::string &message) {
    if (const ModuleLog log = moduleLog.load())
        log(level, message);
}

std::shared_ptr<IceTransport> MediaModule::iceTransport(const IceTransport::Settings &settings) {
    return std::make_shared<NiceIceTransport>(settings);
}

std::unique_ptr<SrtpCipher> MediaModule::srtpCipher(const std::string &sending, const std::string &receiving) {
    return LibsrtpCipher::make(sending, receiving);
}

std::unique_ptr<VoiceProcessing> MediaModule::voiceProcessing(int rate) {
    return std::make_unique<SpeexVoiceProcessing>(rate);
}

std::unique_ptr<SpeechCodec> MediaModule::opus(int rate) {
    return std::make_unique<OpusCodec>(rate);
}

std::unique_ptr<VideoEncoder> MediaModule::videoEncoder(VideoCodec codec, int bitrateKbps) {
    // H264 is the one codec tested for; any other value gets VP8, here and in videoDecoder.
    if (codec == VideoCodec::H264)
        return std::make_unique<H264Encoder>(bitrateKbps);
    return std::make_unique<Vp8Encoder>(bitrateKbps);
}

std::unique_ptr<VideoDecoder> MediaModule::videoDecoder(VideoCodec codec) {
    if (codec == VideoCodec::H264)
        return std::make_unique<H264Decoder>();
    return std::make_unique<Vp8Decoder>();
}

std::optional<std::string> MediaModule::h264Version() {
    // The probe runs on the first call only, and its answer is kept even when it is nullopt.
    static const std::optional<std::string> version = []() -> std::optional<std::string> {
        ISVCEncoder *encoder = nullptr;
        ISVCDecoder *decoder = nullptr;
        // The chain stops at the first failure, so the decoder may never be created: hence the
        // null checks before each destroy.
        const bool usable =
            WelsCreateSVCEncoder(&encoder) == 0 && encoder && WelsCreateDecoder(&decoder) == 0 && decoder;
        if (encoder)
            WelsDestroySVCEncoder(encoder);
        if (decoder)
            WelsDestroyDecoder(decoder);
        if (!usable)
            return std::nullopt;
        const OpenH264Version v = WelsGetCodecVersion();
        // Parts 2, 3 and 1 give "2.3.1".
        return std::to_string(v.uMajor) + '.' + std::to_string(v.uMinor) + '.' + std::to_string(v.uRevision);
    }();
    return version;
}

} // namespace vorlane

// The module's entry (ModuleLoader): its library, made once.
extern "C" __attribute__((visibility("default"))) void *vorlane_media_library(vorlane::ModuleLog log) {
    // A later call returns the same object and ignores its log argument.
    static vorlane::MediaModule library(log);
    // Converted to the interface before it becomes void *, since the receiver can only cast back
    // to the exact type that went in.
    return static_cast<vorlane::MediaLibrary *>(&library);
}
