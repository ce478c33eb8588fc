#pragma once

#include "core/ModuleLoader.hpp"
#include "network/media/MediaLibrary.hpp"

namespace vorlane {

// The media module's library: the implementations of a call's media over the system's libraries.
class MediaModule final : public MediaLibrary {
public:
    explicit MediaModule(ModuleLog log);

    // Logs through the library that loaded the module.
    static void log(LogLevel level, const std::string &message);

    std::unique_ptr<SrtpCipher> srtpCipher(const std::string &sending, const std::string &receiving) override;
    std::unique_ptr<VoiceProcessing> voiceProcessing(int rate) override;
    std::unique_ptr<SpeechCodec> opus(int rate) override;
};

} // namespace vorlane
