#pragma once

#include <memory>

#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

class QuickVideoRendererRegistry;

// Makes Qt Quick framebuffer-object renderers (QQuickFramebufferObject::Renderer, passed as void*) that draw the
// last frame handed over. Made on the UI thread of a GUI application, which it asks once, when its event loop
// first runs, whether OpenGL works: the context the application's windows share answers where there is one, else a
// context made for the question; without OpenGL it makes no renderer.
class QuickVideoRendererFactory final : public VideoRendererFactory {
public:
    QuickVideoRendererFactory();
    ~QuickVideoRendererFactory() override;

    [[nodiscard]] bool canRender();
    void *createRenderer() override;
    [[nodiscard]] std::shared_ptr<VideoSink> sinkOf(void *windowId) override;

private:
    struct Probe;
    std::shared_ptr<Probe> m_probe;
    std::shared_ptr<QuickVideoRendererRegistry> m_registry;
};

} // namespace vorlane
