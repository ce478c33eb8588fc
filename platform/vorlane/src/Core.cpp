/*
 * Runs the core's life cycle, its settings and the upload of collected logs over the state in
 * CorePrivate. Listener reports are not made on the spot: they are posted to the event queue and
 * run when the application calls iterate, so without iterate a started core does not reach On.
 * Reports use shared_from_this, so a Core must be owned by a shared_ptr. Some settings live in
 * memory, some in the configuration, and three paths in both. An upload also needs a running Qt
 * event loop, as its progress and end arrive as signals.
 */
#include "vorlane/Core.hpp"

#include <QMetaEnum>
#include <QNetworkRequest>
#include <QUrl>

#include "AccountEngine.hpp"
#include "CorePrivate.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/Factory.hpp"

#include <iterator>
#include "LogCollection.hpp"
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
} // namespace

// These three paths are read once and kept in memory, where their getters look; a later change
// made directly in the configuration does not show in them. Most other stored settings are read
// from the configuration at each call.
Core::Core(const std::string &configPath, const std::string &factoryConfigPath) : d(std::make_unique<CorePrivate>()) {
    d->config = Config::newWithFactory(configPath, factoryConfigPath);
    d->zrtpSecretsFile = d->config->getString(kMiscSection, "zrtp_secrets_file", "");
    d->userCertificatesPath = d->config->getString(kSipSection, "user_certificates_path", "");
    d->rootCa = d->config->getString(kSipSection, "root_ca", "");
}

Core::~Core() = default;

void Core::addListener(const std::shared_ptr<CoreListener> &listener) { d->listeners.add(listener); }
void Core::removeListener(const std::shared_ptr<CoreListener> &listener) { d->listeners.remove(listener); }

// The template's body stands here and not in a header, so new calls with other callables have to
// be made in this file.
template <class F> void Core::notifyListeners(F &&f) { d->listeners.notify(std::forward<F>(f)); }

void Core::setGlobalState(GlobalState state, const std::string &message) {
    // The event captures plain `this`: the queue belongs to the core, and a shared pointer held in
    // it would keep the core alive while the event waits. `self` is taken when the event runs and
    // holds the core during the calls.
    post([this, state, message] {
        auto self = shared_from_this();
        notifyListeners([&](CoreListener &l) { l.onGlobalStateChanged(self, state, message); });
    });
    // The state changes at once while listeners hear of it in a later iterate, so getGlobalState
    // may be ahead of the last report.
    d->globalState = state;
}

// Only begins the start: 0 means it is under way, and On follows through the events below. A core
// that is starting or already On answers -1 and changes nothing; after stop it may be started
// again.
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
            // Set before the report, so a listener that asks getGlobalState while hearing On gets
            // On. The account engine is told last, after the listeners.
            d->globalState = GlobalState::On;
            notifyListeners([&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::On, "Ready"); });
            accountEngine()->onCoreOn();
        });
    });
    return 0;
}

// Takes effect at once, but Shutdown and Off reach the listeners only if iterate is called once
// more. A core already Off reports nothing.
void Core::stop() {
    if (d->globalState == GlobalState::Off)
        return;
    // Drops what is still waiting, above all the rest of an unfinished start: after start and stop
    // without an iterate between them, the waiting step can no longer set the state back to On. It
    // comes before onStop and the post below, since it would otherwise discard events posted
    // there.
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
    // A listener may release the last outside reference to the core; this one keeps the core and
    // its private state valid until the counters below are restored.
    auto keepAlive = shared_from_this();
    // A listener may call iterate again from inside an event. The depth then goes from 1 to 2 and
    // back to 1, and the saved thread id is put back, so the outer call still counts as
    // dispatching.
    const auto previous = d->dispatchingThread;
    d->dispatchingThread = std::this_thread::get_id();
    ++d->dispatchDepth;
    // Due timers come before the queue is run, so that what they post can be handled in this same
    // call.
    d->postDueTimers();
    d->events.runPending();
    --d->dispatchDepth;
    d->dispatchingThread = previous;
}

bool Core::isDispatching() const {
    // Both tests are needed: the depth tells that an iterate is running, the id that it runs on
    // the calling thread. Another thread asking meanwhile gets false.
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
    // Name App with version 1.2 gives App/1.2; without a version the name stands alone, with no
    // slash.
    return d->userAgentVersion.empty() ? d->userAgentName : d->userAgentName + "/" + d->userAgentVersion;
}
void Core::setLogCollectionUploadServerUrl(const std::string &url) { d->logUploadUrl = url; }

std::string Core::getZrtpSecretsFile() const { return d->zrtpSecretsFile; }
// Writes both copies: the one in memory, which the getter returns, and the one in the
// configuration, which the next core reads in its constructor. The two path setters below do the
// same.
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
    // Values below -1 are stored as -1, so -5 becomes -1 while 0 stays 0. Minus one is also what
    // the getter returns when nothing is stored.
    d->config->setInt(kAppSection, "auto_download_incoming_files_max_size", size < -1 ? -1 : size);
}
Conference::Layout Core::getDefaultConferenceLayout() const {
    const int value = d->config->getInt(kMiscSection, "conference_layout", int(Conference::Layout::ActiveSpeaker));
    // A number in the file that is not Grid's reads as ActiveSpeaker, so callers get one of these
    // two layouts whatever the file holds.
    return value == int(Conference::Layout::Grid) ? Conference::Layout::Grid : Conference::Layout::ActiveSpeaker;
}
void Core::setDefaultConferenceLayout(Conference::Layout layout) {
    d->config->setInt(kMiscSection, "conference_layout", int(layout));
}
MediaEncryption Core::getMediaEncryption() const {
    const std::string name = d->config->getString(kSipSection, "media_encryption", kEncryptionNames[0]);
    // The position of a name is the enum's number: "zrtp" stands at index 2 and gives
    // MediaEncryption(2). The order of kEncryptionNames must therefore follow the enum, and a new
    // value needs its name at the matching place. An unknown name reads as None.
    for (int i = 0; i < int(std::size(kEncryptionNames)); ++i)
        if (name == kEncryptionNames[i])
            return MediaEncryption(i);
    return MediaEncryption::None;
}
void Core::setMediaEncryption(MediaEncryption encryption) {
    const int index = int(encryption);
    // A value without a name in the table is ignored and the stored one stays.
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
    // The default path is built at each call and not stored, so it follows the factory's sound
    // directory until a ring is set.
    return d->config->getString(kSoundSection, "local_ring", Factory::get()->getSoundResourcesDir() + "/ring.wav");
}
void Core::setRing(const std::string &path) { d->config->setString(kSoundSection, "local_ring", path); }
int Core::getCallsNb() const { return 0; }

std::shared_ptr<FriendList> Core::getFriendListByName(const std::string &) const { return nullptr; }
// --- Log collection ---------------------------------------------------------------------

void Core::enableLogCollection(LogCollectionState state) { LogCollection::instance().setState(state); }
// These settings go to LogCollection's single instance, so cores in one process share them; the
// upload address alone is kept per core.
LogCollectionState Core::logCollectionEnabled() { return LogCollection::instance().state(); }
void Core::setLogCollectionPath(const std::string &path) { LogCollection::instance().setPath(path); }
std::string Core::getLogCollectionPath() { return LogCollection::instance().path(); }
void Core::setLogCollectionPrefix(const std::string &prefix) { LogCollection::instance().setPrefix(prefix); }
std::string Core::getLogCollectionPrefix() { return LogCollection::instance().prefix(); }
void Core::setLogCollectionMaxFileSize(size_t size) { LogCollection::instance().setMaxFileSize(size); }
size_t Core::getLogCollectionMaxFileSize() { return LogCollection::instance().maxFileSize(); }
void Core::resetLogCollection() { LogCollection::instance().reset(); }
std::string Core::getLogCollectionUploadServerUrl() const { return d->logUploadUrl; }

// Returns nothing: refusals, progress and the outcome come through the listeners in a later
// iterate. The checks end with NotDelivered before any request is made.
void Core::uploadLogCollection() {
    // Copied into the finished handler below, which runs long after this method has returned; it
    // therefore captures no local variable by reference.
    const auto report = [this](LogCollectionUploadState state, const std::string &info) {
        post([this, state, info] {
            auto self = shared_from_this();
            notifyListeners([&](CoreListener &l) { l.onLogCollectionUploadStateChanged(self, state, info); });
        });
    };
    const QUrl target(QString::fromStdString(d->logUploadUrl));
    // Asked before the validity test, because an empty QUrl is invalid too and would be reported
    // as a wrong address instead of a missing one.
    if (d->logUploadUrl.empty()) {
        report(LogCollectionUploadState::NotDelivered, "No upload server configured");
        return;
    }
    if (!target.isValid() || (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https"))) {
        report(LogCollectionUploadState::NotDelivered, "Invalid upload server address");
        return;
    }
    // The pointer to the running reply serves as the mark of an upload in progress; the finished
    // handler clears it.
    if (d->upload) {
        report(LogCollectionUploadState::NotDelivered, "An upload is already in progress");
        return;
    }
    // The address may carry credentials: never log them.
    LoggingService::get()->log(
        "vorlane", LogLevel::Message,
        "Uploading log collection to " + target.toString(QUrl::RemoveUserInfo).toStdString());
    // Posted before the request is made, so it stands in the queue ahead of the progress and
    // outcome reports of this upload.
    report(LogCollectionUploadState::InProgress, "");

    // Made at the first upload and then reused. A QNetworkAccessManager works in the thread that
    // made it, so later uploads have to be started from that same thread.
    if (!d->network)
        d->network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain; charset=utf-8"));
    QNetworkReply *reply = d->network->post(request, LogCollection::instance().readAll());
    d->upload = reply;
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this](qint64 sent, qint64 total) {
        // Qt gives a total of -1 when the size is unknown, which as size_t would turn into a huge
        // number; a total of 0 offers no share to show either.
        if (total <= 0)
            return;
        post([this, sent, total] {
            auto self = shared_from_this();
            notifyListeners([&](CoreListener &l) {
                l.onLogCollectionUploadProgressIndication(self, size_t(sent), size_t(total));
            });
        });
    });
    // Emitted after success and failure alike, so the cleanup that both need comes first.
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, report] {
        // A reply must not be deleted inside its own signal, so its deletion waits for the event
        // loop, and the code below can still read from it.
        reply->deleteLater();
        // Cleared before the outcome is posted, so a listener that hears of the end may start the
        // next upload at once.
        d->upload = nullptr;
        if (reply->error() != QNetworkReply::NoError) {
            // The reply's own error text repeats the address; report the error kind and status only.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const char *kind = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
            // valueToKey gives null for a number the enum does not name, and a std::string must
            // not be built from null.
            std::string reason = kind ? kind : "UnknownNetworkError";
            // Without an HTTP answer the attribute is empty and reads as 0. A missing page gives
            // "ContentNotFoundError (HTTP 404)", a refused connection "ConnectionRefusedError"
            // alone.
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
        // The address may be empty, when the server sends neither a Location nor a text; the
        // upload still counts as delivered.
        report(LogCollectionUploadState::Delivered, address.toStdString());
    });
}

} // namespace vorlane
