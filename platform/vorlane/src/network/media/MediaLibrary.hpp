#pragma once

#include <memory>
#include <string>

namespace vorlane {

class SpeechCodec;
class SrtpCipher;
class VoiceProcessing;

// What a call's media needs of the system's libraries (libsrtp, Opus, speexdsp): the media module
// (libvorlane_media.so) makes it, loaded with the first call; its ICE is the ICE module's (IceLibrary), its pictures'
// codecs the video module's (VideoLibrary). Every maker is safe from any thread.
class MediaLibrary {
public:
    virtual ~MediaLibrary() = default;

    // The module's library; null when it does not load (logged once).
    static MediaLibrary *get();
    // Whether it is loaded, without loading it.
    static bool isLoaded();
    // Whether it was asked for (and is loaded, or failed to load).
    static bool wasAsked();
    // Whether its file is there to be loaded, without loading it.
    static bool isPresent();
    // Why it did not load; empty while it loads or did.
    static std::string error();

    // Null when either key is unusable.
    virtual std::unique_ptr<SrtpCipher> srtpCipher(const std::string &sending, const std::string &receiving) = 0;
    // `rate`: the codec's sampling rate, 8000 to 48000.
    virtual std::unique_ptr<VoiceProcessing> voiceProcessing(int rate) = 0;
    // Opus at `rate`, mono, for speech.
    virtual std::unique_ptr<SpeechCodec> opus(int rate) = 0;
};

} // namespace vorlane
