#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "vorlane/CallEnums.hpp"
#include "vorlane/ConferenceEnums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Address;
class Participant;
class ParticipantDevice;
class ParticipantDevicePrivate;

// Callbacks of one conference device, delivered from inside Core::iterate() after the device's getters
// changed.
class ParticipantDeviceListener : public Listener {
public:
    virtual void onIsSpeakingChanged(const std::shared_ptr<ParticipantDevice> &, bool) {}
    virtual void onIsMutedChanged(const std::shared_ptr<ParticipantDevice> &, bool) {}
    virtual void onScreenSharingChanged(const std::shared_ptr<ParticipantDevice> &, bool) {}
    virtual void onStateChanged(const std::shared_ptr<ParticipantDevice> &, ParticipantDeviceState) {}
    virtual void onStreamCapabilityChanged(const std::shared_ptr<ParticipantDevice> &, MediaDirection, StreamType) {}
    virtual void onThumbnailStreamCapabilityChanged(const std::shared_ptr<ParticipantDevice> &, MediaDirection) {}
    virtual void onStreamAvailabilityChanged(const std::shared_ptr<ParticipantDevice> &, bool, StreamType) {}
    virtual void onThumbnailStreamAvailabilityChanged(const std::shared_ptr<ParticipantDevice> &, bool) {}
    virtual void onVideoDisplayErrorOccurred(const std::shared_ptr<ParticipantDevice> &, int) {}
};

// One device (endpoint) of a conference participant.
class ParticipantDevice : public std::enable_shared_from_this<ParticipantDevice> {
public:
    using State = ParticipantDeviceState;

    ParticipantDevice(std::shared_ptr<const Address> address, std::string name);
    ~ParticipantDevice();
    ParticipantDevice(const ParticipantDevice &) = delete;
    ParticipantDevice &operator=(const ParticipantDevice &) = delete;

    // The device's contact address; for this side's own device equal to the account's contact address.
    [[nodiscard]] std::shared_ptr<const Address> getAddress() const;
    [[nodiscard]] std::string getName() const;
    // Null once the device has left its participant.
    [[nodiscard]] std::shared_ptr<Participant> getParticipant() const;
    [[nodiscard]] bool getIsMuted() const;
    [[nodiscard]] bool getIsSpeaking() const;
    [[nodiscard]] State getState() const;
    // Numbered like SecurityLevel.
    [[nodiscard]] int getSecurityLevel() const;
    // Seconds since the epoch.
    [[nodiscard]] time_t getTimeOfJoining() const;
    [[nodiscard]] bool isInConference() const;
    [[nodiscard]] bool screenSharingEnabled() const;
    // Video: available while the device sends it now; capability the direction it offers.
    [[nodiscard]] bool getStreamAvailability(StreamType type) const;
    [[nodiscard]] MediaDirection getStreamCapability(StreamType type) const;

    // A renderer for the device's video, or null when none can be made; the video draws into the renderer
    // set last, null detaches.
    void *createNativeVideoWindowId() const;
    void setNativeVideoWindowId(void *windowId);
    [[nodiscard]] void *getNativeVideoWindowId() const;

    void addListener(const std::shared_ptr<ParticipantDeviceListener> &listener);
    void removeListener(const std::shared_ptr<ParticipantDeviceListener> &listener);

private:
    friend class ParticipantDevicePrivate;
    std::unique_ptr<ParticipantDevicePrivate> d;
};

} // namespace vorlane
