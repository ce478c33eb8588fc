#pragma once

#include <list>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceListener.hpp>
#include <vorlane/ParticipantDevice.hpp>

namespace vorlane {
class Address;
class Call;
class Participant;
} // namespace vorlane

// Library-thread model of one live conference: re-emits its callbacks as signals, keeps the call's layout in
// step with screen sharing and carries out the changes of participants and of the local screen sharing.
class ConferenceModel : public ::Listener<vorlane::Conference, vorlane::ConferenceListener>,
                        public vorlane::ConferenceListener,
                        public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ConferenceModel)
public:
    // The model is registered as the conference's listener.
    [[nodiscard]] static std::shared_ptr<ConferenceModel>
    create(const std::shared_ptr<vorlane::Conference> &conference);
    explicit ConferenceModel(const std::shared_ptr<vorlane::Conference> &conference);
    ~ConferenceModel() override;

    void addParticipant(const std::shared_ptr<vorlane::Address> &address);
    // Removes the participants at that address whose devices are all still being called (the invitation is
    // cancelled, by this core or by the conference's server); a participant who has joined stays. Returns how
    // many were removed.
    int withdrawInvitation(const std::shared_ptr<const vorlane::Address> &address);
    // Removes every participant whose address is that one (URI form, compared byte for byte).
    void removeParticipant(const std::shared_ptr<vorlane::Address> &address);
    void setParticipantAdminStatus(const std::shared_ptr<vorlane::Participant> &participant, bool status);
    [[nodiscard]] int getParticipantDeviceCount();
    // On when nobody shares, off when this side shares; nothing while another device shares.
    void toggleScreenSharing();
    [[nodiscard]] bool isLocalScreenSharing() const;
    [[nodiscard]] bool isScreenSharingEnabled() const;
    // Whether this core hosts the conference (calls merged here): it takes part through no call of its own.
    [[nodiscard]] bool isHostedHere() const;
    // Ends every call of the conference.
    void terminate();

    void onParticipantAdded(const std::shared_ptr<vorlane::Conference> &conference,
                            const std::shared_ptr<vorlane::Participant> &participant) override;
    void onParticipantRemoved(const std::shared_ptr<vorlane::Conference> &conference,
                              const std::shared_ptr<const vorlane::Participant> &participant) override;
    void onParticipantDeviceAdded(const std::shared_ptr<vorlane::Conference> &conference,
                                  const std::shared_ptr<vorlane::ParticipantDevice> &device) override;
    void onParticipantDeviceRemoved(const std::shared_ptr<vorlane::Conference> &conference,
                                    const std::shared_ptr<const vorlane::ParticipantDevice> &device) override;
    void onParticipantAdminStatusChanged(const std::shared_ptr<vorlane::Conference> &conference,
                                         const std::shared_ptr<const vorlane::Participant> &participant) override;
    void onParticipantDeviceStateChanged(const std::shared_ptr<vorlane::Conference> &conference,
                                         const std::shared_ptr<const vorlane::ParticipantDevice> &device,
                                         vorlane::ParticipantDevice::State state) override;
    void onParticipantDeviceScreenSharingChanged(const std::shared_ptr<vorlane::Conference> &conference,
                                                 const std::shared_ptr<const vorlane::ParticipantDevice> &device,
                                                 bool enabled) override;
    void onParticipantDeviceMediaAvailabilityChanged(
        const std::shared_ptr<vorlane::Conference> &conference,
        const std::shared_ptr<const vorlane::ParticipantDevice> &device) override;
    void
    onParticipantDeviceMediaCapabilityChanged(const std::shared_ptr<vorlane::Conference> &conference,
                                              const std::shared_ptr<const vorlane::ParticipantDevice> &device) override;
    void onStateChanged(const std::shared_ptr<vorlane::Conference> &conference,
                        vorlane::Conference::State newState) override;
    void onSubjectChanged(const std::shared_ptr<vorlane::Conference> &conference, const std::string &subject) override;
    void onParticipantDeviceIsSpeakingChanged(const std::shared_ptr<vorlane::Conference> &conference,
                                              const std::shared_ptr<const vorlane::ParticipantDevice> &device,
                                              bool isSpeaking) override;
    void onParticipantDeviceIsMuted(const std::shared_ptr<vorlane::Conference> &conference,
                                    const std::shared_ptr<const vorlane::ParticipantDevice> &device,
                                    bool isMuted) override;
    void onAudioDeviceChanged(const std::shared_ptr<vorlane::Conference> &conference,
                              const std::shared_ptr<const vorlane::AudioDevice> &audioDevice) override;
    void onActiveSpeakerParticipantDevice(const std::shared_ptr<vorlane::Conference> &conference,
                                          const std::shared_ptr<const vorlane::ParticipantDevice> &device) override;

signals:
    void isLocalScreenSharingChanged(bool enabled);
    void isScreenSharingEnabledChanged(bool enabled);
    void participantDeviceCountChanged(const std::shared_ptr<vorlane::Conference> &conference, int count);
    void activeSpeakerParticipantDevice(const std::shared_ptr<vorlane::Conference> &conference,
                                        const std::shared_ptr<vorlane::ParticipantDevice> &participantDevice);
    void participantAdded(const std::shared_ptr<vorlane::Participant> &participant);
    void participantRemoved(const std::shared_ptr<const vorlane::Participant> &participant);
    void participantAdminStatusChanged(const std::shared_ptr<const vorlane::Participant> &participant);
    void participantDeviceAdded(const std::shared_ptr<vorlane::ParticipantDevice> &participantDevice);
    void participantDeviceRemoved(const std::shared_ptr<const vorlane::ParticipantDevice> &participantDevice);
    void participantDeviceStateChanged(const std::shared_ptr<vorlane::Conference> &conference,
                                       const std::shared_ptr<const vorlane::ParticipantDevice> &device,
                                       vorlane::ParticipantDevice::State state);
    void
    participantDeviceMediaCapabilityChanged(const std::shared_ptr<const vorlane::ParticipantDevice> &participantDevice);
    void participantDeviceMediaAvailabilityChanged(
        const std::shared_ptr<const vorlane::ParticipantDevice> &participantDevice);
    void participantDeviceIsSpeakingChanged(const std::shared_ptr<const vorlane::ParticipantDevice> &participantDevice,
                                            bool isSpeaking);
    void participantDeviceScreenSharingChanged(const std::shared_ptr<const vorlane::ParticipantDevice> &device,
                                               bool enabled);
    void conferenceStateChanged(const std::shared_ptr<vorlane::Conference> &conference,
                                vorlane::Conference::State newState);
    void subjectChanged(const std::string &subject);
    void participantDeviceIsMuted(const std::shared_ptr<vorlane::Conference> &conference,
                                  const std::shared_ptr<const vorlane::ParticipantDevice> &participantDevice,
                                  bool isMuted);

private:
    // Every sharing change: a grid with video becomes the active-speaker layout, and the call is updated.
    void onIsScreenSharingEnabledChanged();
    [[nodiscard]] int meDeviceCount() const;
};
