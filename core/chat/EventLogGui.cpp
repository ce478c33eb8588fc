/*
 * Wraps a shared event for QML, which owns the wrapper while the wrapper holds a share of the
 * event.
 */
#include "core/chat/EventLogGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/chat/EventLogCore.hpp"
#include "framework/thread/Thread.hpp"

EventLogGui::EventLogGui(QSharedPointer<EventLogCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // moveToThread has to be called from the thread the object currently lives in.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

EventLogGui::~EventLogGui() {
    checkMainThread(QStringLiteral("~EventLogGui"));
}

EventLogCore *EventLogGui::getCore() const {
    return m_core.get();
}
