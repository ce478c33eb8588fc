#pragma once

#include <QImage>
#include <QQuickFramebufferObject>

#include <map>
#include <memory>
#include <mutex>

#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

// The frame hand-over of one renderer: the engine replaces the frame under the lock, the render thread copies
// it under the same lock. Closed by the renderer's destructor, after which it takes nothing.
class VideoFrameSlot final : public VideoSink {
public:
    [[nodiscard]] bool isOpen() const override;
    void present(VideoFrame frame) override;
    void close();
    // The last frame; null before the first one.
    [[nodiscard]] QImage frame() const;

private:
    mutable std::mutex m_mutex;
    bool m_open = true;
    QImage m_frame;
};

// The live renderers by window id; an entry goes with its renderer.
class QuickVideoRendererRegistry {
public:
    void add(void *windowId, const std::shared_ptr<VideoFrameSlot> &slot);
    void remove(void *windowId);
    [[nodiscard]] std::shared_ptr<VideoFrameSlot> find(void *windowId) const;

private:
    mutable std::mutex m_mutex;
    std::map<void *, std::shared_ptr<VideoFrameSlot>> m_slots;
};

// Writes its slot's last frame into the item's framebuffer, upside down as the item mirrors it back.
class QuickVideoRenderer final : public QQuickFramebufferObject::Renderer {
public:
    QuickVideoRenderer(std::shared_ptr<VideoFrameSlot> slot, std::weak_ptr<QuickVideoRendererRegistry> registry);
    ~QuickVideoRenderer() override;

    // The id the engine and the application know this renderer by.
    [[nodiscard]] void *windowId() { return static_cast<QQuickFramebufferObject::Renderer *>(this); }

protected:
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;
    void render() override;

private:
    std::shared_ptr<VideoFrameSlot> m_slot;
    std::weak_ptr<QuickVideoRendererRegistry> m_registry;
    // What the framebuffer shows: a frame is written once per size.
    qint64 m_shownFrame = -1;
    QSize m_shownSize;
};

} // namespace vorlane
