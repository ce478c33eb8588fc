/*
 * Wraps a ChatCore for QML, whose engine owns the wrapper and frees it.
 */
#include "core/chat/ChatGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/chat/ChatCore.hpp"
#include "framework/thread/Thread.hpp"

ChatGui::ChatGui(QSharedPointer<ChatCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // Only the thread an object lives on may push it elsewhere, so the constructor does it.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

ChatGui::~ChatGui() {
    checkMainThread(QStringLiteral("~ChatGui"));
}

ChatCore *ChatGui::getCore() const {
    return m_core.get();
}
