#pragma once

#include <memory>

#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

class QuickVideoRendererRegistry;

// Makes Qt Quick framebuffer-object renderers (QQuickFramebufferObject::Renderer, passed as void*) that draw the
// last frame handed over. Made on the UI thread of a GUI application, which it asks once whether OpenGL works;
// without OpenGL it makes no renderer.
class QuickVideoRendererFactory final : public VideoRendererFactory {
public:
    QuickVideoRendererFactory();
    ~QuickVideoRendererFactory() override;

    [[nodiscard]] bool canRender() const { return m_canRender; }
    void *createRenderer() override;
    [[nodiscard]] std::shared_ptr<VideoSink> sinkOf(void *windowId) override;

private:
    bool m_canRender = false;
    std::shared_ptr<QuickVideoRendererRegistry> m_registry;
};

} // namespace vorlane
