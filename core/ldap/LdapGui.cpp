/*
 * Gives QML a handle on a directory core, either by having a blank core made on the library thread
 * or by wrapping one that C++ already holds.
 */
#include "core/ldap/LdapGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/ldap/LdapCore.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/thread/WaitingCall.hpp"
#include "model/core/CoreModel.hpp"

LdapGui::LdapGui(QObject *parent)
    : QObject(parent) {
    checkMainThread(QStringLiteral("LdapGui"));
    auto createCore = [this]() {
        checkLibraryThread(QStringLiteral("LdapGui::createCore"));
        m_core = LdapCore::create(nullptr);
    };
    // The core is made on the library thread; this thread keeps serving its events meanwhile.
    runInThreadAndWait(CoreModel::getInstance().get(), createCore);
}

LdapGui::LdapGui(QSharedPointer<LdapCore> core)
    : m_core(std::move(core)) {
    // A handle built around an existing core has no parent, so the QML engine's garbage collector
    // decides when it goes.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // Qt lets only an object's current thread push it elsewhere, so the move happens here, before
    // the UI-thread check of the destructor can apply.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

LdapGui::~LdapGui() {
    checkMainThread(QStringLiteral("~LdapGui"));
    m_core.reset();
}
