#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vorlane {

// One picture: `width` × `height` pixels as 32-bit 0xAARRGGBB values, rows from the top.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The frame hand-over of one renderer. Safe from any thread; once its renderer is gone it takes nothing.
class VideoSink {
public:
    virtual ~VideoSink() = default;
    // False once the renderer has been destroyed.
    [[nodiscard]] virtual bool isOpen() const = 0;
    // Replaces the frame the renderer draws next.
    virtual void present(VideoFrame frame) = 0;
};

// Makes the renderers the engine hands out as native window ids. The application installs one at start
// (Factory::setVideoRendererFactory); without one, no renderer is made.
class VideoRendererFactory {
public:
    virtual ~VideoRendererFactory() = default;
    // A new renderer as an opaque window id, or null when none can be made (no OpenGL). Called on the
    // library thread while the render thread waits, so it must not wait for the UI or the render thread.
    virtual void *createRenderer() = 0;
    // The hand-over of a renderer of this factory that still exists; null for any other id.
    [[nodiscard]] virtual std::shared_ptr<VideoSink> sinkOf(void *windowId) = 0;
};

} // namespace vorlane
