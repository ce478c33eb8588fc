#include "core/ldap/LdapGui.hpp"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QQmlEngine>
#include <QThread>
#include <atomic>

#include "core/ldap/LdapCore.hpp"
#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"

LdapGui::LdapGui(QObject *parent)
    : QObject(parent) {
    checkMainThread(QStringLiteral("LdapGui"));
    auto createCore = [this]() {
        checkLibraryThread(QStringLiteral("LdapGui::createCore"));
        m_core = LdapCore::create(nullptr);
    };
    auto coreModel = CoreModel::getInstance();
    if (!coreModel || coreModel->thread() == QThread::currentThread()) {
        createCore();
        return;
    }
    // The core is made on the library thread; this thread keeps serving its events meanwhile.
    auto done = std::make_shared<std::atomic_bool>(false);
    QThread *waiting = QThread::currentThread();
    QMetaObject::invokeMethod(coreModel.get(), [createCore, done, waiting]() {
        createCore();
        done->store(true);
        if (auto *dispatcher = QAbstractEventDispatcher::instance(waiting))
            dispatcher->wakeUp();
    });
    while (!done->load())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

LdapGui::LdapGui(QSharedPointer<LdapCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

LdapGui::~LdapGui() {
    checkMainThread(QStringLiteral("~LdapGui"));
    m_core.reset();
}
