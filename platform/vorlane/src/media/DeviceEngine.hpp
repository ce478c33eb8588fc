#pragma once

#include <QString>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "vorlane/AudioDevice.hpp"
#include <vesmira/vsm.h>

namespace vorlane {

class CorePrivate;

// The sound and video devices of one core and its echo-canceller calibration, over the core's
// media factory. Devices keep their object while they stay present.
class DeviceEngine {
public:
    explicit DeviceEngine(CorePrivate &core);
    DeviceEngine(const DeviceEngine &) = delete;
    DeviceEngine &operator=(const DeviceEngine &) = delete;

    [[nodiscard]] VsmFactory *vsmFactory() const { return m_vsmFactory.get(); }
    // Inside iterate(): queued media notifications, then hot-plug and card list changes.
    void watch();

    std::list<std::shared_ptr<AudioDevice>> audioDevices();
    std::shared_ptr<AudioDevice> input();
    std::shared_ptr<AudioDevice> output();
    std::shared_ptr<AudioDevice> defaultInput();
    std::shared_ptr<AudioDevice> defaultOutput();
    void setInput(const std::shared_ptr<AudioDevice> &device);
    void setOutput(const std::shared_ptr<AudioDevice> &device);
    void setDefaultInput(const std::shared_ptr<AudioDevice> &device);
    void setDefaultOutput(const std::shared_ptr<AudioDevice> &device);
    void reloadSoundDevices();

    void reloadVideoDevices();
    std::list<std::string> videoDevices();
    std::string videoDevice();
    // The system camera's description a video device name stands for; empty for the test pattern.
    [[nodiscard]] static QString cameraDescription(const std::string &device);
    int setVideoDevice(const std::string &name);

    int startEchoCancellerCalibration();
    void stop() { m_ecCalibrationRunning = false; }

private:
    VsmSndCardManager *cards() const;
    void refreshAudioDevices();
    void ensureAudioDevices();
    std::shared_ptr<AudioDevice> listed(const std::string &id, AudioDevice::Capabilities capability) const;
    bool isListed(const std::shared_ptr<AudioDevice> &device, AudioDevice::Capabilities capability) const;
    std::shared_ptr<AudioDevice> stored(const char *key, AudioDevice::Capabilities capability);
    // The listed device the system has as its default for the capability; null when none is known.
    std::shared_ptr<AudioDevice> systemDefault(AudioDevice::Capabilities capability) const;
    std::shared_ptr<AudioDevice> inUse(const std::shared_ptr<AudioDevice> &chosen, const char *key,
                                       AudioDevice::Capabilities capability);
    void announceChange(const std::shared_ptr<AudioDevice> &device);
    // The calls' sound moves to the devices now in use; `byTheSystem`: a device came or went, or the system's default
    // changed, and each call that moved says so.
    void followedByCalls(bool byTheSystem);

    CorePrivate &m_core;
    std::unique_ptr<VsmFactory, void (*)(VsmFactory *)> m_vsmFactory{vsm_factory_new(), &vsm_factory_destroy};
    std::vector<std::shared_ptr<AudioDevice>> m_audioDevices;
    bool m_audioDevicesListed = false;
    unsigned int m_audioDevicesRevision = 0, m_audioDevicesAnnounced = 0;
    std::shared_ptr<AudioDevice> m_input, m_output;
    std::list<std::string> m_videoDevices;
    bool m_videoDevicesListed = false;
    std::string m_videoDevice;
    bool m_ecCalibrationRunning = false;
};

} // namespace vorlane
