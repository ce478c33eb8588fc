#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "vorlane/Enums.hpp"

struct VsmFactory;

namespace vorlane {

class AudioDevice;
class Config;
class CoreListener;
class CorePrivate;

// The library core. Requests return at once; their outcomes are delivered by later iterate() calls.
class Core : public std::enable_shared_from_this<Core> {
public:
    Core(const std::string &configPath, const std::string &factoryConfigPath);
    ~Core();
    Core(const Core &) = delete;
    Core &operator=(const Core &) = delete;

    void addListener(const std::shared_ptr<CoreListener> &listener);
    void removeListener(const std::shared_ptr<CoreListener> &listener);

    // Lifecycle.
    int start();
    void stop();
    void iterate();
    GlobalState getGlobalState() const;

    std::shared_ptr<Config> getConfig() const;

    // Settings the start sequence applies.
    void usePreviewWindow(bool yes);
    void enableVideoPreview(bool enable);
    bool videoPreviewEnabled() const;
    void setUserAgent(const std::string &name, const std::string &version);
    std::string getUserAgent() const;
    void setLogCollectionUploadServerUrl(const std::string &url);
    std::string getZrtpSecretsFile() const;
    void setZrtpSecretsFile(const std::string &path);
    std::string getUserCertificatesPath() const;
    void setUserCertificatesPath(const std::string &path);
    std::string getRootCa() const;
    void setRootCa(const std::string &path);
    void enableFriendListSubscription(bool enable);
    bool isFriendListSubscriptionEnabled() const;
    void setVideoCodecPriorityPolicy(CodecPriorityPolicy policy);
    CodecPriorityPolicy getVideoCodecPriorityPolicy() const;
    void setChatMessageFilesDirectories(const std::list<std::string> &dirs);
    std::list<std::string> getChatMessageFilesDirectories() const;
    void enableChatMessageFilesDeletion(bool enable);
    bool chatMessageFilesDeletionEnabled() const;
    void startHidDevicesDetection();
    void stopHidDevicesDetection();

    // --- Sound and video devices, echo canceller --------------------------------------------------------------
    std::list<std::shared_ptr<AudioDevice>> getExtendedAudioDevices();
    std::shared_ptr<AudioDevice> getInputAudioDevice();
    std::shared_ptr<AudioDevice> getOutputAudioDevice();
    std::shared_ptr<AudioDevice> getDefaultInputAudioDevice();
    std::shared_ptr<AudioDevice> getDefaultOutputAudioDevice();
    void setInputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void setDefaultInputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void setDefaultOutputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void reloadSoundDevices();
    void reloadVideoDevices();
    std::list<std::string> getVideoDevicesList();
    std::string getVideoDevice();
    int setVideoDevice(const std::string &name);
    bool videoEnabled() const;
    bool videoCaptureEnabled() const;
    bool videoDisplayEnabled() const;
    void enableVideoCapture(bool enable);
    void enableVideoDisplay(bool enable);
    bool echoCancellationEnabled() const;
    void enableEchoCancellation(bool enable);
    bool noiseSuppressionEnabled() const;
    void enableNoiseSuppression(bool enable);
    // 0 when started, -1 while a calibration runs; the result comes later through onEcCalibrationResult.
    int startEchoCancellerCalibration();
    // Handle for vorlane_core_get_vsm_factory(); the core owns one media factory.
    void *cPtr();
    VsmFactory *getVsmFactory() const;

    // Engine side: queues an event for the next iterate() of this core. Usable from any thread.
    void post(std::function<void()> event);
    // True while iterate() is dispatching on the calling thread.
    bool isDispatching() const;

private:
    template <class F> void notifyListeners(F &&f);
    void setGlobalState(GlobalState state, const std::string &message);
    std::unique_ptr<CorePrivate> d;
};

} // namespace vorlane
