#include "media/DeviceEngine.hpp"

#include "call/CallEngine.hpp"

#include "core/ConfigSections.hpp"
#include "core/CorePrivate.hpp"
#include "vorlane/AudioDevice.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreListener.hpp"

#include <QCoreApplication>

#include <desktop/MediaBackend.hpp>

#include <algorithm>

namespace vorlane {

namespace {

// Camera ids are "<backend>: <name>", as the media layer lists them.
constexpr const char *kTestPatternCamera = "Synthetic: Test pattern";
// Doubles as the mark by which cameraDescription() tells a system camera from the test pattern.
constexpr const char *kCameraBackend = "Camera: ";
constexpr int kEchoDelayMs = 40;
constexpr const char *kRingerKey = "ringer_dev_id";

} // namespace

DeviceEngine::DeviceEngine(CorePrivate &core)
    : m_core(core) {}

VsmSndCardManager *DeviceEngine::cards() const {
    return vsm_factory_get_snd_card_manager(m_vsmFactory.get());
}

// Rebuilds the device list from the media library's cards; devices still present keep their object.
void DeviceEngine::refreshAudioDevices() {
    auto *manager = cards();
    const int count = vsm_snd_card_manager_get_card_count(manager);
    const unsigned int revision = vsm_snd_card_manager_get_revision(manager);
    const auto &config = m_core.config;
    // An entry that exists but is empty means ringing was switched off on purpose; only a missing
    // entry lets the default device ring.
    const bool ringerStored = config->hasEntry(section::kSound, kRingerKey);
    const std::string ringer = config->getString(section::kSound, kRingerKey, "");
    // Devices are shared with callers and may outlive the core, so their observers must not keep
    // the config alive.
    const std::weak_ptr<Config> weakConfig = config;
    std::vector<std::shared_ptr<AudioDevice>> devices;
    for (int i = 0; i < count; ++i) {
        auto *card = vsm_snd_card_manager_get_card_at(manager, i);
        const std::string id = vsm_snd_card_get_id(card), driver = vsm_snd_card_get_driver(card);
        const unsigned int caps = vsm_snd_card_get_capabilities(card);
        // The whole mask is compared, after the driver, so a non-virtual card with any value other
        // than 3 or 1, even 0, is listed as a speaker.
        const auto type = driver == "Virtual" ? AudioDevice::Type::Virtual
                          : caps == 3u        ? AudioDevice::Type::Headset
                          : caps == 1u        ? AudioDevice::Type::Microphone
                                              : AudioDevice::Type::Speaker;
        // Searches the previous list, which stays in place until the new one is complete. Reusing
        // the object keeps pointers held by callers, its ringing flag and its observer valid.
        auto it = std::find_if(m_audioDevices.begin(), m_audioDevices.end(),
                               [&](const auto &device) { return device->getId() == id; });
        std::shared_ptr<AudioDevice> device;
        if (it != m_audioDevices.end()) {
            device = *it;
            device->update(vsm_snd_card_get_name(card), driver, caps, type);
        } else {
            device = std::make_shared<AudioDevice>(id, vsm_snd_card_get_name(card), driver, caps, type);
            // Set before the observer is attached, so that listing a new card cannot write to the
            // config.
            device->initUseForRinging(ringerStored && id == ringer);
            device->setRingingObserver([weakConfig](const AudioDevice &changed) {
                auto c = weakConfig.lock();
                if (!c)
                    return;
                // Switching a device on stores its id. Switching it off writes an empty entry if
                // it was the stored one or nothing was stored, which stops the default from
                // ringing again. With "B" stored, switching "A" off leaves "B" alone.
                if (changed.getUseForRinging())
                    c->setString(section::kSound, kRingerKey, changed.getId());
                else if (c->getString(section::kSound, kRingerKey, "") == changed.getId() ||
                         !c->hasEntry(section::kSound, kRingerKey))
                    c->setString(section::kSound, kRingerKey, "");
            });
        }
        devices.push_back(device);
    }
    // Replaced before the ringer is picked, because systemDefault() and listed() search this
    // member.
    m_audioDevices = std::move(devices);
    // Until a ringer is chosen, the system's default playback device rings, else the first one.
    if (!ringerStored) {
        auto ringing = systemDefault(AudioDevice::Capabilities::Play);
        if (!ringing)
            ringing = listed("", AudioDevice::Capabilities::Play);
        // With no playback device at all, ringing is null and every flag ends up false.
        for (const auto &device : m_audioDevices)
            device->initUseForRinging(device == ringing);
    }
    m_audioDevicesRevision = revision;
    // The first listing counts as announced, so watch() does not report it as a change. Later
    // refreshes leave the announced revision alone, which keeps their change pending for watch().
    if (!m_audioDevicesListed) {
        m_audioDevicesListed = true;
        m_audioDevicesAnnounced = revision;
    }
}

void DeviceEngine::ensureAudioDevices() {
    if (!m_audioDevicesListed || vsm_snd_card_manager_get_revision(cards()) != m_audioDevicesRevision)
        refreshAudioDevices();
}

// An empty id matches any device, giving the first one with the capability; null when there is
// none.
std::shared_ptr<AudioDevice> DeviceEngine::listed(const std::string &id, AudioDevice::Capabilities capability) const {
    for (const auto &device : m_audioDevices)
        if (device->hasCapability(capability) && (id.empty() || device->getId() == id))
            return device;
    return nullptr;
}

// Compares objects, not ids: a device that left the list and came back is a new object, and a
// pointer to the old one no longer counts as listed.
bool DeviceEngine::isListed(const std::shared_ptr<AudioDevice> &device, AudioDevice::Capabilities capability) const {
    return device && device->hasCapability(capability) &&
           std::find(m_audioDevices.begin(), m_audioDevices.end(), device) != m_audioDevices.end();
}

std::shared_ptr<AudioDevice> DeviceEngine::systemDefault(AudioDevice::Capabilities capability) const {
    const auto bit =
        capability == AudioDevice::Capabilities::Record ? VSM_SND_CARD_CAP_CAPTURE : VSM_SND_CARD_CAP_PLAYBACK;
    auto *card = vsm_snd_card_manager_get_default_card(cards(), bit);
    return card ? listed(vsm_snd_card_get_id(card), capability) : nullptr;
}

// The stored default when it is still present, else the system's default device, else the first device with the
// capability.
std::shared_ptr<AudioDevice> DeviceEngine::stored(const char *key, AudioDevice::Capabilities capability) {
    ensureAudioDevices();
    const std::string id = m_core.config->getString(section::kSound, key, "");
    // An empty id must not reach listed() here, where it would return the first device ahead of
    // the system's default.
    auto device = id.empty() ? nullptr : listed(id, capability);
    if (!device)
        device = systemDefault(capability);
    return device ? device : listed("", capability);
}

// A chosen device that has dropped out of the list is passed over, so callers get the stored
// default instead of a card that is gone.
std::shared_ptr<AudioDevice> DeviceEngine::inUse(const std::shared_ptr<AudioDevice> &chosen, const char *key,
                                                 AudioDevice::Capabilities capability) {
    ensureAudioDevices();
    return isListed(chosen, capability) ? chosen : stored(key, capability);
}

void DeviceEngine::watch() {
    vsm_factory_dispatch_notifications(m_vsmFactory.get());
    // Until someone has asked for the devices there is no list to keep current, so card changes
    // are not looked for.
    if (m_core.globalState == GlobalState::Off || !m_audioDevicesListed)
        return;
    auto *manager = cards();
    if (vsm_snd_card_manager_reload_needed(manager))
        vsm_snd_card_manager_reload(manager);
    const unsigned int revision = vsm_snd_card_manager_get_revision(manager);
    // Compared with the announced revision, not the listed one, as a getter may have refreshed the
    // list already. If revision 4 was announced and a getter listed revision 5, 5 still differs
    // from 4 here and listeners are told.
    if (revision == m_audioDevicesAnnounced)
        return;
    m_audioDevicesAnnounced = revision;
    refreshAudioDevices();
    // Runs after the refresh, so that calls asking for their devices get the new list.
    followedByCalls(true);
    m_core.post([&core = m_core] {
        auto self = core.core();
        core.listeners.notify([&](CoreListener &l) { l.onAudioDevicesListUpdated(self); });
    });
}

std::list<std::shared_ptr<AudioDevice>> DeviceEngine::audioDevices() {
    ensureAudioDevices();
    return {m_audioDevices.begin(), m_audioDevices.end()};
}

std::shared_ptr<AudioDevice> DeviceEngine::input() {
    return inUse(m_input, "capture_dev_id", AudioDevice::Capabilities::Record);
}

std::shared_ptr<AudioDevice> DeviceEngine::output() {
    return inUse(m_output, "playback_dev_id", AudioDevice::Capabilities::Play);
}

std::shared_ptr<AudioDevice> DeviceEngine::defaultInput() {
    return stored("capture_dev_id", AudioDevice::Capabilities::Record);
}

std::shared_ptr<AudioDevice> DeviceEngine::defaultOutput() {
    return stored("playback_dev_id", AudioDevice::Capabilities::Play);
}

void DeviceEngine::announceChange(const std::shared_ptr<AudioDevice> &device) {
    m_core.post([&core = m_core, device] {
        auto self = core.core();
        core.listeners.notify([&](CoreListener &l) { l.onAudioDeviceChanged(self, device); });
    });
}

void DeviceEngine::setInput(const std::shared_ptr<AudioDevice> &device) {
    // Read before m_input changes, or the comparison below would never see a difference. It also
    // refreshes the list that isListed() checks against.
    const auto previous = input();
    if (!isListed(device, AudioDevice::Capabilities::Record))
        return;
    // Kept even when the device was already in use as the default: from now on a change of default
    // no longer moves the input.
    m_input = device;
    if (device != previous) {
        announceChange(device);
        followedByCalls(false);
    }
}

void DeviceEngine::setOutput(const std::shared_ptr<AudioDevice> &device) {
    const auto previous = output();
    if (!isListed(device, AudioDevice::Capabilities::Play))
        return;
    m_output = device;
    if (device != previous) {
        announceChange(device);
        followedByCalls(false);
    }
}

void DeviceEngine::setDefaultInput(const std::shared_ptr<AudioDevice> &device) {
    ensureAudioDevices();
    // Only the config changes, without an announcement; input() follows it when no listed device
    // has been chosen.
    if (isListed(device, AudioDevice::Capabilities::Record))
        m_core.config->setString(section::kSound, "capture_dev_id", device->getId());
}

void DeviceEngine::setDefaultOutput(const std::shared_ptr<AudioDevice> &device) {
    ensureAudioDevices();
    if (isListed(device, AudioDevice::Capabilities::Play))
        m_core.config->setString(section::kSound, "playback_dev_id", device->getId());
}

// The flag is true when the card list changed by itself and false when setInput() or setOutput()
// chose another device.
void DeviceEngine::followedByCalls(bool byTheSystem) {
    if (m_core.hasCallEngine())
        m_core.callEngine()->soundDevicesChanged(byTheSystem);
}

void DeviceEngine::reloadSoundDevices() {
    // A change is announced by the next iterate().
    vsm_snd_card_manager_reload(cards());
    ensureAudioDevices();
}

void DeviceEngine::reloadVideoDevices() {
    std::list<std::string> names;
    const desktop::MediaBackend *media = QCoreApplication::instance() ? desktop::mediaBackend() : nullptr;
    if (media)
        for (const QString &camera : media->cameras()) {
            const std::string name = kCameraBackend + camera.toStdString();
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    names.push_back(kTestPatternCamera);
    m_videoDevices = std::move(names);
    m_videoDevicesListed = true;
    if (std::find(m_videoDevices.begin(), m_videoDevices.end(), m_videoDevice) == m_videoDevices.end())
        m_videoDevice.clear();
}

std::list<std::string> DeviceEngine::videoDevices() {
    if (!m_videoDevicesListed)
        reloadVideoDevices();
    return m_videoDevices;
}

std::string DeviceEngine::videoDevice() {
    if (!m_videoDevicesListed)
        reloadVideoDevices();
    if (m_videoDevice.empty()) {
        const std::string name = m_core.config->getString(section::kVideo, "device", "");
        const bool known = std::find(m_videoDevices.begin(), m_videoDevices.end(), name) != m_videoDevices.end();
        // The fallback is not written to the config, so a stored camera that is absent now stays
        // stored.
        m_videoDevice = known ? name : m_videoDevices.front();
    }
    return m_videoDevice;
}

QString DeviceEngine::cameraDescription(const std::string &device) {
    const std::string_view prefix = kCameraBackend;
    // A bare prefix counts as no camera too. "Camera: Desk" is longer than the 8 characters of the
    // prefix and gives "Desk"; the test pattern gives an empty string, for which
    // CameraCapture::open() returns null.
    if (device.size() <= prefix.size() || device.compare(0, prefix.size(), prefix) != 0)
        return {};
    return QString::fromStdString(device.substr(prefix.size()));
}

int DeviceEngine::setVideoDevice(const std::string &name) {
    if (!m_videoDevicesListed)
        reloadVideoDevices();
    // An unknown name returns -1 and leaves both the current camera and the config as they were.
    if (name.empty() || std::find(m_videoDevices.begin(), m_videoDevices.end(), name) == m_videoDevices.end())
        return -1;
    m_videoDevice = name;
    m_core.config->setString(section::kVideo, "device", name);
    return 0;
}

int DeviceEngine::startEchoCancellerCalibration() {
    // One run at a time: a second start is refused until the posted result has been delivered.
    if (m_ecCalibrationRunning)
        return -1;
    // Deterministic: no pair of devices fails; virtual cards have no echo path; real ones a fixed delay.
    const auto in = input();
    const auto out = output();
    auto status = EcCalibratorStatus::Done;
    // The result for two real devices; the branches below replace both values for the other cases.
    int delayMs = kEchoDelayMs;
    if (!in || !out) {
        status = EcCalibratorStatus::Failed;
        delayMs = 0;
    } else if (in->getType() == AudioDevice::Type::Virtual || out->getType() == AudioDevice::Type::Virtual) {
        status = EcCalibratorStatus::DoneNoEcho;
        delayMs = 0;
    }
    m_ecCalibrationRunning = true;
    m_core.post([this, status, delayMs] {
        // Cleared before the listeners run, so that one of them can start another calibration from
        // its callback.
        m_ecCalibrationRunning = false;
        auto self = m_core.core();
        m_core.listeners.notify([&](CoreListener &l) { l.onEcCalibrationResult(self, status, delayMs); });
    });
    return 0;
}

} // namespace vorlane
