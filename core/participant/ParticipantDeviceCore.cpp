#include "core/participant/ParticipantDeviceCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/thread/Thread.hpp"
#include "model/participant/ParticipantDeviceModel.hpp"

QSharedPointer<ParticipantDeviceCore>
ParticipantDeviceCore::create(const std::shared_ptr<vorlane::ParticipantDevice> &device, QObject *parent) {
    QSharedPointer<ParticipantDeviceCore> core(new ParticipantDeviceCore(device, parent), &QObject::deleteLater);
    if (QCoreApplication *app = QCoreApplication::instance(); app && !parent)
        core->moveToThread(app->thread());
    return core;
}

ParticipantDeviceCore::ParticipantDeviceCore(const std::shared_ptr<vorlane::ParticipantDevice> &device, QObject *parent)
    : QObject(parent) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(nameOfClass());
    if (device)
        m_model = ParticipantDeviceModel::create(device);
}

ParticipantDeviceCore::~ParticipantDeviceCore() {
    // The device holds its listener: detached on the library thread, the model can go.
    if (m_model)
        emit m_model->removeListener();
}

void ParticipantDeviceCore::setIsLocal(bool isLocal) {
    if (m_isLocal == isLocal)
        return;
    m_isLocal = isLocal;
    emit isLocalChanged();
}
