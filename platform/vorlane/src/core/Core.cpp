#include "vorlane/Core.hpp"

#include <QMetaEnum>
#include <QNetworkRequest>
#include <QUrl>

#include <QCameraDevice>
#include <QCoreApplication>
#include <QMediaDevices>

#include <algorithm>
#include <iterator>

#include "account/AccountEngine.hpp"
#include "call/CallEngine.hpp"
#include "core/CorePrivate.hpp"
#include "core/LogCollection.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/AudioDevice.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/Factory.hpp"
#include "vorlane/LoggingService.hpp"

namespace vorlane {

namespace {
// Values kept in the configuration file, so that they survive a restart.
constexpr const char *kSipSection = "sip";
constexpr const char *kMiscSection = "misc";
constexpr const char *kSoundSection = "sound";
constexpr const char *kAppSection = "app";
constexpr const char *kProxyDefaultsSection = "proxy_default_values";

// Media encryption as stored in the configuration.
constexpr const char *kEncryptionNames[] = {"none", "srtp", "zrtp", "dtls"};

// --- Sound and video devices ------------------------------------------------------------------------------------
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
    accountEngine()->onStart();
    post([this] {
        auto self = shared_from_this();
        notifyListeners([&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::Startup, "Starting up"); });
        if (!getProvisioningUri().empty()) {
            post([this] { runProvisioning(); });
            return;
        }
        // The configuration step comes one iteration after Startup.
        post([this] {
            auto self = shared_from_this();
            notifyListeners([&](CoreListener &l) { l.onConfiguringStatus(self, ConfiguringState::Skipped, ""); });
            d->globalState = GlobalState::On;
            notifyListeners([&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::On, "Ready"); });
            accountEngine()->onCoreOn();
        });
    });
    return 0;
}

void Core::stop() {
    if (d->globalState == GlobalState::Off)
        return;
    d->events.clear();
    if (d->callEngine)
        d->callEngine->clear();
    accountEngine()->onStop();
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
    d->postDueTimers();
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

int Core::getMissedCallsCount() const { return d->missedCalls; }
void Core::resetMissedCallsCount() { d->missedCalls = 0; }
// Chat rooms come with the chat engine; until then nothing is unread.
int Core::getUnreadChatMessageCountFromActiveLocals() const { return 0; }

// Media and network settings live in the configuration only, so a "key/readonly" entry locks them
// and a fresh core over the same file finds them.
bool Core::ipv6Enabled() const { return d->config->getInt(kSipSection, "use_ipv6", 1) != 0; }
void Core::enableIpv6(bool enable) { d->config->setInt(kSipSection, "use_ipv6", enable ? 1 : 0); }
bool Core::callToneIndicationsEnabled() const { return d->config->getInt(kMiscSection, "tone_indications", 1) != 0; }
void Core::enableCallToneIndications(bool enable) {
    d->config->setInt(kMiscSection, "tone_indications", enable ? 1 : 0);
}
int Core::getMaxSizeForAutoDownloadIncomingFiles() const {
    return d->config->getInt(kAppSection, "auto_download_incoming_files_max_size", -1);
}
void Core::setMaxSizeForAutoDownloadIncomingFiles(int size) {
    d->config->setInt(kAppSection, "auto_download_incoming_files_max_size", size < -1 ? -1 : size);
}
Conference::Layout Core::getDefaultConferenceLayout() const {
    const int value = d->config->getInt(kMiscSection, "conference_layout", int(Conference::Layout::ActiveSpeaker));
    return value == int(Conference::Layout::Grid) ? Conference::Layout::Grid : Conference::Layout::ActiveSpeaker;
}
void Core::setDefaultConferenceLayout(Conference::Layout layout) {
    d->config->setInt(kMiscSection, "conference_layout", int(layout));
}
MediaEncryption Core::getMediaEncryption() const {
    const std::string name = d->config->getString(kSipSection, "media_encryption", kEncryptionNames[0]);
    for (int i = 0; i < int(std::size(kEncryptionNames)); ++i)
        if (name == kEncryptionNames[i])
            return MediaEncryption(i);
    return MediaEncryption::None;
}
void Core::setMediaEncryption(MediaEncryption encryption) {
    const int index = int(encryption);
    if (index >= 0 && index < int(std::size(kEncryptionNames)))
        d->config->setString(kSipSection, "media_encryption", kEncryptionNames[index]);
}
bool Core::isMediaEncryptionMandatory() const {
    return d->config->getInt(kSipSection, "media_encryption_mandatory", 0) != 0;
}
void Core::setMediaEncryptionMandatory(bool mandatory) {
    d->config->setInt(kSipSection, "media_encryption_mandatory", mandatory ? 1 : 0);
}
std::string Core::getRing() const {
    return d->config->getString(kSoundSection, "local_ring", Factory::get()->getSoundResourcesDir() + "/ring.wav");
}
void Core::setRing(const std::string &path) { d->config->setString(kSoundSection, "local_ring", path); }

std::shared_ptr<FriendList> Core::getFriendListByName(const std::string &) const { return nullptr; }
// --- Log collection ---------------------------------------------------------------------

void Core::enableLogCollection(LogCollectionState state) { LogCollection::instance().setState(state); }
LogCollectionState Core::logCollectionEnabled() { return LogCollection::instance().state(); }
void Core::setLogCollectionPath(const std::string &path) { LogCollection::instance().setPath(path); }
std::string Core::getLogCollectionPath() { return LogCollection::instance().path(); }
void Core::setLogCollectionPrefix(const std::string &prefix) { LogCollection::instance().setPrefix(prefix); }
std::string Core::getLogCollectionPrefix() { return LogCollection::instance().prefix(); }
void Core::setLogCollectionMaxFileSize(size_t size) { LogCollection::instance().setMaxFileSize(size); }
size_t Core::getLogCollectionMaxFileSize() { return LogCollection::instance().maxFileSize(); }
void Core::resetLogCollection() { LogCollection::instance().reset(); }
std::string Core::getLogCollectionUploadServerUrl() const { return d->logUploadUrl; }

void Core::uploadLogCollection() {
    const auto report = [this](LogCollectionUploadState state, const std::string &info) {
        post([this, state, info] {
            auto self = shared_from_this();
            notifyListeners([&](CoreListener &l) { l.onLogCollectionUploadStateChanged(self, state, info); });
        });
    };
    const QUrl target(QString::fromStdString(d->logUploadUrl));
    if (d->logUploadUrl.empty()) {
        report(LogCollectionUploadState::NotDelivered, "No upload server configured");
        return;
    }
    if (!target.isValid() || (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https"))) {
        report(LogCollectionUploadState::NotDelivered, "Invalid upload server address");
        return;
    }
    if (d->upload) {
        report(LogCollectionUploadState::NotDelivered, "An upload is already in progress");
        return;
    }
    // The address may carry credentials: never log them.
    LoggingService::get()->log(
        "vorlane", LogLevel::Message,
        "Uploading log collection to " + target.toString(QUrl::RemoveUserInfo).toStdString());
    report(LogCollectionUploadState::InProgress, "");

    if (!d->network)
        d->network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain; charset=utf-8"));
    QNetworkReply *reply = d->network->post(request, LogCollection::instance().readAll());
    d->upload = reply;
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this](qint64 sent, qint64 total) {
        if (total <= 0)
            return;
        post([this, sent, total] {
            auto self = shared_from_this();
            notifyListeners([&](CoreListener &l) {
                l.onLogCollectionUploadProgressIndication(self, size_t(sent), size_t(total));
            });
        });
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, report] {
        reply->deleteLater();
        d->upload = nullptr;
        if (reply->error() != QNetworkReply::NoError) {
            // The reply's own error text repeats the address; report the error kind and status only.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const char *kind = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
            std::string reason = kind ? kind : "UnknownNetworkError";
            if (status > 0)
                reason += " (HTTP " + std::to_string(status) + ")";
            LoggingService::get()->log("vorlane", LogLevel::Warning, "Log collection upload failed: " + reason);
            report(LogCollectionUploadState::NotDelivered, reason);
            return;
        }
        // The address of the uploaded file: the Location header, else the answer's text.
        QString address = reply->header(QNetworkRequest::LocationHeader).toUrl().toString();
        if (address.isEmpty())
            address = QString::fromUtf8(reply->readAll()).trimmed();
        report(LogCollectionUploadState::Delivered, address.toStdString());
    });
}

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
