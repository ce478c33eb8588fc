#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

#include "network/media/video/VideoDecoder.hpp"

struct vpx_codec_ctx;

namespace vorlane {

// VP8 decoding of a call's incoming pictures (libvpx) to ARGB frames.
class Vp8Decoder final : public VideoDecoder {
public:
    Vp8Decoder();
    ~Vp8Decoder() override;

    std::optional<VideoFrame> decode(const QByteArray &frame) override;

private:
    std::unique_ptr<vpx_codec_ctx> m_codec;
};

} // namespace vorlane
