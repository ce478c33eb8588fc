#include "MediaModule.hpp"

#include "LibsrtpCipher.hpp"
#include "OpusCodec.hpp"
#include "SpeexVoiceProcessing.hpp"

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

std::unique_ptr<SrtpCipher> MediaModule::srtpCipher(const std::string &sending, const std::string &receiving) {
    return LibsrtpCipher::make(sending, receiving);
}

std::unique_ptr<VoiceProcessing> MediaModule::voiceProcessing(int rate) {
    return std::make_unique<SpeexVoiceProcessing>(rate);
}

std::unique_ptr<SpeechCodec> MediaModule::opus(int rate) {
    return std::make_unique<OpusCodec>(rate);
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
