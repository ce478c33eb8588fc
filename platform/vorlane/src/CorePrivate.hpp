/*
 * Holds the state that the engines of one core share: configuration, listeners, the event queue,
 * feature settings, the log upload and the account engine. Delayed work waits in timers until
 * postDueTimers moves what is due into events, so a delayed callback runs the same way as a posted
 * one.
 */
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

#include "EventQueue.hpp"
#include "ListenerSet.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/Enums.hpp"

namespace vorlane {

class AccountEngine;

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
    // Accounts and delayed events.
    std::shared_ptr<AccountEngine> accountEngine;
    std::mutex timersMutex;
    // Keyed by due time, earliest first; callbacks with equal times keep the order in which they
    // were inserted.
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> timers;
    // Queues the delayed events that are due, so that this iterate() runs them.
    void postDueTimers() {
        std::lock_guard lock(timersMutex);
        const auto now = std::chrono::steady_clock::now();
        // Sorted keys let the loop stop at the first timer not yet due: with now at 10 s, entries
        // for 8 s and 10 s move and one for 11 s stays.
        for (auto it = timers.begin(); it != timers.end() && it->first <= now; it = timers.erase(it))
            events.post(std::move(it->second));
    }
};

} // namespace vorlane
