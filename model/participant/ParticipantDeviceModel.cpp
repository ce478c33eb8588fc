/*
 * Carries one conference device on the library thread: its callbacks go out again as Qt signals,
 * and its getters ask the device at the moment of the call, so no value is cached here. Models
 * come from create(), which gives the new object its own shared pointer once construction is over.
 * Without a device the getters answer 0 or false.
 */
#include "model/participant/ParticipantDeviceModel.hpp"

#include <QDebug>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include <vorlane/Address.hpp>

namespace {

// A missing device or address gives an empty string, so the log lines below need no null check of
// their own.
QString uriOf(const std::shared_ptr<vorlane::ParticipantDevice> &device) {
    const auto address = device ? device->getAddress() : nullptr;
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

} // namespace

std::shared_ptr<ParticipantDeviceModel>
ParticipantDeviceModel::create(const std::shared_ptr<vorlane::ParticipantDevice> &device) {
    auto model = Utils::makeQObject_ptr<ParticipantDeviceModel>(device);
    // The constructor cannot do this, since no shared pointer owns the object until it has
    // returned.
    model->setSelf(model);
    return model;
}

ParticipantDeviceModel::ParticipantDeviceModel(const std::shared_ptr<vorlane::ParticipantDevice> &device) {
    setLibraryObject(device);
    checkLibraryThread(QStringLiteral("ParticipantDeviceModel"));
}

ParticipantDeviceModel::~ParticipantDeviceModel() = default;

int ParticipantDeviceModel::getSecurityLevel() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto device = getLibraryObject();
    return device ? device->getSecurityLevel() : 0;
}

qint64 ParticipantDeviceModel::getTimeOfJoining() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto device = getLibraryObject();
    return device ? qint64(device->getTimeOfJoining()) : 0;
}

bool ParticipantDeviceModel::isVideoEnabled() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto device = getLibraryObject();
    // The null test has to come first, as the other two call into the device.
    if (!device || !device->isInConference() || !device->getStreamAvailability(vorlane::StreamType::Video))
        return false;
    const auto capability = device->getStreamCapability(vorlane::StreamType::Video);
    // The direction is the device's own: it must be able to send, with or without receiving. Any
    // other direction reads as no video.
    return capability == vorlane::MediaDirection::SendRecv || capability == vorlane::MediaDirection::SendOnly;
}

void ParticipantDeviceModel::onIsSpeakingChanged(const std::shared_ptr<vorlane::ParticipantDevice> &, bool speaking) {
    emit isSpeakingChanged(speaking);
}

void ParticipantDeviceModel::onIsMutedChanged(const std::shared_ptr<vorlane::ParticipantDevice> &, bool muted) {
    emit isMutedChanged(muted);
}

void ParticipantDeviceModel::onStateChanged(const std::shared_ptr<vorlane::ParticipantDevice> &device,
                                            vorlane::ParticipantDevice::State state) {
    qDebug().noquote() << logFormat().arg(Q_FUNC_INFO) << uriOf(device) << int(state);
    // The state crosses over by its number, so both enums must keep the same values in step.
    emit stateChanged(VorlaneEnums::ParticipantDeviceState(int(state)));
}

void ParticipantDeviceModel::onStreamCapabilityChanged(const std::shared_ptr<vorlane::ParticipantDevice> &device,
                                                       vorlane::MediaDirection direction,
                                                       vorlane::StreamType streamType) {
    qDebug().noquote() << logFormat().arg(Q_FUNC_INFO) << uriOf(device) << int(direction) << int(streamType);
    // Only the stream type is handed on. The new direction goes to the log, and a receiver that
    // needs the result asks again, for example through isVideoEnabled().
    emit streamCapabilityChanged(streamType);
}

void ParticipantDeviceModel::onStreamAvailabilityChanged(const std::shared_ptr<vorlane::ParticipantDevice> &device,
                                                         bool available, vorlane::StreamType streamType) {
    qDebug().noquote() << logFormat().arg(Q_FUNC_INFO) << uriOf(device) << available << int(streamType);
    emit streamAvailabilityChanged(streamType);
}
