#pragma once

#include <QNetworkAccessManager>

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "core/EventQueue.hpp"
#include "core/ListenerSet.hpp"
#include "vorlane/Clock.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/Enums.hpp"

namespace vorlane {

class AccountEngine;
class CallEngine;
class ChatEngine;
class Conference;
class ConferenceInfo;
class Core;
class DeviceEngine;
class FriendEngine;
class FriendList;
class LogUploadEngine;
class MeetingEngine;
class PayloadType;
class Player;
class ProvisioningEngine;
class RemoteContactDirectory;
class SipAgent;
class SipNetwork;
class VideoEngine;
struct CoreEnvironment;

// The state of one core and the way to its engines: the engines reach the core, its queue, its clock and
// its network only through here, never through the public Core.
class CorePrivate {
public:
    CorePrivate(Core &core, const std::string &configPath, const std::string &factoryConfigPath,
                const CoreEnvironment &environment);
    ~CorePrivate();
    CorePrivate(const CorePrivate &) = delete;
    CorePrivate &operator=(const CorePrivate &) = delete;

    static CorePrivate &of(const Core &core);

    [[nodiscard]] std::shared_ptr<Core> core() const;
    // Queues an event for the next iterate(). Usable from any thread. `neededByStop`: see EventQueue::post.
    void post(std::function<void()> event, std::function<bool()> neededByStop = {});
    // Runs the event on the first iterate() at least `ms` milliseconds from now on the core's clock.
    void postDelayed(int ms, std::function<void()> event);
    // See Core::getIterationDelay.
    [[nodiscard]] int iterationDelay() const;
    // True while iterate() is dispatching on the calling thread.
    [[nodiscard]] bool isDispatching() const;
    // Completed iterate() calls; read from any thread.
    std::atomic<unsigned long long> iterations = 0;
    // Inside iterate(): queues the delayed events that are due, then runs what is queued.
    void runEvents();
    // The new state at once; its callback from the next iterate().
    void setGlobalState(GlobalState state, const std::string &message);
    // Tells the listeners of a store's trouble from the next iterate(). A failure to write is told once until
    // the store writes again, which is told too. Usable from any thread.
    void reportStorage(StorageProblem problem, const std::string &store, const std::string &detail);
    // The folder of the core's databases: "storage"/"folder" of the configuration, else the factory's
    // data folder, else the folder of the configuration file; empty for a core without files.
    [[nodiscard]] std::string storageFolder() const;

    // The engines, made on first use.
    std::shared_ptr<SipAgent> sipAgent();
    std::shared_ptr<AccountEngine> accountEngine();
    std::shared_ptr<CallEngine> callEngine();
    std::shared_ptr<ChatEngine> chatEngine();
    DeviceEngine &devices();
    VideoEngine &video();
    [[nodiscard]] bool hasCallEngine() const { return m_callEngine != nullptr; }
    ProvisioningEngine &provisioning();
    LogUploadEngine &logUpload();
    QNetworkAccessManager *networkManager();
    std::shared_ptr<FriendEngine> friendEngine();
    std::shared_ptr<MeetingEngine> meetingEngine();

    Core &q;
    const std::shared_ptr<Config> config;
    // The configuration file found damaged has been told of.
    bool configDamageTold = false;
    const std::shared_ptr<SipNetwork> network;
    const std::shared_ptr<Clock> clock;
    ListenerSet<CoreListener> listeners;

    // Codec lists, made on first use; reloadVsmPlugins may add downloaded ones.
    void ensurePayloadTypes();
    bool payloadTypesMade = false;
    std::list<std::shared_ptr<PayloadType>> audioPayloadTypes, videoPayloadTypes, textPayloadTypes;
    int vsmPluginReloads = 0;
    EventQueue events;
    GlobalState globalState = GlobalState::Off;

    bool previewWindow = false;
    bool videoPreview = false;
    std::string userAgentName, userAgentVersion;
    std::string logUploadUrl;
    std::string zrtpSecretsFile, userCertificatesPath, rootCa;
    bool friendListSubscription = false;
    CodecPriorityPolicy videoCodecPolicy = CodecPriorityPolicy::Basic;
    std::list<std::string> chatFilesDirs;
    bool chatFilesDeletion = false;
    bool hidDetection = false;
    int missedCalls = 0;
    std::list<std::shared_ptr<FriendList>> friendLists;
    // Sounds asked of playLocal, oldest first, and the player of the latest one.
    std::list<std::string> playedLocalSounds;
    std::shared_ptr<Player> localSoundPlayer;
    // The last DTMF tone played locally, kept until the next one.
    std::shared_ptr<Player> dtmfPlayer;
    // Every player made, so that the video engine draws those that show a file's video.
    std::list<std::weak_ptr<Player>> players;
    std::list<std::shared_ptr<RemoteContactDirectory>> remoteDirectories;
    bool directoriesLoaded = false;
    // Meetings found on the network, by address: the same record each time.
    std::map<std::string, std::shared_ptr<ConferenceInfo>> meetings;
    // Conferences hosted here, and those this core asked a conference server for, until they are terminated.
    std::list<std::shared_ptr<Conference>> conferences;
    // The core of a conference server: incoming calls start or join its conferences.
    bool conferenceServer = false;

private:
    std::thread::id m_dispatchingThread;
    int m_dispatchDepth = 0;
    mutable std::mutex m_timersMutex;
    std::mutex m_storageMutex;
    std::set<std::string> m_failingStores;
    std::multimap<Clock::TimePoint, std::function<void()>> m_timers;
    std::unique_ptr<QNetworkAccessManager> m_networkManager;
    std::shared_ptr<SipAgent> m_sipAgent;
    std::shared_ptr<AccountEngine> m_accountEngine;
    std::shared_ptr<CallEngine> m_callEngine;
    std::shared_ptr<ChatEngine> m_chatEngine;
    std::unique_ptr<DeviceEngine> m_devices;
    std::unique_ptr<VideoEngine> m_video;
    std::unique_ptr<ProvisioningEngine> m_provisioning;
    std::unique_ptr<LogUploadEngine> m_logUpload;
    std::shared_ptr<FriendEngine> m_friendEngine;
    std::shared_ptr<MeetingEngine> m_meetingEngine;
};

} // namespace vorlane
