/*
 * Puts one public face on the engines behind the private state d: most calls go straight to an
 * engine, while settings sit either in d or in the configuration. start() loads the engines and
 * enters Startup at once, but On is reached later through queued events, so a core moves on only
 * while its owner keeps calling iterate(). stop() works in the opposite direction: it ends the
 * calls, waits a limited time for unregistrations, leaves the network and then writes out chat and
 * configuration. Listeners hear of these state changes from the queue, not from inside the call
 * that caused them.
 */
#include "vorlane/Core.hpp"

#include "account/AccountEngine.hpp"
#include "call/CallEngine.hpp"
#include "chat/ChatEngine.hpp"
#include "core/ConfigSections.hpp"
#include "core/CorePrivate.hpp"
#include "core/LogCollection.hpp"
#include "core/LogUploadEngine.hpp"
#include "core/ProvisioningEngine.hpp"
#include "friend/DirectoryStore.hpp"
#include "friend/FriendEngine.hpp"
#include "media/DeviceEngine.hpp"
#include "media/VideoEngine.hpp"
#include "network/SipAgent.hpp"
#include "vorlane/AudioDevice.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreEnvironment.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/Factory.hpp"
#include "vorlane/FriendList.hpp"
#include "vorlane/SipNetwork.hpp"

#include <QFileInfo>

#include <chrono>
#include <iterator>

namespace vorlane {

namespace {

// Media encryption as stored in the configuration.
constexpr const char *kEncryptionNames[] = {"none", "srtp", "zrtp", "dtls"};

} // namespace

// A core built without an environment takes the same path as the other constructor, with a
// default-constructed one.
Core::Core(const std::string &configPath, const std::string &factoryConfigPath)
    : Core(configPath, factoryConfigPath, CoreEnvironment{}) {}

Core::Core(const std::string &configPath, const std::string &factoryConfigPath, const CoreEnvironment &environment)
    : d(std::make_unique<CorePrivate>(*this, configPath, factoryConfigPath, environment)) {
    // The getters answer from these copies in d, not from the configuration, so a key changed
    // directly in the configuration is not seen through them. The matching setters write both
    // places and keep them in step. A missing key gives an empty path.
    d->zrtpSecretsFile = d->config->getString(section::kMisc, "zrtp_secrets_file", "");
    d->userCertificatesPath = d->config->getString(section::kSip, "user_certificates_path", "");
    d->rootCa = d->config->getString(section::kSip, "root_ca", "");
}

// Defaulted here because unique_ptr needs the complete CorePrivate type to delete it, and this
// file includes its definition.
Core::~Core() = default;

void Core::addListener(const std::shared_ptr<CoreListener> &listener) {
    d->listeners.add(listener);
}
void Core::removeListener(const std::shared_ptr<CoreListener> &listener) {
    d->listeners.remove(listener);
}

// Returns -1 when the core is already On or in Startup, otherwise 0. A 0 means that starting has
// begun, not that the core is On: calls and conferences are still refused until the queued steps
// below have run. The core must be owned by a shared_ptr, as those steps use shared_from_this().
int Core::start() {
    if (d->globalState == GlobalState::On || d->globalState == GlobalState::Startup)
        return -1;
    // Set before the engines load, so a start() made while they are loading returns -1 instead of
    // loading them a second time.
    d->globalState = GlobalState::Startup;
    d->sipAgent()->attach();
    d->accountEngine()->onStart();
    d->callEngine()->load();
    d->chatEngine()->load();
    // Comes after both loads, as the call engine is handed the rooms the chat engine has just
    // loaded.
    d->callEngine()->linkChatRooms(d->chatEngine()->rooms());
    d->friendEngine()->load();
    // Neither this flag nor directoriesLoaded is reset by stop(), so restarting the same core does
    // not repeat the damage report or load the directories again.
    if (!d->configDamageTold && !d->config->getDamagedCopy().empty()) {
        d->configDamageTold = true;
        // The problem is reported under the bare file name, without its directory: a path
        // "/data/app/core.rc" is told as "core.rc".
        d->reportStorage(StorageProblem::Damaged,
                         QFileInfo(QString::fromStdString(d->config->getPath())).fileName().toStdString(),
                         d->config->getDamagedCopy());
    }
    if (!d->directoriesLoaded) {
        d->directoriesLoaded = true;
        DirectoryStore::load(*d);
    }
    // Runs from the queue, so a listener added after start() returns but before the next iterate()
    // still hears of Startup.
    d->post([this] {
        auto self = shared_from_this();
        d->listeners.notify(
            [&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::Startup, "Starting up"); });
        // With a provisioning address the rest is left to the provisioning engine: no Skipped is
        // told and the state is not turned On here. The address is read when this event runs, not
        // when start() is called.
        if (!getProvisioningUri().empty()) {
            d->post([this] { d->provisioning().run(); });
            return;
        }
        // The configuration step comes one iteration after Startup.
        d->post([this] {
            auto self = shared_from_this();
            d->listeners.notify([&](CoreListener &l) { l.onConfiguringStatus(self, ConfiguringState::Skipped, ""); });
            // Turned On before the listeners are told, so one that places a call from inside its
            // notification already passes the state check of inviteAddressWithParams(). During the
            // Skipped notification above, the state still reads Startup.
            d->globalState = GlobalState::On;
            d->listeners.notify([&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::On, "Ready"); });
            // The engines follow the notification, so listeners hear "Ready" before anything the
            // accounts or friends do in response to On.
            d->accountEngine()->onCoreOn();
            d->friendEngine()->onCoreOn();
        });
    });
    return 0;
}

namespace {
// How long stopping waits for the registrars to confirm the unregistrations.
constexpr int kUnregisterWaitMs = 2000;
} // namespace

// Does nothing when the core is already Off. Otherwise it blocks its caller while unregistrations
// are pending, for about two seconds at most plus the time the handled events take. Events run
// during that wait, so listeners can be called from inside stop(). The final Shutdown and Off
// notifications are only queued, and need a further iterate() to be delivered.
void Core::stop() {
    if (d->globalState == GlobalState::Off)
        return;
    // What was queued goes, but for the registrars' answers to unregistrations under way (a sign-out just before):
    // the wait below takes them instead of waiting out its time.
    d->events.clearForStop();
    // The peers hear of the calls' end before this core leaves the network.
    d->callEngine()->clear();
    // The registrars forget this device's bindings: the core waits a moment for their answers (and answers
    // their challenges) before it leaves.
    d->accountEngine()->onStop();
    // A steady clock, so a change of the system time during the wait neither cuts it short nor
    // prolongs it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kUnregisterWaitMs);
    // Skipped entirely when nothing is unregistering, and left as soon as the count falls to 0. If
    // no answer comes and each wait lasts its full 20 ms, about 2000 / 20 = 100 turns pass before
    // the deadline ends it.
    while (d->accountEngine()->unregistering() > 0 && std::chrono::steady_clock::now() < deadline) {
        d->events.waitFor(std::chrono::milliseconds(20));
        d->runEvents();
    }
    d->friendEngine()->onStop();
    // Must stay below the wait: the registrars' answers can only arrive while the agent is still
    // attached.
    d->sipAgent()->detach();
    d->devices().stop();
    // Detection does not survive a stop: it has to be asked for again once the core is restarted.
    d->hidDetection = false;
    d->globalState = GlobalState::Off;
    // Queued after clearForStop(), so the clearing at the top cannot sweep it away. The state
    // already reads Off when the listeners hear Shutdown, and both notifications come in the same
    // event.
    d->post([this] {
        auto self = shared_from_this();
        d->listeners.notify([&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::Shutdown, "Shutdown"); });
        d->listeners.notify([&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::Off, "Off"); });
    });
    // Written last, since events handled during the wait and the engines' own stopping may still
    // have changed messages or settings.
    d->chatEngine()->flush();
    d->config->sync();
}

// One turn of the core: the queued events first, then a video tick. What start() and stop() queue
// reaches the listeners through here.
void Core::iterate() {
    // A listener may release the last outside reference to the core while the events run. This one
    // keeps the object alive until the tick and the counter are done.
    auto keepAlive = shared_from_this();
    d->runEvents();
    d->video().tick();
    ++d->iterations;
}

int Core::getIterationDelay() const {
    return d->iterationDelay();
}

void Core::setIterationWakeUp(std::function<void()> handler) {
    d->events.setWakeUp(std::move(handler));
}

GlobalState Core::getGlobalState() const {
    return d->globalState;
}
std::shared_ptr<Config> Core::getConfig() const {
    return d->config;
}

void Core::usePreviewWindow(bool yes) {
    d->previewWindow = yes;
}
void Core::enableVideoPreview(bool enable) {
    d->videoPreview = enable;
}
bool Core::videoPreviewEnabled() const {
    return d->videoPreview;
}
// Ignores its argument and stores nothing: the new renderer serves as the preview only once the
// caller passes it to setNativePreviewWindowId().
void *Core::createNativePreviewWindowId(void *) {
    return VideoEngine::createRenderer();
}
void Core::setNativePreviewWindowId(void *windowId) {
    d->video().setPreviewWindow(windowId);
}
void *Core::getNativePreviewWindowId() const {
    return d->video().previewWindow();
}

void Core::setUserAgent(const std::string &name, const std::string &version) {
    d->userAgentName = name;
    d->userAgentVersion = version;
}
// The slash appears only with a version: name "Phone" and version "5.2" give "Phone/5.2", while an
// empty version gives just "Phone".
std::string Core::getUserAgent() const {
    return d->userAgentVersion.empty() ? d->userAgentName : d->userAgentName + "/" + d->userAgentVersion;
}
void Core::setLogCollectionUploadServerUrl(const std::string &url) {
    d->logUploadUrl = url;
}

std::string Core::getZrtpSecretsFile() const {
    return d->zrtpSecretsFile;
}
void Core::setZrtpSecretsFile(const std::string &path) {
    d->zrtpSecretsFile = path;
    d->config->setString(section::kMisc, "zrtp_secrets_file", path);
}
std::string Core::getUserCertificatesPath() const {
    return d->userCertificatesPath;
}
void Core::setUserCertificatesPath(const std::string &path) {
    d->userCertificatesPath = path;
    d->config->setString(section::kSip, "user_certificates_path", path);
}
std::string Core::getRootCa() const {
    return d->rootCa;
}
void Core::setRootCa(const std::string &path) {
    d->rootCa = path;
    d->config->setString(section::kSip, "root_ca", path);
    // Besides the copy in d and the configuration, the network gets the new path at once, which
    // the two other path setters have no need to do.
    d->network->setRootCa(path);
}

// Turning it on subscribes every list through the friend engine straight away; the flag is set
// first, so code reached from there already sees it on. Turning it off only clears the flag here.
void Core::enableFriendListSubscription(bool enable) {
    d->friendListSubscription = enable;
    if (enable)
        d->friendEngine()->subscribeAll();
}
bool Core::isFriendListSubscriptionEnabled() const {
    return d->friendListSubscription;
}
// This policy, the chat file directories and the file deletion flag are held in d alone. Their
// setters write nothing to the configuration, so the application has to set them again on each new
// core.
void Core::setVideoCodecPriorityPolicy(CodecPriorityPolicy policy) {
    d->videoCodecPolicy = policy;
}
CodecPriorityPolicy Core::getVideoCodecPriorityPolicy() const {
    return d->videoCodecPolicy;
}
void Core::setChatMessageFilesDirectories(const std::list<std::string> &dirs) {
    d->chatFilesDirs = dirs;
}
std::list<std::string> Core::getChatMessageFilesDirectories() const {
    return d->chatFilesDirs;
}
void Core::enableChatMessageFilesDeletion(bool enable) {
    d->chatFilesDeletion = enable;
}
bool Core::chatMessageFilesDeletionEnabled() const {
    return d->chatFilesDeletion;
}
void Core::startHidDevicesDetection() {
    d->hidDetection = true;
}
void Core::stopHidDevicesDetection() {
    d->hidDetection = false;
}

int Core::getMissedCallsCount() const {
    return d->missedCalls;
}
void Core::resetMissedCallsCount() {
    d->missedCalls = 0;
}
int Core::getUnreadChatMessageCountFromActiveLocals() const {
    return d->chatEngine()->unreadOf(nullptr);
}

// Media and network settings live in the configuration only, so a "key/readonly" entry locks them
// and a fresh core over the same file finds them.
bool Core::ipv6Enabled() const {
    return d->config->getInt(section::kSip, "use_ipv6", 1) != 0;
}
void Core::enableIpv6(bool enable) {
    d->config->setInt(section::kSip, "use_ipv6", enable ? 1 : 0);
}
bool Core::callToneIndicationsEnabled() const {
    return d->config->getInt(section::kMisc, "tone_indications", 1) != 0;
}
void Core::enableCallToneIndications(bool enable) {
    d->config->setInt(section::kMisc, "tone_indications", enable ? 1 : 0);
}
int Core::getMaxSizeForAutoDownloadIncomingFiles() const {
    return d->config->getInt(section::kApp, "auto_download_incoming_files_max_size", -1);
}
void Core::setMaxSizeForAutoDownloadIncomingFiles(int size) {
    // Every negative size is folded into -1, the value the getter also gives when the key is
    // absent: -5 is stored as -1, while 0 and 5000 are stored unchanged.
    d->config->setInt(section::kApp, "auto_download_incoming_files_max_size", size < -1 ? -1 : size);
}
Conference::Layout Core::getDefaultConferenceLayout() const {
    const int value = d->config->getInt(section::kMisc, "conference_layout", int(Conference::Layout::ActiveSpeaker));
    // Only these two layouts can come out: any number in the file other than that of Grid, even
    // one that matches no layout, is read as ActiveSpeaker rather than cast to an invalid enum
    // value.
    return value == int(Conference::Layout::Grid) ? Conference::Layout::Grid : Conference::Layout::ActiveSpeaker;
}
void Core::setDefaultConferenceLayout(Conference::Layout layout) {
    d->config->setInt(section::kMisc, "conference_layout", int(layout));
}
// The position of a name in kEncryptionNames is used as the enum value, so the table and
// MediaEncryption must keep the same order. "zrtp", for example, is found at index 2 and gives
// MediaEncryption(2). The comparison is exact, so "ZRTP" or an unknown name falls through to None,
// and a missing key reads as "none".
MediaEncryption Core::getMediaEncryption() const {
    const std::string name = d->config->getString(section::kSip, "media_encryption", kEncryptionNames[0]);
    for (int i = 0; i < int(std::size(kEncryptionNames)); ++i)
        if (name == kEncryptionNames[i])
            return MediaEncryption(i);
    return MediaEncryption::None;
}
void Core::setMediaEncryption(MediaEncryption encryption) {
    const int index = int(encryption);
    // Checked before the table is indexed: with four names only 0 to 3 are written, and any other
    // value leaves the stored setting as it was.
    if (index >= 0 && index < int(std::size(kEncryptionNames)))
        d->config->setString(section::kSip, "media_encryption", kEncryptionNames[index]);
}
bool Core::isMediaEncryptionMandatory() const {
    return d->config->getInt(section::kSip, "media_encryption_mandatory", 0) != 0;
}
void Core::setMediaEncryptionMandatory(bool mandatory) {
    d->config->setInt(section::kSip, "media_encryption_mandatory", mandatory ? 1 : 0);
}
std::string Core::getRing() const {
    // The default is put together on each call and not stored, so it follows the factory's sound
    // directory until setRing() writes a path of its own.
    return d->config->getString(section::kSound, "local_ring", Factory::get()->getSoundResourcesDir() + "/ring.wav");
}
void Core::setRing(const std::string &path) {
    d->config->setString(section::kSound, "local_ring", path);
}

// Names need not be unique, as addFriendList() only refuses the same object twice. With several
// lists of one name, the first in the order of d->friendLists is returned; with none, nullptr.
std::shared_ptr<FriendList> Core::getFriendListByName(const std::string &name) const {
    for (const auto &list : d->friendLists)
        if (list->getDisplayName() == name)
            return list;
    return nullptr;
}
// --- Log collection ---------------------------------------------------------------------

void Core::enableLogCollection(LogCollectionState state) {
    // This and the other collection settings below go to a single shared instance, not to d, so a
    // change made through one core holds for all cores of the process. The upload address is the
    // exception: it is kept per core.
    LogCollection::instance().setState(state);
}
LogCollectionState Core::logCollectionEnabled() {
    return LogCollection::instance().state();
}
void Core::setLogCollectionPath(const std::string &path) {
    LogCollection::instance().setPath(path);
}
std::string Core::getLogCollectionPath() {
    return LogCollection::instance().path();
}
void Core::setLogCollectionPrefix(const std::string &prefix) {
    LogCollection::instance().setPrefix(prefix);
}
std::string Core::getLogCollectionPrefix() {
    return LogCollection::instance().prefix();
}
void Core::setLogCollectionMaxFileSize(size_t size) {
    LogCollection::instance().setMaxFileSize(size);
}
size_t Core::getLogCollectionMaxFileSize() {
    return LogCollection::instance().maxFileSize();
}
void Core::resetLogCollection() {
    LogCollection::instance().reset();
}
std::string Core::getLogCollectionUploadServerUrl() const {
    return d->logUploadUrl;
}
void Core::uploadLogCollection() {
    d->logUpload().upload();
}

// --- Sound and video devices, echo canceller --------------------------------------------------------------------
std::list<std::shared_ptr<AudioDevice>> Core::getExtendedAudioDevices() {
    return d->devices().audioDevices();
}
std::shared_ptr<AudioDevice> Core::getInputAudioDevice() {
    return d->devices().input();
}
std::shared_ptr<AudioDevice> Core::getOutputAudioDevice() {
    return d->devices().output();
}
std::shared_ptr<AudioDevice> Core::getDefaultInputAudioDevice() {
    return d->devices().defaultInput();
}
std::shared_ptr<AudioDevice> Core::getDefaultOutputAudioDevice() {
    return d->devices().defaultOutput();
}
void Core::setInputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    d->devices().setInput(device);
}
void Core::setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    d->devices().setOutput(device);
}
void Core::setDefaultInputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    d->devices().setDefaultInput(device);
}
void Core::setDefaultOutputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    d->devices().setDefaultOutput(device);
}
void Core::reloadSoundDevices() {
    d->devices().reloadSoundDevices();
}
void Core::reloadVideoDevices() {
    d->devices().reloadVideoDevices();
}
std::list<std::string> Core::getVideoDevicesList() {
    return d->devices().videoDevices();
}
std::string Core::getVideoDevice() {
    return d->devices().videoDevice();
}
int Core::setVideoDevice(const std::string &name) {
    return d->devices().setVideoDevice(name);
}
// One direction is enough: with capture off and display on, video still counts as enabled. Both
// are on when their keys are absent.
bool Core::videoEnabled() const {
    return videoCaptureEnabled() || videoDisplayEnabled();
}
bool Core::videoCaptureEnabled() const {
    return d->config->getInt(section::kVideo, "capture", 1) != 0;
}
bool Core::videoDisplayEnabled() const {
    return d->config->getInt(section::kVideo, "display", 1) != 0;
}
void Core::enableVideoCapture(bool enable) {
    d->config->setInt(section::kVideo, "capture", enable ? 1 : 0);
}
void Core::enableVideoDisplay(bool enable) {
    d->config->setInt(section::kVideo, "display", enable ? 1 : 0);
}
bool Core::echoCancellationEnabled() const {
    return d->config->getInt(section::kSound, "echocancellation", 1) != 0;
}
void Core::enableEchoCancellation(bool enable) {
    d->config->setInt(section::kSound, "echocancellation", enable ? 1 : 0);
    // The value is stored before the call engine is told, so an engine that rereads the
    // configuration finds the new one. Without a call engine there is nobody to tell, and the
    // setting simply waits in the configuration.
    if (d->hasCallEngine())
        d->callEngine()->soundSettingsChanged();
}
bool Core::noiseSuppressionEnabled() const {
    // Off when the key is absent, unlike echo cancellation, which defaults to on.
    return d->config->getInt(section::kSound, "noisesuppression", 0) != 0;
}
void Core::enableNoiseSuppression(bool enable) {
    d->config->setInt(section::kSound, "noisesuppression", enable ? 1 : 0);
    if (d->hasCallEngine())
        d->callEngine()->soundSettingsChanged();
}
int Core::startEchoCancellerCalibration() {
    return d->devices().startEchoCancellerCalibration();
}
// Just the address of this object: it carries no ownership and is valid only as long as the core
// lives.
void *Core::cPtr() {
    return this;
}
// The same factory createLocalPlayer() uses to find its sound card and build its media player.
VsmFactory *Core::getVsmFactory() const {
    return d->devices().vsmFactory();
}

// --- Provisioning and version check ---------------------------------------------------------------------------
int Core::setProvisioningUri(const std::string &uri) {
    return d->provisioning().setUri(uri);
}
std::string Core::getProvisioningUri() const {
    return d->provisioning().uri();
}
void Core::checkForUpdate(const std::string &currentVersion) {
    d->provisioning().checkForUpdate(currentVersion);
}

} // namespace vorlane
