#pragma once

#include <memory>
#include <string>

#include "vorlane/Listener.hpp"

namespace vorlane {

class Address;
class ParticipantDevice;
class ParticipantDevicePrivate;

// Callbacks of one conference device, delivered from inside Core::iterate().
class ParticipantDeviceListener : public Listener {};

// One device (endpoint) of a conference participant.
class ParticipantDevice : public std::enable_shared_from_this<ParticipantDevice> {
public:
    ParticipantDevice(std::shared_ptr<const Address> address, std::string name);
    ~ParticipantDevice();
    ParticipantDevice(const ParticipantDevice &) = delete;
    ParticipantDevice &operator=(const ParticipantDevice &) = delete;

    [[nodiscard]] std::shared_ptr<const Address> getAddress() const;
    [[nodiscard]] std::string getName() const;

    // A renderer for the device's video, or null when none can be made; the video draws into the renderer
    // set last, null detaches.
    void *createNativeVideoWindowId() const;
    void setNativeVideoWindowId(void *windowId);
    [[nodiscard]] void *getNativeVideoWindowId() const;

    void addListener(const std::shared_ptr<ParticipantDeviceListener> &listener);
    void removeListener(const std::shared_ptr<ParticipantDeviceListener> &listener);

private:
    std::unique_ptr<ParticipantDevicePrivate> d;
};

} // namespace vorlane
