#pragma once

#include <memory>
#include <optional>
#include <string>

#include "network/media/video/VideoCodec.hpp"

namespace vorlane {

class VideoDecoder;
class VideoEncoder;

// What a call's pictures need of the system's libraries (libvpx, openh264, libyuv): the video module
// (libvorlane_video.so) makes it, loaded with the first video stream, so that a call without pictures maps none of
// them. Every maker is safe from any thread.
class VideoLibrary {
public:
    virtual ~VideoLibrary() = default;

    // The module's library; null when it does not load (logged once).
    static VideoLibrary *get();
    // Whether it was asked for (and is loaded, or failed to load).
    static bool wasAsked();
    // Whether its file is there to be loaded, without loading it.
    static bool isPresent();
    // Why it did not load; empty while it loads or did.
    static std::string error();

    virtual std::unique_ptr<VideoEncoder> videoEncoder(VideoCodec codec, int bitrateKbps) = 0;
    virtual std::unique_ptr<VideoDecoder> videoDecoder(VideoCodec codec) = 0;
    // The version of the system's openh264 ("2.3.1"); nothing when it cannot make an encoder and a decoder.
    virtual std::optional<std::string> h264Version() = 0;
};

} // namespace vorlane
