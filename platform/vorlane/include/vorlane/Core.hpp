#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "vorlane/Conference.hpp"
#include "vorlane/Enums.hpp"

struct VsmFactory;

namespace vorlane {

class Account;
class AccountManagerServices;
class AccountParams;
class Address;
class AudioDevice;
class AuthInfo;
class Call;
class CallLog;
class CallParams;
class ChatRoom;
class ConferenceInfo;
class ConferenceScheduler;
class ConferenceParams;
class Content;
class Config;
class CoreListener;
class CorePrivate;
class Friend;
class MagicSearch;
class LdapParams;
class RemoteContactDirectory;
class FriendList;
class NatPolicy;
class PresenceModel;
class PayloadType;
class PresenceNote;
class Player;
class Recorder;
class RecorderParams;
struct CoreEnvironment;

// The library core. Requests return at once; their outcomes are delivered by later iterate() calls.
class Core : public std::enable_shared_from_this<Core> {
public:
    Core(const std::string &configPath, const std::string &factoryConfigPath);
    // A core on another network or clock than the defaults (tests and tools).
    Core(const std::string &configPath, const std::string &factoryConfigPath, const CoreEnvironment &environment);
    ~Core();
    Core(const Core &) = delete;
    Core &operator=(const Core &) = delete;

    void addListener(const std::shared_ptr<CoreListener> &listener);
    void removeListener(const std::shared_ptr<CoreListener> &listener);

    // Lifecycle.
    int start();
    void stop();
    void iterate();
    // How soon iterate() has work, in milliseconds: 0 when it has some now (queued events, calls, video to draw),
    // the time to the next scheduled event otherwise, -1 when nothing is scheduled. Work can also arrive from
    // other threads (the network, directory searches, the media library): the wake-up handler is called, on the
    // thread it arrives on, whenever some is queued. An application that iterates less often while the core is
    // idle still iterates every few hundred milliseconds for what announces itself only there (devices plugged in,
    // players ending).
    [[nodiscard]] int getIterationDelay() const;
    void setIterationWakeUp(std::function<void()> handler);
    GlobalState getGlobalState() const;

    std::shared_ptr<Config> getConfig() const;

    // Settings the start sequence applies.
    void usePreviewWindow(bool yes);
    void enableVideoPreview(bool enable);
    bool videoPreviewEnabled() const;
    // A renderer for the camera preview (the context is null), or null when none can be made; the preview
    // draws into the renderer set last while it is enabled, null detaches.
    void *createNativePreviewWindowId(void *context);
    void setNativePreviewWindowId(void *windowId);
    [[nodiscard]] void *getNativePreviewWindowId() const;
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

    // Media and network settings, persisted in the configuration.
    bool ipv6Enabled() const;
    void enableIpv6(bool enable);
    bool callToneIndicationsEnabled() const;
    void enableCallToneIndications(bool enable);
    // -1 never, 0 always, n files up to n bytes.
    int getMaxSizeForAutoDownloadIncomingFiles() const;
    void setMaxSizeForAutoDownloadIncomingFiles(int size);
    Conference::Layout getDefaultConferenceLayout() const;
    void setDefaultConferenceLayout(Conference::Layout layout);
    MediaEncryption getMediaEncryption() const;
    void setMediaEncryption(MediaEncryption encryption);
    bool isMediaEncryptionMandatory() const;
    void setMediaEncryptionMandatory(bool mandatory);
    std::string getRing() const;
    void setRing(const std::string &path);
    int getCallsNb() const;

    // Friend lists: the list whose display name is exactly the text, or null.
    std::shared_ptr<FriendList> getFriendListByName(const std::string &name) const;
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
    // Accounts and credentials.
    std::shared_ptr<AccountParams> createAccountParams();
    std::shared_ptr<Account> createAccount(const std::shared_ptr<AccountParams> &params);
    // 0, or -1 for a null account, one without identity, or one already added.
    int addAccount(const std::shared_ptr<Account> &account);
    void removeAccount(const std::shared_ptr<Account> &account);
    void removeAccountWithData(const std::shared_ptr<Account> &account);
    [[nodiscard]] std::list<std::shared_ptr<Account>> getAccountList() const;
    [[nodiscard]] std::shared_ptr<Account> getDefaultAccount() const;
    void setDefaultAccount(const std::shared_ptr<Account> &account);
    void addAuthInfo(const std::shared_ptr<AuthInfo> &info);
    void removeAuthInfo(const std::shared_ptr<const AuthInfo> &info);
    [[nodiscard]] std::list<std::shared_ptr<AuthInfo>> getAuthInfoList() const;
    [[nodiscard]] std::shared_ptr<const AuthInfo> findAuthInfo(const std::string &realm, const std::string &username,
                                                               const std::string &sipDomain) const;
    void clearAllAuthInfo();
    void abortAuthentication(const std::shared_ptr<const AuthInfo> &info);
    void refreshRegisters();
    std::shared_ptr<NatPolicy> createNatPolicy();
    std::shared_ptr<PresenceModel> createPresenceModel();
    std::shared_ptr<PresenceNote> createPresenceNote(const std::string &content, const std::string &lang);
    // The model last published by any account.
    [[nodiscard]] std::shared_ptr<PresenceModel> getPresenceModel() const;
    [[nodiscard]] bool quorinX3DhAvailable() const;
    [[nodiscard]] bool quorinX3DhEnabled() const;
    // A full address, or a user name or phone number on the default account's domain; null otherwise.
    [[nodiscard]] std::shared_ptr<Address> interpretUrl(const std::string &text, bool applyInternationalPrefix) const;
    // Calls and friend lists.
    // A new outgoing call from the default account (parameters may be null), or null.
    std::shared_ptr<Call> inviteAddressWithParams(const std::shared_ptr<const Address> &address,
                                                  const std::shared_ptr<const CallParams> &params);
    [[nodiscard]] std::list<std::shared_ptr<Call>> getCalls() const;
    // Default parameters for a new call (null), or a copy of that call's parameters.
    std::shared_ptr<CallParams> createCallParams(const std::shared_ptr<Call> &call);
    // The call whose media run, or the last outgoing one; null when none or held by the user.
    [[nodiscard]] std::shared_ptr<Call> getCurrentCall() const;
    [[nodiscard]] std::shared_ptr<Call> getCallByRemoteAddress2(const std::shared_ptr<const Address> &address) const;
    void terminateAllCalls();
    // Plays a tone locally; the character 0 plays nothing.
    void playDtmf(char dtmf, int durationMs);
    // Plays a sound file on the playback card and returns at once; 0, or -1 when it cannot be played (no
    // playback card, or a file that does not open).
    int playLocal(const std::string &path);
    // The logs between these parties, newest first; and the removal of one.
    [[nodiscard]] std::list<std::shared_ptr<CallLog>> getCallHistory(const std::shared_ptr<const Address> &remote,
                                                                     const std::shared_ptr<const Address> &local) const;
    void removeCallLog(const std::shared_ptr<CallLog> &log);
    std::shared_ptr<FriendList> createFriendList();
    void addFriendList(const std::shared_ptr<FriendList> &list);
    void removeFriendList(const std::shared_ptr<FriendList> &list);
    [[nodiscard]] std::list<std::shared_ptr<FriendList>> getFriendsLists() const;
    // Contacts: a new friend in no list; the first friend of any list with an address weakly equal to it.
    std::shared_ptr<Friend> createFriend();
    // A new contact search over this core.
    std::shared_ptr<MagicSearch> createMagicSearch();
    // Directories searched by the contact search, in the order they were added.
    [[nodiscard]] std::list<std::shared_ptr<RemoteContactDirectory>> getRemoteContactDirectories() const;
    // New LDAP parameters with default values.
    std::shared_ptr<LdapParams> createLdapParams();
    // A directory made from these parameters, not yet added.
    std::shared_ptr<RemoteContactDirectory> createLdapRemoteContactDirectory(const std::shared_ptr<LdapParams> &params);
    void addRemoteContactDirectory(const std::shared_ptr<RemoteContactDirectory> &directory);
    // Removing one never added does nothing.
    void removeRemoteContactDirectory(const std::shared_ptr<RemoteContactDirectory> &directory);
    [[nodiscard]] std::shared_ptr<Friend> findFriend(const std::shared_ptr<const Address> &address) const;
    // Client of the provider's account service ("account_creator"/"url").
    std::shared_ptr<AccountManagerServices> createAccountManagerServices();

    // Chat rooms (CoreChat.cpp).
    // Defaults (audio on, the default account), or a copy of the conference's parameters.
    std::shared_ptr<ConferenceParams> createConferenceParams(const std::shared_ptr<Conference> &conference);
    // Conferences and meetings (CoreConferences.cpp).
    // A conference hosted by this core for the parameters' account (else the default one), or null
    // (no account, core not On).
    std::shared_ptr<Conference> createConferenceWithParams(const std::shared_ptr<ConferenceParams> &params);
    // The meeting whose address weakly equals the address; null when none or for a null address.
    [[nodiscard]] std::shared_ptr<ConferenceInfo>
    findConferenceInformationFromUri(const std::shared_ptr<const Address> &uri) const;
    // A scheduler of meetings for that account (CoreMeetings.cpp).
    std::shared_ptr<ConferenceScheduler> createConferenceScheduler(const std::shared_ptr<Account> &account);
    // Removes the stored meeting at once; the accounts concerned hear of it later.
    void deleteConferenceInformation(const std::shared_ptr<ConferenceInfo> &info);
    // A new room in state Instantiated, or null (no chat parameters, no account, not one participant).
    std::shared_ptr<ChatRoom> createChatRoom(const std::shared_ptr<ConferenceParams> &params,
                                             const std::list<std::shared_ptr<Address>> &participants);
    [[nodiscard]] std::shared_ptr<ChatRoom> searchChatRoom(const std::shared_ptr<ConferenceParams> &params,
                                                           const std::shared_ptr<const Address> &localAddress,
                                                           const std::shared_ptr<const Address> &remoteAddress,
                                                           const std::list<std::shared_ptr<Address>> &participants);
    void deleteChatRoom(const std::shared_ptr<ChatRoom> &room);
    [[nodiscard]] std::list<std::shared_ptr<ChatRoom>> getChatRooms() const;
    std::shared_ptr<Content> createContent();

    // Recorders (CoreRecorders.cpp).
    std::shared_ptr<RecorderParams> createRecorderParams();
    std::shared_ptr<Recorder> createRecorder(const std::shared_ptr<RecorderParams> &params);
    // Players (CorePlayers.cpp): a player on the playback card of that id (the output in use when the id is empty
    // or names no playback card); null when the machine has no playback card. The window, when given, shows the
    // file's video.
    std::shared_ptr<Player> createLocalPlayer(const std::string &soundCardId, const std::string &videoDisplay,
                                              void *windowId);

    // Unseen events: missed calls and unread messages of the local accounts.
    [[nodiscard]] int getMissedCallsCount() const;
    void resetMissedCallsCount();
    [[nodiscard]] int getUnreadChatMessageCountFromActiveLocals() const;
    // --- Sound and video devices, echo canceller --------------------------------------------------------------
    std::list<std::shared_ptr<AudioDevice>> getExtendedAudioDevices();
    std::shared_ptr<AudioDevice> getInputAudioDevice();
    std::shared_ptr<AudioDevice> getOutputAudioDevice();
    std::shared_ptr<AudioDevice> getDefaultInputAudioDevice();
    std::shared_ptr<AudioDevice> getDefaultOutputAudioDevice();
    void setInputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void setDefaultInputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void setDefaultOutputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void reloadSoundDevices();
    void reloadVideoDevices();
    std::list<std::string> getVideoDevicesList();
    std::string getVideoDevice();
    int setVideoDevice(const std::string &name);
    bool videoEnabled() const;
    bool videoCaptureEnabled() const;
    bool videoDisplayEnabled() const;
    void enableVideoCapture(bool enable);
    void enableVideoDisplay(bool enable);
    bool echoCancellationEnabled() const;
    void enableEchoCancellation(bool enable);
    bool noiseSuppressionEnabled() const;
    void enableNoiseSuppression(bool enable);
    // 0 when started, -1 while a calibration runs; the result comes later through onEcCalibrationResult.
    // Codecs by media family, in preference order.
    [[nodiscard]] std::list<std::shared_ptr<PayloadType>> getAudioPayloadTypes() const;
    [[nodiscard]] std::list<std::shared_ptr<PayloadType>> getVideoPayloadTypes() const;
    [[nodiscard]] std::list<std::shared_ptr<PayloadType>> getTextPayloadTypes() const;
    // Rescans the codec plug-ins of the folder (the data folder's "codecs" when empty); a library whose
    // name holds "h264" adds the video codec H264.
    void reloadVsmPlugins(const std::string &path);
    // Stand-in control: how many times the plug-ins were rescanned.
    [[nodiscard]] int getVsmPluginsReloadCount() const;
    int startEchoCancellerCalibration();
    // Handle for vorlane_core_get_vsm_factory(); the core owns one media factory.
    void *cPtr();
    VsmFactory *getVsmFactory() const;

    // Remote provisioning: a file:// path of a readable file or an http(s) address, fetched and merged
    // into the configuration at the next start, then cleared. 0 when usable, -1 otherwise.
    int setProvisioningUri(const std::string &uri);
    [[nodiscard]] std::string getProvisioningUri() const;
    // Fetches "<misc/version_check_url_root>/<platform>.txt" ("<version> <url>"); the result reaches
    // onVersionUpdateCheckResultReceived.
    void checkForUpdate(const std::string &currentVersion);

private:
    friend class CorePrivate;
    std::unique_ptr<CorePrivate> d;
};

} // namespace vorlane
