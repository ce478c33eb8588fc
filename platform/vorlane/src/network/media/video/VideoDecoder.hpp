#pragma once

#include <QByteArray>

#include <optional>

#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

// Decoding of a call's incoming compressed frames to ARGB pictures.
class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    // The picture of one compressed frame; nothing when it cannot be decoded (corrupt, or a frame whose
    // references were lost: the decoder then waits for a key frame).
    virtual std::optional<VideoFrame> decode(const QByteArray &frame) = 0;
    // Whether the decoder waits for a key frame.
    [[nodiscard]] virtual bool needsKeyFrame() const = 0;
    // A frame went missing before the next one: what refers to it would draw damage until a key frame.
    virtual void referencesLost() = 0;
};

} // namespace vorlane
