/*
 * Answers questions about one conference device from a private state block that the device owns.
 * Only the video window and the listeners are changed here; the other getters read fields that are
 * reached for writing through ParticipantDevicePrivate::of. Stream availability and capability are
 * worked out from those fields on each call.
 */
#include "vorlane/ParticipantDevice.hpp"

#include "conference/ParticipantDevicePrivate.hpp"
#include "media/VideoEngine.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Participant.hpp"
#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

ParticipantDevice::ParticipantDevice(std::shared_ptr<const Address> address, std::string name)
    : d(std::make_unique<ParticipantDevicePrivate>()) {
    d->address = std::move(address);
    d->name = std::move(name);
}

// Defined where ParticipantDevicePrivate is complete, which deleting it requires.
ParticipantDevice::~ParticipantDevice() = default;

std::shared_ptr<const Address> ParticipantDevice::getAddress() const {
    return d->address;
}
std::string ParticipantDevice::getName() const {
    return d->name;
}
// The link is weak: null when no participant was set or it has been destroyed.
std::shared_ptr<Participant> ParticipantDevice::getParticipant() const {
    return d->participant.lock();
}
bool ParticipantDevice::getIsMuted() const {
    return d->muted;
}
bool ParticipantDevice::getIsSpeaking() const {
    return d->speaking;
}
ParticipantDevice::State ParticipantDevice::getState() const {
    return d->state;
}
int ParticipantDevice::getSecurityLevel() const {
    return d->securityLevel;
}
time_t ParticipantDevice::getTimeOfJoining() const {
    return d->joinedAt;
}
bool ParticipantDevice::isInConference() const {
    return d->inConference;
}
bool ParticipantDevice::screenSharingEnabled() const {
    return d->sharing;
}
// Audio counts as available whenever the device is in the conference, muted or not. Stream types
// other than audio and video give false.
bool ParticipantDevice::getStreamAvailability(StreamType type) const {
    return type == StreamType::Audio ? d->inConference : type == StreamType::Video && d->videoAvailable;
}
// A muted device in the conference still reports SendRecv for audio, since only inConference
// decides.
MediaDirection ParticipantDevice::getStreamCapability(StreamType type) const {
    if (type == StreamType::Audio)
        return d->inConference ? MediaDirection::SendRecv : MediaDirection::Inactive;
    return type == StreamType::Video ? d->videoCapability : MediaDirection::Inactive;
}

void *ParticipantDevice::createNativeVideoWindowId() const {
    return VideoEngine::createRenderer();
}
// The sink is looked up at once, so window and sink change together.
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
