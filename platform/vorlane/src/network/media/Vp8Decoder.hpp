#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

#include "vorlane/VideoRenderer.hpp"

struct vpx_codec_ctx;

namespace vorlane {

// VP8 decoding of a call's incoming pictures (libvpx) to ARGB frames.
class Vp8Decoder {
public:
    Vp8Decoder();
    ~Vp8Decoder();
    Vp8Decoder(const Vp8Decoder &) = delete;
    Vp8Decoder &operator=(const Vp8Decoder &) = delete;

    // The picture of one compressed frame; nothing when it cannot be decoded (corrupt, or a frame whose
    // references were lost: the decoder then waits for a key frame).
    std::optional<VideoFrame> decode(const QByteArray &frame);
    // Whether the frames decoded since the last key frame all had their references.
    [[nodiscard]] bool needsKeyFrame() const { return m_needsKeyFrame; }
    // A frame went missing before the next one: what refers to it would draw damage until a key frame.
    void referencesLost() { m_needsKeyFrame = true; }

private:
    std::unique_ptr<vpx_codec_ctx> m_codec;
    bool m_needsKeyFrame = true;
};

} // namespace vorlane
