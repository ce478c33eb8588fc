#include "model/participant/ParticipantDeviceModel.hpp"

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"

std::shared_ptr<ParticipantDeviceModel>
ParticipantDeviceModel::create(const std::shared_ptr<vorlane::ParticipantDevice> &device) {
    auto model = Utils::makeQObject_ptr<ParticipantDeviceModel>(device);
    model->setSelf(model);
    return model;
}

ParticipantDeviceModel::ParticipantDeviceModel(const std::shared_ptr<vorlane::ParticipantDevice> &device) {
    checkLibraryThread(nameOfClass());
    setLibraryObject(device);
}

ParticipantDeviceModel::~ParticipantDeviceModel() {
    checkLibraryThread(QStringLiteral("~") + nameOfClass());
}
