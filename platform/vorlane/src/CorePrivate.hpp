#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "EventQueue.hpp"
#include "ListenerSet.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/Enums.hpp"

namespace vorlane {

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

    std::shared_ptr<Account> defaultAccount;
    // Log collection upload.
    std::unique_ptr<QNetworkAccessManager> network;
    QPointer<QNetworkReply> upload;
};

} // namespace vorlane
