/*
 * Wraps a shared CallCore in a small object that QML can own, and hands out further wrappers of
 * the same call whose lifetime follows a given parent.
 */
#include "core/call/CallGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickWindow>

#include "core/call/CallCore.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"

CallGui::CallGui(QSharedPointer<CallCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // A handle built on the library thread moves to the application's thread, where the destructor
    // expects to run.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

CallGui::~CallGui() {
    checkMainThread(QStringLiteral("~CallGui"));
}

CallCore *CallGui::getCore() const {
    return m_core.get();
}

CallGui *CallGui::newHandle(QObject *owner) const {
    auto *handle = new CallGui(m_core);
    handle->setParent(owner);
    // The constructor left the handle to the JavaScript collector; from here its parent decides
    // when it goes.
    QQmlEngine::setObjectOwnership(handle, QQmlEngine::CppOwnership);
    return handle;
}

void CallGui::release() {
    deleteLater();
}

void CallGui::openCallsWindow(const QSharedPointer<CallCore> &call) {
    auto *handle = new CallGui(call);
    QQuickWindow *window = Utils::getOrCreateCallsWindow(handle);
    if (!window) {
        delete handle;
        return;
    }
    Utils::showCallsWindow(window);
}
