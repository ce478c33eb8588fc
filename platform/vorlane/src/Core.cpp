#include "vorlane/Core.hpp"

#include "AccountEngine.hpp"
#include "CorePrivate.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreListener.hpp"

namespace vorlane {

namespace {
// Values kept in the configuration file, so that they survive a restart.
constexpr const char *kSipSection = "sip";
constexpr const char *kMiscSection = "misc";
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
    accountEngine()->onStop();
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

} // namespace vorlane
