#pragma once

#include <ctime>
#include <list>
#include <memory>
#include <string>

namespace vorlane {

class Core;
class Content;
class ConferenceInfo;
class ParticipantInfo;
struct CoreEnvironment;
// Addresses, credentials and dial plans.
class Address;
class AuthInfo;
class BearerToken;
class DialPlan;
class ErrorInfo;
class FriendPhoneNumber;
class VideoRendererFactory;
class VideoSourceDescriptor;

// Process-wide entry point of the library.
class Factory {
public:
    static std::shared_ptr<Factory> get();

    void setMspluginsDir(const std::string &path);
    void setTopResourcesDir(const std::string &path);
    void setDataDir(const std::string &path);
    void setDownloadDir(const std::string &path);
    void setConfigDir(const std::string &path);

    std::string getMspluginsDir() const;
    std::string getTopResourcesDir() const;
    std::string getDataDir() const;
    std::string getDownloadDir() const;
    std::string getConfigDir() const;

    // A folder with the library's sounds ("incoming_chat.wav", "ring.wav"): "sounds" in the data
    // folder (the system's temporary folder before one is set), written on first use.
    std::string getSoundResourcesDir() const;

    // A new core, not started, over the writable and the read-only configuration files.
    std::shared_ptr<Core> createCore(const std::string &configPath, const std::string &factoryConfigPath,
                                     void *systemContext);
    // The same on another network or clock than the defaults (tests and tools).
    std::shared_ptr<Core> createCore(const std::string &configPath, const std::string &factoryConfigPath,
                                     void *systemContext, const CoreEnvironment &environment);

    // A file content for an existing local file (null when there is none); also used on the UI thread.
    std::shared_ptr<Content> createContentFromFile(const std::string &path);
    // The meeting of a "text/calendar" content (a calendar invitation, update or cancellation); null for
    // any other content or a calendar without an event.
    std::shared_ptr<ConferenceInfo>
    createConferenceInfoFromIcalendarContent(const std::shared_ptr<const Content> &content) const;
    // An empty meeting record (state New, no address) and one invitee of it.
    std::shared_ptr<ConferenceInfo> createConferenceInfo() const;
    std::shared_ptr<ParticipantInfo> createParticipantInfo(const std::shared_ptr<const Address> &address) const;
    // Addresses, credentials and dial plans; createAddress is also safe on other threads.
    std::shared_ptr<Address> createAddress(const std::string &text) const;
    std::shared_ptr<AuthInfo> createAuthInfo(const std::string &username, const std::string &userid,
                                             const std::string &password, const std::string &ha1,
                                             const std::string &realm, const std::string &domain) const;
    std::shared_ptr<AuthInfo> createAuthInfo(const std::string &username, const std::string &userid,
                                             const std::string &password, const std::string &ha1,
                                             const std::string &realm, const std::string &domain,
                                             const std::string &algorithm) const;
    std::shared_ptr<BearerToken> createBearerToken(const std::string &token, time_t expiresAt) const;
    // An error to end a call with (Call::terminateWithErrorInfo).
    std::shared_ptr<ErrorInfo> createErrorInfo() const;
    // An empty screen-sharing source: type Display without a screen chosen (index -1).
    std::shared_ptr<VideoSourceDescriptor> createVideoSourceDescriptor() const;
    // A labelled phone number of a contact.
    std::shared_ptr<FriendPhoneNumber> createFriendPhoneNumber(const std::string &number,
                                                               const std::string &label) const;
    // The same plans in the same order on every call.
    std::list<std::shared_ptr<DialPlan>> getDialPlans() const;

    // The maker of video renderers (native window ids); null until the application installs one.
    // Thread-safe.
    void setVideoRendererFactory(std::shared_ptr<VideoRendererFactory> factory);
    [[nodiscard]] std::shared_ptr<VideoRendererFactory> getVideoRendererFactory() const;

private:
    Factory() = default;
    std::string m_mspluginsDir, m_topResourcesDir, m_dataDir, m_downloadDir, m_configDir;
    std::shared_ptr<VideoRendererFactory> m_videoRendererFactory;
};

} // namespace vorlane
