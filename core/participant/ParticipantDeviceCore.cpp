#include "core/participant/ParticipantDeviceCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/participant/ParticipantDeviceModel.hpp"
#include <vorlane/Address.hpp>

QSharedPointer<ParticipantDeviceCore>
ParticipantDeviceCore::create(const std::shared_ptr<vorlane::ParticipantDevice> &device, QObject *parent) {
    QSharedPointer<ParticipantDeviceCore> core(new ParticipantDeviceCore(device, parent), &QObject::deleteLater);
    core->setSelf(core);
    if (QCoreApplication *app = QCoreApplication::instance(); app && !parent)
        core->moveToThread(app->thread());
    return core;
}

ParticipantDeviceCore::ParticipantDeviceCore(const std::shared_ptr<vorlane::ParticipantDevice> &device, QObject *parent)
    : QObject(parent) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(nameOfClass());
    if (!device)
        return;
    m_model = ParticipantDeviceModel::create(device);
    if (const auto address = device->getAddress())
        m_address = Utils::fromCoreString(address->asStringUriOnly());
}

void ParticipantDeviceCore::setSelf(const QSharedPointer<ParticipantDeviceCore> &self) {
    if (m_model)
        m_modelConnection = SafeConnection<ParticipantDeviceCore, ParticipantDeviceModel>::create(self, m_model);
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
