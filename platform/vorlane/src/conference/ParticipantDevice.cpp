#include "vorlane/ParticipantDevice.hpp"

#include "core/ListenerSet.hpp"
#include "media/VideoEngine.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

class ParticipantDevicePrivate {
public:
    std::shared_ptr<const Address> address;
    std::string name;
    void *videoWindow = nullptr;
    std::shared_ptr<VideoSink> videoSink;
    ListenerSet<ParticipantDeviceListener> listeners;
};

ParticipantDevice::ParticipantDevice(std::shared_ptr<const Address> address, std::string name)
    : d(std::make_unique<ParticipantDevicePrivate>()) {
    d->address = std::move(address);
    d->name = std::move(name);
}

ParticipantDevice::~ParticipantDevice() = default;

std::shared_ptr<const Address> ParticipantDevice::getAddress() const {
    return d->address;
}
std::string ParticipantDevice::getName() const {
    return d->name;
}

void *ParticipantDevice::createNativeVideoWindowId() const {
    return VideoEngine::createRenderer();
}
void ParticipantDevice::setNativeVideoWindowId(void *windowId) {
    d->videoWindow = windowId;
    d->videoSink = VideoEngine::sinkOf(windowId);
}
void *ParticipantDevice::getNativeVideoWindowId() const {
    return d->videoWindow;
}

void ParticipantDevice::addListener(const std::shared_ptr<ParticipantDeviceListener> &listener) {
    d->listeners.add(listener);
}
void ParticipantDevice::removeListener(const std::shared_ptr<ParticipantDeviceListener> &listener) {
    d->listeners.remove(listener);
}

} // namespace vorlane
