/*
 * Hands one shared call history entry to QML in a wrapper that the JavaScript engine may collect.
 */
#include "core/history/CallHistoryGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/history/CallHistoryCore.hpp"
#include "framework/thread/Thread.hpp"

CallHistoryGui::CallHistoryGui(QSharedPointer<CallHistoryCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // An object can only be pushed away from its current thread, so the move happens here.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

CallHistoryGui::~CallHistoryGui() {
    checkMainThread(QStringLiteral("~CallHistoryGui"));
}

CallHistoryCore *CallHistoryGui::getCore() const {
    return m_core.get();
}
