/*
 * Wraps a shared account core in a handle that the QML engine owns and may collect; the destructor
 * checks that this happens on the main thread.
 */
#include "core/account/AccountGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/account/AccountCore.hpp"
#include "framework/thread/Thread.hpp"

AccountGui::AccountGui(QSharedPointer<AccountCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // Without this move a handle made on the library thread would keep its affinity there.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

AccountGui::~AccountGui() {
    checkMainThread(QStringLiteral("~AccountGui"));
}

AccountCore *AccountGui::getCore() const {
    return m_core.get();
}
