#pragma once

#include <QByteArray>

#include <optional>

#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

// Decoding of a call's incoming compressed frames to ARGB pictures.
class VideoDecoder {
public:
    VideoDecoder() = default;
    virtual ~VideoDecoder() = default;
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    // The picture of one compressed frame; nothing when it cannot be decoded (corrupt, or a frame whose
    // references were lost: the decoder then waits for a key frame).
    virtual std::optional<VideoFrame> decode(const QByteArray &frame) = 0;
    // Whether the decoder waits for a key frame.
    [[nodiscard]] bool needsKeyFrame() const { return m_needsKeyFrame; }
    // A frame went missing before the next one: what refers to it would draw damage until a key frame.
    void referencesLost() { m_needsKeyFrame = true; }

protected:
    bool m_needsKeyFrame = true;
};

} // namespace vorlane
