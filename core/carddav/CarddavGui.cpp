/*
 * Gives QML a handle on a shared address-book core. A handle created by QML waits while the
 * library thread builds the core of a new book; one given a core shares it.
 */
#include "core/carddav/CarddavGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/carddav/CarddavCore.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/thread/WaitingCall.hpp"
#include "model/core/CoreModel.hpp"

CarddavGui::CarddavGui(QObject *parent)
    : QObject(parent) {
    checkMainThread(QStringLiteral("CarddavGui"));
    auto createCore = [this]() {
        checkLibraryThread(QStringLiteral("CarddavGui::createCore"));
        m_core = CarddavCore::create(nullptr);
    };
    // The core is made on the library thread; this thread keeps serving its events meanwhile.
    runInThreadAndWait(CoreModel::getInstance().get(), createCore);
}

CarddavGui::CarddavGui(QSharedPointer<CarddavCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // A handle made on the library thread must move, since its destructor expects the main thread.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

CarddavGui::~CarddavGui() {
    checkMainThread(QStringLiteral("~CarddavGui"));
    m_core.reset();
}
