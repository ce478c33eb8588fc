/*
 * Builds the QML handle on a message content: the JavaScript engine owns the handle, and the
 * handle shares ownership of the content.
 */
#include "core/chat/ChatMessageContentGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/chat/ChatMessageContentCore.hpp"
#include "framework/thread/Thread.hpp"

ChatMessageContentGui::ChatMessageContentGui(QSharedPointer<ChatMessageContentCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // A handle made on the library thread must be pushed to the application's thread, where its
    // destructor expects to run.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

ChatMessageContentGui::~ChatMessageContentGui() {
    checkMainThread(QStringLiteral("~ChatMessageContentGui"));
}

ChatMessageContentCore *ChatMessageContentGui::getCore() const {
    return m_core.get();
}
