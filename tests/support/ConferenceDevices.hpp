#pragma once

#include <algorithm>
#include <cstddef>

#include <vorlane/Conference.hpp>
#include <vorlane/ParticipantDevice.hpp>

// The conference's devices that take part: an invitee's device is listed while it is called, and does not.
inline std::size_t devicesTakingPart(const vorlane::Conference &conference) {
    const auto devices = conference.getParticipantDeviceList();
    return std::size_t(
        std::count_if(devices.begin(), devices.end(), [](const auto &device) { return device->isInConference(); }));
}

// Whether the conference lists exactly `count` devices and every one takes part: nobody is still being called.
inline bool devicesSettled(const vorlane::Conference &conference, std::size_t count) {
    return conference.getParticipantDeviceList().size() == count && devicesTakingPart(conference) == count;
}
