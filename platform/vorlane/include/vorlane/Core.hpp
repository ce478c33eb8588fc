#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "vorlane/Enums.hpp"

namespace vorlane {

class Config;
class CoreListener;
class CorePrivate;

// The library core. Requests return at once; their outcomes are delivered by later iterate() calls.
class Core : public std::enable_shared_from_this<Core> {
public:
    Core(const std::string &configPath, const std::string &factoryConfigPath);
    ~Core();
    Core(const Core &) = delete;
    Core &operator=(const Core &) = delete;

    void addListener(const std::shared_ptr<CoreListener> &listener);
    void removeListener(const std::shared_ptr<CoreListener> &listener);

    // Lifecycle.
    int start();
    void stop();
    void iterate();
    GlobalState getGlobalState() const;

    std::shared_ptr<Config> getConfig() const;

    // Settings the start sequence applies.
    void usePreviewWindow(bool yes);
    void enableVideoPreview(bool enable);
    bool videoPreviewEnabled() const;
    void setUserAgent(const std::string &name, const std::string &version);
    std::string getUserAgent() const;
    void setLogCollectionUploadServerUrl(const std::string &url);
    std::string getZrtpSecretsFile() const;
    void setZrtpSecretsFile(const std::string &path);
    std::string getUserCertificatesPath() const;
    void setUserCertificatesPath(const std::string &path);
    std::string getRootCa() const;
    void setRootCa(const std::string &path);
    void enableFriendListSubscription(bool enable);
    bool isFriendListSubscriptionEnabled() const;
    void setVideoCodecPriorityPolicy(CodecPriorityPolicy policy);
    CodecPriorityPolicy getVideoCodecPriorityPolicy() const;
    void setChatMessageFilesDirectories(const std::list<std::string> &dirs);
    std::list<std::string> getChatMessageFilesDirectories() const;
    void enableChatMessageFilesDeletion(bool enable);
    bool chatMessageFilesDeletionEnabled() const;
    void startHidDevicesDetection();
    void stopHidDevicesDetection();

    // Log collection. The static operations are process-wide and usable before any core exists.
    enum class LogCollectionUploadState { InProgress = 0, Delivered = 1, NotDelivered = 2 };
    static void enableLogCollection(LogCollectionState state);
    static LogCollectionState logCollectionEnabled();
    static void setLogCollectionPath(const std::string &path);
    static std::string getLogCollectionPath();
    static void setLogCollectionPrefix(const std::string &prefix);
    static std::string getLogCollectionPrefix();
    static void setLogCollectionMaxFileSize(size_t size);
    static size_t getLogCollectionMaxFileSize();
    static void resetLogCollection();
    std::string getLogCollectionUploadServerUrl() const;
    // Sends the collected files to the upload address; the outcome reaches the core listeners.
    void uploadLogCollection();

    // Engine side: queues an event for the next iterate() of this core. Usable from any thread.
    void post(std::function<void()> event);
    // True while iterate() is dispatching on the calling thread.
    bool isDispatching() const;

private:
    template <class F> void notifyListeners(F &&f);
    void setGlobalState(GlobalState state, const std::string &message);
    std::unique_ptr<CorePrivate> d;
};

} // namespace vorlane
