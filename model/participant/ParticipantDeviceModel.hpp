#pragma once

#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include <vorlane/ParticipantDevice.hpp>

// Library-thread model of one conference device; the video item attaches its renderer to the device through it.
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
};
