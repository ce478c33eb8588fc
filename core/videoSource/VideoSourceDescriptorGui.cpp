/*
 * Wraps a shared VideoSourceDescriptorCore in a handle that QML owns and that should be destroyed
 * on the UI thread.
 */
#include "core/videoSource/VideoSourceDescriptorGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/videoSource/VideoSourceDescriptorCore.hpp"
#include "framework/thread/Thread.hpp"

VideoSourceDescriptorGui::VideoSourceDescriptorGui(QSharedPointer<VideoSourceDescriptorCore> core)
    : m_core(std::move(core)) {
    // Each read of a call's source makes one; QML releases it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // A QObject can be moved away only by the thread it lives in, so the handle moves itself here.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

VideoSourceDescriptorGui::~VideoSourceDescriptorGui() {
    checkMainThread(QStringLiteral("~VideoSourceDescriptorGui"));
}

VideoSourceDescriptorCore *VideoSourceDescriptorGui::getCore() const {
    return m_core.get();
}
