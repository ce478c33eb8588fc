/*
 * Wraps a shared device core in an object that the QML engine owns, so a handle can be collected
 * while the core lives on.
 */
#include "core/account/AccountDeviceGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/account/AccountDeviceCore.hpp"
#include "framework/thread/Thread.hpp"

AccountDeviceGui::AccountDeviceGui(QSharedPointer<AccountDeviceCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // Only a handle made on the library thread needs the move.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

AccountDeviceGui::~AccountDeviceGui() = default;

AccountDeviceCore *AccountDeviceGui::getCore() const {
    return m_core.get();
}
