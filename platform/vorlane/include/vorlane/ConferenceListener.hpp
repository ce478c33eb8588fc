/*
 * Lets an application follow a conference by overriding the events it cares about; the empty
 * default bodies make the rest no-ops. Each callback receives the conference first, so one
 * listener object can serve several conferences. Some events carry the new value as an argument,
 * while others only say that something changed and leave the listener to read it from the
 * conference, participant or device.
 */
#pragma once

#include <memory>
#include <string>

#include "vorlane/ConferenceEnums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

// Forward declarations are enough here because the callbacks take references to shared pointers
// and never look inside. An override that uses one of these objects needs its full header.
class AudioDevice;
class Conference;
class Participant;
class ParticipantDevice;

// Callbacks of one conference, delivered from inside Core::iterate() before the core's listeners. The
// conference's lists and getters already reflect each change when its callback arrives.
class ConferenceListener : public Listener {
public:
    // The list is not passed, so an override reads it from the conference.
    virtual void onAllowedParticipantListChanged(const std::shared_ptr<Conference> &) {}
    virtual void onParticipantAdded(const std::shared_ptr<Conference> &, const std::shared_ptr<Participant> &) {}
    // The participant is const here but not in onParticipantAdded. An override that misses such a
    // const declares a new function and is never called; the override keyword turns that into a
    // compile error.
    virtual void onParticipantRemoved(const std::shared_ptr<Conference> &, const std::shared_ptr<const Participant> &) {
    }
    virtual void onParticipantDeviceAdded(const std::shared_ptr<Conference> &,
                                          const std::shared_ptr<ParticipantDevice> &) {}
    // The device has already left the list; its screenSharingEnabled() still tells whether it shared.
    virtual void onParticipantDeviceRemoved(const std::shared_ptr<Conference> &,
                                            const std::shared_ptr<const ParticipantDevice> &) {}
    virtual void onParticipantDeviceJoiningRequest(const std::shared_ptr<Conference> &,
                                                   const std::shared_ptr<ParticipantDevice> &) {}
    // The new role is not an argument; it has to be read from the participant.
    virtual void onParticipantRoleChanged(const std::shared_ptr<Conference> &, const std::shared_ptr<Participant> &) {}
    virtual void onParticipantAdminStatusChanged(const std::shared_ptr<Conference> &,
                                                 const std::shared_ptr<const Participant> &) {}
    // The new state comes as the last argument, unlike the role and admin callbacks, which pass
    // only the participant.
    virtual void onParticipantDeviceStateChanged(const std::shared_ptr<Conference> &,
                                                 const std::shared_ptr<const ParticipantDevice> &,
                                                 ParticipantDeviceState) {}
    virtual void onParticipantDeviceScreenSharingChanged(const std::shared_ptr<Conference> &,
                                                         const std::shared_ptr<const ParticipantDevice> &, bool) {}
    // Neither this callback nor the capability one below says which media changed, so a listener
    // compares all those it shows.
    virtual void onParticipantDeviceMediaAvailabilityChanged(const std::shared_ptr<Conference> &,
                                                             const std::shared_ptr<const ParticipantDevice> &) {}
    virtual void onParticipantDeviceMediaCapabilityChanged(const std::shared_ptr<Conference> &,
                                                           const std::shared_ptr<const ParticipantDevice> &) {}
    // Carries no operation and no reason; a listener that needs to tell which request failed has
    // to remember what it asked for.
    virtual void onOperationFailed(const std::shared_ptr<Conference> &) {}
    virtual void onStateChanged(const std::shared_ptr<Conference> &, ConferenceState) {}
    virtual void onAvailableMediaChanged(const std::shared_ptr<Conference> &) {}
    virtual void onSubjectChanged(const std::shared_ptr<Conference> &, const std::string &) {}
    virtual void onParticipantDeviceIsSpeakingChanged(const std::shared_ptr<Conference> &,
                                                      const std::shared_ptr<const ParticipantDevice> &, bool) {}
    virtual void onParticipantDeviceIsMuted(const std::shared_ptr<Conference> &,
                                            const std::shared_ptr<const ParticipantDevice> &, bool) {}
    virtual void onAudioDeviceChanged(const std::shared_ptr<Conference> &, const std::shared_ptr<const AudioDevice> &) {
    }
    // The device may be null: nobody speaks.
    virtual void onActiveSpeakerParticipantDevice(const std::shared_ptr<Conference> &,
                                                  const std::shared_ptr<const ParticipantDevice> &) {}
    // Gives no list of differences, so a listener that mirrors the conference rebuilds its copy
    // from the getters.
    virtual void onFullStateReceived(const std::shared_ptr<Conference> &) {}
};

} // namespace vorlane
