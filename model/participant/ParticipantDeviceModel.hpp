#pragma once

#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include <vorlane/ParticipantDevice.hpp>

// Library-thread model of one conference device: re-emits the device's callbacks and answers what its object
// asks of it; the video item attaches its renderer to the device through it.
class ParticipantDeviceModel : public ::Listener<vorlane::ParticipantDevice, vorlane::ParticipantDeviceListener>,
                               public vorlane::ParticipantDeviceListener,
                               public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantDeviceModel)
public:
    // The model is registered as the device's listener.
    [[nodiscard]] static std::shared_ptr<ParticipantDeviceModel>
    create(const std::shared_ptr<vorlane::ParticipantDevice> &device);
    explicit ParticipantDeviceModel(const std::shared_ptr<vorlane::ParticipantDevice> &device);
    ~ParticipantDeviceModel() override;

    [[nodiscard]] int getSecurityLevel() const;
    [[nodiscard]] qint64 getTimeOfJoining() const;
    // In the conference, its video available and offered as send-only or send-and-receive.
    [[nodiscard]] bool isVideoEnabled() const;

    void onIsSpeakingChanged(const std::shared_ptr<vorlane::ParticipantDevice> &device, bool speaking) override;
    void onIsMutedChanged(const std::shared_ptr<vorlane::ParticipantDevice> &device, bool muted) override;
    void onStateChanged(const std::shared_ptr<vorlane::ParticipantDevice> &device,
                        vorlane::ParticipantDevice::State state) override;
    void onStreamCapabilityChanged(const std::shared_ptr<vorlane::ParticipantDevice> &device,
                                   vorlane::MediaDirection direction, vorlane::StreamType streamType) override;
    void onStreamAvailabilityChanged(const std::shared_ptr<vorlane::ParticipantDevice> &device, bool available,
                                     vorlane::StreamType streamType) override;

signals:
    void isSpeakingChanged(bool speaking);
    void isMutedChanged(bool muted);
    void stateChanged(VorlaneEnums::ParticipantDeviceState state);
    void streamCapabilityChanged(vorlane::StreamType streamType);
    void streamAvailabilityChanged(vorlane::StreamType streamType);
};
