#include "vorlane/QuickVideoRendererFactory.hpp"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QTimer>

#include <mutex>

#include "QuickVideoRenderer.hpp"

namespace vorlane {

namespace {

// Qt Quick draws with OpenGL only where a context can be made: the platform's capability alone says yes on the
// offscreen platform without a display, so a context is tried, unless the application already made the context its
// windows share (a second one would cost the start tens of milliseconds with a software driver).
bool openGlWorks() {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return false;
    if (const auto *shared = QOpenGLContext::globalShareContext(); shared && shared->isValid())
        return true;
    QOpenGLContext probe;
    return probe.create();
}

} // namespace

struct QuickVideoRendererFactory::Probe {
    std::once_flag once;
    bool works = false;

    bool answer() {
        std::call_once(once, [this] { works = openGlWorks(); });
        return works;
    }
};

QuickVideoRendererFactory::QuickVideoRendererFactory()
    : m_probe(std::make_shared<Probe>())
    , m_registry(std::make_shared<QuickVideoRendererRegistry>()) {
    if (auto *application = QCoreApplication::instance())
        QTimer::singleShot(0, application, [probe = m_probe] { probe->answer(); });
}

QuickVideoRendererFactory::~QuickVideoRendererFactory() = default;

bool QuickVideoRendererFactory::canRender() {
    return m_probe->answer();
}

void *QuickVideoRendererFactory::createRenderer() {
    if (!canRender())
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
