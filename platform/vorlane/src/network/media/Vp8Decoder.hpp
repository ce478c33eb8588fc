/*
 * Declares a video decoder around one libvpx context, with a flag that tells the caller when to
 * wait for a key frame: set from the start and again by referencesLost().
 */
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
    // Defined out of line: deleting m_codec needs the full vpx_codec_ctx, which is only declared
    // here.
    ~Vp8Decoder() override;
    Vp8Decoder(const Vp8Decoder &) = delete;
    Vp8Decoder &operator=(const Vp8Decoder &) = delete;

    std::optional<VideoFrame> decode(const QByteArray &frame) override;
    [[nodiscard]] bool needsKeyFrame() const override { return m_needsKeyFrame; }
    void referencesLost() override { m_needsKeyFrame = true; }

private:
    std::unique_ptr<vpx_codec_ctx> m_codec;
    bool m_needsKeyFrame = true;
};

} // namespace vorlane
