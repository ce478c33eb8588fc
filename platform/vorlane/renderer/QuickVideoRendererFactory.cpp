#include "vorlane/QuickVideoRendererFactory.hpp"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickWindow>

#include "QuickVideoRenderer.hpp"

namespace vorlane {

namespace {

// Qt Quick draws with OpenGL only where a context can be made: the platform's capability alone says yes on the
// offscreen platform without a display, so a context is tried.
bool openGlWorks() {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return false;
    QOpenGLContext probe;
    return probe.create();
}

} // namespace

QuickVideoRendererFactory::QuickVideoRendererFactory()
    : m_canRender(openGlWorks())
    , m_registry(std::make_shared<QuickVideoRendererRegistry>()) {}

QuickVideoRendererFactory::~QuickVideoRendererFactory() = default;

void *QuickVideoRendererFactory::createRenderer() {
    if (!m_canRender)
        return nullptr;
    auto slot = std::make_shared<VideoFrameSlot>();
    auto *renderer = new QuickVideoRenderer(slot, m_registry);
    m_registry->add(renderer->windowId(), slot);
    return renderer->windowId();
}

std::shared_ptr<VideoSink> QuickVideoRendererFactory::sinkOf(void *windowId) {
    return windowId ? m_registry->find(windowId) : nullptr;
}

} // namespace vorlane
