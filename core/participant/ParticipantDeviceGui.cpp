/*
 * Hands a shared device object to QML, with the handle's lifetime left to the JavaScript engine.
 */
#include "core/participant/ParticipantDeviceGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/participant/ParticipantDeviceCore.hpp"
#include "framework/thread/Thread.hpp"

ParticipantDeviceGui::ParticipantDeviceGui(QSharedPointer<ParticipantDeviceCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // moveToThread has to be called from the thread that owns the object, so the move happens
    // here.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

ParticipantDeviceGui::~ParticipantDeviceGui() = default;

ParticipantDeviceCore *ParticipantDeviceGui::getCore() const {
    return m_core.get();
}
