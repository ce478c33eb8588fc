/*
 * Hands a chat message to QML in a handle that the JavaScript engine owns.
 */
#include "core/chat/ChatMessageGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/chat/ChatMessageCore.hpp"
#include "framework/thread/Thread.hpp"

ChatMessageGui::ChatMessageGui(QSharedPointer<ChatMessageCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // moveToThread can only push an object out of the current thread, so a handle built on the
    // library thread moves itself.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

ChatMessageGui::~ChatMessageGui() {
    checkMainThread(QStringLiteral("~ChatMessageGui"));
}

ChatMessageCore *ChatMessageGui::getCore() const {
    return m_core.get();
}
