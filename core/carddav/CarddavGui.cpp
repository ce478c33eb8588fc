#include "core/carddav/CarddavGui.hpp"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QQmlEngine>
#include <QThread>
#include <atomic>

#include "core/carddav/CarddavCore.hpp"
#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"

CarddavGui::CarddavGui(QObject *parent)
    : QObject(parent) {
    checkMainThread(QStringLiteral("CarddavGui"));
    auto createCore = [this]() {
        checkLibraryThread(QStringLiteral("CarddavGui::createCore"));
        m_core = CarddavCore::create(nullptr);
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
        // Wakes the waiting loop.
        if (auto *dispatcher = QAbstractEventDispatcher::instance(waiting))
            dispatcher->wakeUp();
    });
    while (!done->load())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

CarddavGui::CarddavGui(QSharedPointer<CarddavCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

CarddavGui::~CarddavGui() {
    checkMainThread(QStringLiteral("~CarddavGui"));
    m_core.reset();
}
