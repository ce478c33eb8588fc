/*
 * Holds the state behind ParticipantDevice, with defaults for a device that is still joining.
 */
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "core/ListenerSet.hpp"
#include "vorlane/ParticipantDevice.hpp"

namespace vorlane {

class Address;
class Participant;
class VideoSink;

class ParticipantDevicePrivate {
public:
    // The way for other conference code to reach the state; the reference lasts as long as the
    // device.
    static ParticipantDevicePrivate &of(ParticipantDevice &device) { return *device.d; }

    std::shared_ptr<const Address> address;
    std::string name;
    // Weak, so that a device does not keep its participant alive.
    std::weak_ptr<Participant> participant;
    ParticipantDeviceState state = ParticipantDeviceState::Joining;
    bool muted = false, speaking = false, sharing = false, inConference = false;
    bool videoAvailable = false;
    MediaDirection videoCapability = MediaDirection::Inactive;
    int securityLevel = 0;
    time_t joinedAt = 0;
    void *videoWindow = nullptr;
    std::shared_ptr<VideoSink> videoSink;
    ListenerSet<ParticipantDeviceListener> listeners;
};

} // namespace vorlane
