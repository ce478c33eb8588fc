#pragma once

#include <memory>
#include <string>

#include "vorlane/Enums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class AudioDevice;
class Core;

// Callbacks of the core; every one is delivered from inside Core::iterate().
class CoreListener : public Listener {
public:
    virtual void onGlobalStateChanged(const std::shared_ptr<Core> &, GlobalState, const std::string &) {}
    virtual void onConfiguringStatus(const std::shared_ptr<Core> &, ConfiguringState, const std::string &) {}
    // Sound devices and the echo canceller.
    virtual void onAudioDevicesListUpdated(const std::shared_ptr<Core> &) {}
    virtual void onAudioDeviceChanged(const std::shared_ptr<Core> &, const std::shared_ptr<AudioDevice> &) {}
    virtual void onEcCalibrationResult(const std::shared_ptr<Core> &, EcCalibratorStatus, int) {}
};

} // namespace vorlane
