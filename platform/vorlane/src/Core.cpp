#include "vorlane/Core.hpp"

#include "CorePrivate.hpp"
#include "vorlane/AudioDevice.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreListener.hpp"
#include <QCameraDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <algorithm>

namespace vorlane {

namespace {
// Values kept in the configuration file, so that they survive a restart.
constexpr const char *kSipSection = "sip";
constexpr const char *kMiscSection = "misc";

// --- Sound and video devices ------------------------------------------------------------------------------------
constexpr const char *kSoundSection = "sound";
constexpr const char *kVideoSection = "video";
constexpr const char *kTestPatternCamera = "Test pattern";
constexpr int kEchoDelayMs = 40;

VsmSndCardManager *cardsOf(CorePrivate &d) {
    return vsm_factory_get_snd_card_manager(d.vsmFactory.get());
}

// Rebuilds the device list from the media library's cards; devices still present keep their object.
void refreshAudioDevices(CorePrivate &d) {
    auto *cards = cardsOf(d);
    const int count = vsm_snd_card_manager_get_card_count(cards);
    const unsigned int revision = vsm_snd_card_manager_get_revision(cards);
    const bool ringerStored = d.config->hasEntry(kSoundSection, "ringer_dev_id");
    const std::string ringer = d.config->getString(kSoundSection, "ringer_dev_id", "");
    const std::weak_ptr<Config> config = d.config;
    std::vector<std::shared_ptr<AudioDevice>> devices;
    for (int i = 0; i < count; ++i) {
        auto *card = vsm_snd_card_manager_get_card_at(cards, i);
        const std::string id = vsm_snd_card_get_id(card), driver = vsm_snd_card_get_driver(card);
        const unsigned int caps = vsm_snd_card_get_capabilities(card);
        const auto type = driver == "Virtual" ? AudioDevice::Type::Virtual
                          : caps == 3u        ? AudioDevice::Type::Headset
                          : caps == 1u        ? AudioDevice::Type::Microphone
                                              : AudioDevice::Type::Speaker;
        auto it = std::find_if(d.audioDevices.begin(), d.audioDevices.end(),
                               [&](const auto &device) { return device->getId() == id; });
        std::shared_ptr<AudioDevice> device;
        if (it != d.audioDevices.end()) {
            device = *it;
            device->update(vsm_snd_card_get_name(card), driver, caps, type);
        } else {
            device = std::make_shared<AudioDevice>(id, vsm_snd_card_get_name(card), driver, caps, type);
            device->initUseForRinging(ringerStored && id == ringer);
            device->setRingingObserver([config](const AudioDevice &changed) {
                auto c = config.lock();
                if (!c)
                    return;
                if (changed.getUseForRinging())
                    c->setString(kSoundSection, "ringer_dev_id", changed.getId());
                else if (c->getString(kSoundSection, "ringer_dev_id", "") == changed.getId() ||
                         !c->hasEntry(kSoundSection, "ringer_dev_id"))
                    c->setString(kSoundSection, "ringer_dev_id", "");
            });
        }
        devices.push_back(device);
    }
    // Until a ringer is chosen, the first playback device rings.
    if (!ringerStored)
        for (const auto &device : devices)
            if (device->hasCapability(AudioDevice::Capabilities::Play)) {
                device->initUseForRinging(true);
                break;
            }
    d.audioDevices = std::move(devices);
    d.audioDevicesRevision = revision;
    if (!d.audioDevicesListed) {
        d.audioDevicesListed = true;
        d.audioDevicesAnnounced = revision;
    }
}

void ensureAudioDevices(CorePrivate &d) {
    if (!d.audioDevicesListed || vsm_snd_card_manager_get_revision(cardsOf(d)) != d.audioDevicesRevision)
        refreshAudioDevices(d);
}

std::shared_ptr<AudioDevice> listedDevice(CorePrivate &d, const std::string &id, AudioDevice::Capabilities cap) {
    for (const auto &device : d.audioDevices)
        if (device->hasCapability(cap) && (id.empty() || device->getId() == id))
            return device;
    return nullptr;
}

bool isListed(CorePrivate &d, const std::shared_ptr<AudioDevice> &device, AudioDevice::Capabilities cap) {
    return device && device->hasCapability(cap) &&
           std::find(d.audioDevices.begin(), d.audioDevices.end(), device) != d.audioDevices.end();
}

// The stored default when it is still present, else the first device with the capability.
std::shared_ptr<AudioDevice> defaultDevice(CorePrivate &d, const char *key, AudioDevice::Capabilities cap) {
    ensureAudioDevices(d);
    const std::string id = d.config->getString(kSoundSection, key, "");
    auto device = id.empty() ? nullptr : listedDevice(d, id, cap);
    return device ? device : listedDevice(d, "", cap);
}

std::shared_ptr<AudioDevice> deviceInUse(CorePrivate &d, const std::shared_ptr<AudioDevice> &chosen, const char *key,
                                         AudioDevice::Capabilities cap) {
    ensureAudioDevices(d);
    return isListed(d, chosen, cap) ? chosen : defaultDevice(d, key, cap);
}

// Inside iterate(): queued media notifications, then hot-plug and card list changes.
void watchMedia(Core &core, CorePrivate &d) {
    vsm_factory_dispatch_notifications(d.vsmFactory.get());
    if (d.globalState == GlobalState::Off || !d.audioDevicesListed)
        return;
    auto *cards = cardsOf(d);
    if (vsm_snd_card_manager_reload_needed(cards))
        vsm_snd_card_manager_reload(cards);
    const unsigned int revision = vsm_snd_card_manager_get_revision(cards);
    if (revision == d.audioDevicesAnnounced)
        return;
    d.audioDevicesAnnounced = revision;
    refreshAudioDevices(d);
    core.post([&core, &d] {
        auto self = core.shared_from_this();
        d.listeners.notify([&](CoreListener &l) { l.onAudioDevicesListUpdated(self); });
    });
}
} // namespace

Core::Core(const std::string &configPath, const std::string &factoryConfigPath) : d(std::make_unique<CorePrivate>()) {
    d->config = Config::newWithFactory(configPath, factoryConfigPath);
    d->zrtpSecretsFile = d->config->getString(kMiscSection, "zrtp_secrets_file", "");
    d->userCertificatesPath = d->config->getString(kSipSection, "user_certificates_path", "");
    d->rootCa = d->config->getString(kSipSection, "root_ca", "");
}

Core::~Core() = default;

void Core::addListener(const std::shared_ptr<CoreListener> &listener) { d->listeners.add(listener); }
void Core::removeListener(const std::shared_ptr<CoreListener> &listener) { d->listeners.remove(listener); }

template <class F> void Core::notifyListeners(F &&f) { d->listeners.notify(std::forward<F>(f)); }

void Core::setGlobalState(GlobalState state, const std::string &message) {
    post([this, state, message] {
        auto self = shared_from_this();
        notifyListeners([&](CoreListener &l) { l.onGlobalStateChanged(self, state, message); });
    });
    d->globalState = state;
}

int Core::start() {
    if (d->globalState == GlobalState::On || d->globalState == GlobalState::Startup)
        return -1;
    d->globalState = GlobalState::Startup;
    post([this] {
        auto self = shared_from_this();
        notifyListeners([&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::Startup, "Starting up"); });
        // The configuration step comes one iteration after Startup.
        post([this] {
            auto self = shared_from_this();
            notifyListeners([&](CoreListener &l) { l.onConfiguringStatus(self, ConfiguringState::Skipped, ""); });
            d->globalState = GlobalState::On;
            notifyListeners([&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::On, "Ready"); });
        });
    });
    return 0;
}

void Core::stop() {
    if (d->globalState == GlobalState::Off)
        return;
    d->events.clear();
    d->ecCalibrationRunning = false;
    d->hidDetection = false;
    d->globalState = GlobalState::Off;
    post([this] {
        auto self = shared_from_this();
        notifyListeners([&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::Shutdown, "Shutdown"); });
        notifyListeners([&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::Off, "Off"); });
    });
    d->config->sync();
}

void Core::iterate() {
    auto keepAlive = shared_from_this();
    const auto previous = d->dispatchingThread;
    d->dispatchingThread = std::this_thread::get_id();
    ++d->dispatchDepth;
    d->events.runPending();
    watchMedia(*this, *d);
    --d->dispatchDepth;
    d->dispatchingThread = previous;
}

bool Core::isDispatching() const {
    return d->dispatchDepth > 0 && d->dispatchingThread == std::this_thread::get_id();
}

void Core::post(std::function<void()> event) { d->events.post(std::move(event)); }

GlobalState Core::getGlobalState() const { return d->globalState; }
std::shared_ptr<Config> Core::getConfig() const { return d->config; }

void Core::usePreviewWindow(bool yes) { d->previewWindow = yes; }
void Core::enableVideoPreview(bool enable) { d->videoPreview = enable; }
bool Core::videoPreviewEnabled() const { return d->videoPreview; }

void Core::setUserAgent(const std::string &name, const std::string &version) {
    d->userAgentName = name;
    d->userAgentVersion = version;
}
std::string Core::getUserAgent() const {
    return d->userAgentVersion.empty() ? d->userAgentName : d->userAgentName + "/" + d->userAgentVersion;
}
void Core::setLogCollectionUploadServerUrl(const std::string &url) { d->logUploadUrl = url; }

std::string Core::getZrtpSecretsFile() const { return d->zrtpSecretsFile; }
void Core::setZrtpSecretsFile(const std::string &path) {
    d->zrtpSecretsFile = path;
    d->config->setString(kMiscSection, "zrtp_secrets_file", path);
}
std::string Core::getUserCertificatesPath() const { return d->userCertificatesPath; }
void Core::setUserCertificatesPath(const std::string &path) {
    d->userCertificatesPath = path;
    d->config->setString(kSipSection, "user_certificates_path", path);
}
std::string Core::getRootCa() const { return d->rootCa; }
void Core::setRootCa(const std::string &path) {
    d->rootCa = path;
    d->config->setString(kSipSection, "root_ca", path);
}

void Core::enableFriendListSubscription(bool enable) { d->friendListSubscription = enable; }
bool Core::isFriendListSubscriptionEnabled() const { return d->friendListSubscription; }
void Core::setVideoCodecPriorityPolicy(CodecPriorityPolicy policy) { d->videoCodecPolicy = policy; }
CodecPriorityPolicy Core::getVideoCodecPriorityPolicy() const { return d->videoCodecPolicy; }
void Core::setChatMessageFilesDirectories(const std::list<std::string> &dirs) { d->chatFilesDirs = dirs; }
std::list<std::string> Core::getChatMessageFilesDirectories() const { return d->chatFilesDirs; }
void Core::enableChatMessageFilesDeletion(bool enable) { d->chatFilesDeletion = enable; }
bool Core::chatMessageFilesDeletionEnabled() const { return d->chatFilesDeletion; }
void Core::startHidDevicesDetection() { d->hidDetection = true; }
void Core::stopHidDevicesDetection() { d->hidDetection = false; }

// --- Sound and video devices, echo canceller --------------------------------------------------------------------
std::list<std::shared_ptr<AudioDevice>> Core::getExtendedAudioDevices() {
    ensureAudioDevices(*d);
    return {d->audioDevices.begin(), d->audioDevices.end()};
}
std::shared_ptr<AudioDevice> Core::getInputAudioDevice() {
    return deviceInUse(*d, d->inputDevice, "capture_dev_id", AudioDevice::Capabilities::Record);
}
std::shared_ptr<AudioDevice> Core::getOutputAudioDevice() {
    return deviceInUse(*d, d->outputDevice, "playback_dev_id", AudioDevice::Capabilities::Play);
}
std::shared_ptr<AudioDevice> Core::getDefaultInputAudioDevice() {
    return defaultDevice(*d, "capture_dev_id", AudioDevice::Capabilities::Record);
}
std::shared_ptr<AudioDevice> Core::getDefaultOutputAudioDevice() {
    return defaultDevice(*d, "playback_dev_id", AudioDevice::Capabilities::Play);
}
void Core::setInputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    const auto previous = getInputAudioDevice();
    if (!isListed(*d, device, AudioDevice::Capabilities::Record))
        return;
    d->inputDevice = device;
    if (device != previous)
        post([this, device] {
            auto self = shared_from_this();
            notifyListeners([&](CoreListener &l) { l.onAudioDeviceChanged(self, device); });
        });
}
void Core::setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    const auto previous = getOutputAudioDevice();
    if (!isListed(*d, device, AudioDevice::Capabilities::Play))
        return;
    d->outputDevice = device;
    if (device != previous)
        post([this, device] {
            auto self = shared_from_this();
            notifyListeners([&](CoreListener &l) { l.onAudioDeviceChanged(self, device); });
        });
}
void Core::setDefaultInputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    ensureAudioDevices(*d);
    if (isListed(*d, device, AudioDevice::Capabilities::Record))
        d->config->setString(kSoundSection, "capture_dev_id", device->getId());
}
void Core::setDefaultOutputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    ensureAudioDevices(*d);
    if (isListed(*d, device, AudioDevice::Capabilities::Play))
        d->config->setString(kSoundSection, "playback_dev_id", device->getId());
}
void Core::reloadSoundDevices() {
    // A change is announced by the next iterate().
    vsm_snd_card_manager_reload(cardsOf(*d));
    ensureAudioDevices(*d);
}
void Core::reloadVideoDevices() {
    std::list<std::string> names;
    if (QCoreApplication::instance())
        for (const auto &camera : QMediaDevices::videoInputs()) {
            const std::string name = camera.description().toStdString();
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    names.push_back(kTestPatternCamera);
    d->videoDevices = std::move(names);
    d->videoDevicesListed = true;
    if (std::find(d->videoDevices.begin(), d->videoDevices.end(), d->videoDevice) == d->videoDevices.end())
        d->videoDevice.clear();
}
std::list<std::string> Core::getVideoDevicesList() {
    if (!d->videoDevicesListed)
        reloadVideoDevices();
    return d->videoDevices;
}
std::string Core::getVideoDevice() {
    if (!d->videoDevicesListed)
        reloadVideoDevices();
    if (d->videoDevice.empty()) {
        const std::string stored = d->config->getString(kVideoSection, "device", "");
        const bool known = std::find(d->videoDevices.begin(), d->videoDevices.end(), stored) != d->videoDevices.end();
        d->videoDevice = known ? stored : d->videoDevices.front();
    }
    return d->videoDevice;
}
int Core::setVideoDevice(const std::string &name) {
    if (!d->videoDevicesListed)
        reloadVideoDevices();
    if (name.empty() || std::find(d->videoDevices.begin(), d->videoDevices.end(), name) == d->videoDevices.end())
        return -1;
    d->videoDevice = name;
    d->config->setString(kVideoSection, "device", name);
    return 0;
}
bool Core::videoEnabled() const {
    return videoCaptureEnabled() || videoDisplayEnabled();
}
bool Core::videoCaptureEnabled() const {
    return d->config->getInt(kVideoSection, "capture", 1) != 0;
}
bool Core::videoDisplayEnabled() const {
    return d->config->getInt(kVideoSection, "display", 1) != 0;
}
void Core::enableVideoCapture(bool enable) {
    d->config->setInt(kVideoSection, "capture", enable ? 1 : 0);
}
void Core::enableVideoDisplay(bool enable) {
    d->config->setInt(kVideoSection, "display", enable ? 1 : 0);
}
bool Core::echoCancellationEnabled() const {
    return d->config->getInt(kSoundSection, "echocancellation", 1) != 0;
}
void Core::enableEchoCancellation(bool enable) {
    d->config->setInt(kSoundSection, "echocancellation", enable ? 1 : 0);
}
bool Core::noiseSuppressionEnabled() const {
    return d->config->getInt(kSoundSection, "noisesuppression", 0) != 0;
}
void Core::enableNoiseSuppression(bool enable) {
    d->config->setInt(kSoundSection, "noisesuppression", enable ? 1 : 0);
}
int Core::startEchoCancellerCalibration() {
    if (d->ecCalibrationRunning)
        return -1;
    // Deterministic: no pair of devices fails; virtual cards have no echo path; real ones a fixed delay.
    const auto input = getInputAudioDevice();
    const auto output = getOutputAudioDevice();
    auto status = EcCalibratorStatus::Done;
    int delayMs = kEchoDelayMs;
    if (!input || !output) {
        status = EcCalibratorStatus::Failed;
        delayMs = 0;
    } else if (input->getType() == AudioDevice::Type::Virtual || output->getType() == AudioDevice::Type::Virtual) {
        status = EcCalibratorStatus::DoneNoEcho;
        delayMs = 0;
    }
    d->ecCalibrationRunning = true;
    post([this, status, delayMs] {
        d->ecCalibrationRunning = false;
        auto self = shared_from_this();
        notifyListeners([&](CoreListener &l) { l.onEcCalibrationResult(self, status, delayMs); });
    });
    return 0;
}
void *Core::cPtr() {
    return this;
}
VsmFactory *Core::getVsmFactory() const {
    return d->vsmFactory.get();
}

} // namespace vorlane
