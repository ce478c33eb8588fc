#pragma once

#include "network/media/VideoLibrary.hpp"

namespace vorlane {

// The video module's library: a call's picture codecs over the system's libraries.
class VideoModule final : public VideoLibrary {
public:
    std::unique_ptr<VideoEncoder> videoEncoder(VideoCodec codec, int bitrateKbps) override;
    std::unique_ptr<VideoDecoder> videoDecoder(VideoCodec codec) override;
    std::optional<std::string> h264Version() override;
};

} // namespace vorlane
