#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/EventQueue.hpp"
#include "core/ListenerSet.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AudioDevice.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/Enums.hpp"
#include <vector>
#include <vesmira/vsm.h>

namespace vorlane {

class AccountEngine;
class CallEngine;
class FriendList;

class CorePrivate {
public:
    std::shared_ptr<Config> config;
    ListenerSet<CoreListener> listeners;
    EventQueue events;
    GlobalState globalState = GlobalState::Off;
    std::thread::id dispatchingThread;
    int dispatchDepth = 0;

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

    // Log collection upload.
    std::unique_ptr<QNetworkAccessManager> network;
    QPointer<QNetworkReply> upload;
    // Remote provisioning and version check.
    QPointer<QNetworkReply> provisioning, versionCheck;
    QNetworkAccessManager *networkManager() {
        if (!network)
            network = std::make_unique<QNetworkAccessManager>();
        return network.get();
    }
    // Accounts and delayed events.
    std::shared_ptr<AccountEngine> accountEngine;
    // Calls and friend lists.
    std::shared_ptr<CallEngine> callEngine;
    std::list<std::shared_ptr<FriendList>> friendLists;
    std::mutex timersMutex;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> timers;
    // Queues the delayed events that are due, so that this iterate() runs them.
    void postDueTimers() {
        std::lock_guard lock(timersMutex);
        const auto now = std::chrono::steady_clock::now();
        for (auto it = timers.begin(); it != timers.end() && it->first <= now; it = timers.erase(it))
            events.post(std::move(it->second));
    }

    // Sound and video devices. The list is built on first use and follows the card manager's revision.
    std::unique_ptr<VsmFactory, void (*)(VsmFactory *)> vsmFactory{vsm_factory_new(), &vsm_factory_destroy};
    std::vector<std::shared_ptr<AudioDevice>> audioDevices;
    bool audioDevicesListed = false;
    unsigned int audioDevicesRevision = 0, audioDevicesAnnounced = 0;
    std::shared_ptr<AudioDevice> inputDevice, outputDevice;
    std::list<std::string> videoDevices;
    bool videoDevicesListed = false;
    std::string videoDevice;
    bool ecCalibrationRunning = false;
};

} // namespace vorlane
