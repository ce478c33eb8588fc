#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"
#include <vorlane/Conference.hpp>
#include <vorlane/Enums.hpp>

namespace vorlane {
class Config;
class Core;
class FriendList;
} // namespace vorlane
class QFont;
class CaptureTestGraph;

// Typed access to the library's configuration and to the settings the core keeps, on the library
// thread. One instance per process (create/getInstance).
// The implementation is split by area: SettingsModel.cpp (life cycle, locking, do-not-disturb,
// chat decisions), SettingsModelKeys.cpp (configuration keys and core-kept values).
class SettingsModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(SettingsModel)
public:
    explicit SettingsModel(QObject *parent = nullptr);
    ~SettingsModel() override;

    static std::shared_ptr<SettingsModel> create();
    [[nodiscard]] static std::shared_ptr<SettingsModel> getInstance();

    // The entry to read for a lockable key: "name/readonly" when the section has it, else the name.
    [[nodiscard]] std::string getEntryFullName(const std::string &section, const std::string &name) const;

    // Re-announces the configuration-backed values after the configuration became ready.
    void notifyConfigReady();

    // --- Do-not-disturb ----------------------------------------------------------------
    [[nodiscard]] bool dndEnabled() const;
    [[nodiscard]] static bool dndEnabled(const std::shared_ptr<vorlane::Config> &config);
    void enableDnd(bool enabled);
    // Writes sound/disable_ringing as the inverse of the flag; emits nothing.
    void enableRinging(bool enabled);

    // --- Chat availability -------------------------------------------------------------
    [[nodiscard]] bool getSecureChatEnabled() const;
    [[nodiscard]] bool getStandardChatEnabled() const;
    [[nodiscard]] static bool hasDefaultConferenceFactory();

    // --- Readers of a given configuration ----------------------------------------------
    [[nodiscard]] static bool clearLocalLdapFriendsUponStartup(const std::shared_ptr<vorlane::Config> &config);
    [[nodiscard]] static QString getDeviceName(const std::shared_ptr<vorlane::Config> &config);
    [[nodiscard]] static QString getSavedVideosFolder(const std::shared_ptr<vorlane::Config> &config);

    // --- Operations over the running core's configuration ------------------------------
    [[nodiscard]] static std::shared_ptr<vorlane::FriendList> getCardDAVListForNewFriends();
    static void setCardDAVListForNewFriends(const QString &listName);

    [[nodiscard]] bool isCheckForUpdateAvailable() const;
    [[nodiscard]] bool isFileStoreEncrypted() const;

    // --- Section "ui" --------------------------------------------------------------------
    [[nodiscard]] bool getAssistantDisableQrCode() const;
    void setAssistantDisableQrCode(bool value);
    [[nodiscard]] bool getAssistantGoDirectlyToThirdPartySipAccountLogin() const;
    void setAssistantGoDirectlyToThirdPartySipAccountLogin(bool value);
    [[nodiscard]] bool getAssistantHideCreateAccount() const;
    void setAssistantHideCreateAccount(bool value);
    [[nodiscard]] bool getAssistantHideThirdPartyAccount() const;
    void setAssistantHideThirdPartyAccount(bool value);
    [[nodiscard]] QString getAssistantThirdPartySipAccountDomain() const;
    void setAssistantThirdPartySipAccountDomain(const QString &value);
    [[nodiscard]] QString getAssistantThirdPartySipAccountTransport() const;
    void setAssistantThirdPartySipAccountTransport(const QString &value);
    [[nodiscard]] bool getAutoAnswerEnabled() const;
    void setAutoAnswerEnabled(bool value);
    [[nodiscard]] bool getAutoCheckForUpdateOnStart() const;
    [[nodiscard]] bool getAutoStart() const;
    void setAutoStart(bool value);
    [[nodiscard]] bool getAutomaticallyRecordCallsEnabled() const;
    void setAutomaticallyRecordCallsEnabled(bool value);
    [[nodiscard]] QString getCallForwardToAddress() const;
    void setCallForwardToAddress(const QString &value);
    [[nodiscard]] QString getChatNotificationSoundPath() const;
    [[nodiscard]] bool isCheckForUpdateEnabled() const;
    [[nodiscard]] QString getCommandLine() const;
    void setCommandLine(const QString &value);
    [[nodiscard]] bool getDarkModeAllowed() const;
    void setDarkModeAllowed(bool value);
    [[nodiscard]] bool getDisableBroadcastFeature() const;
    void setDisableBroadcastFeature(bool value);
    [[nodiscard]] bool getDisableCallForward() const;
    void setDisableCallForward(bool value);
    [[nodiscard]] bool getDisableCallRecordings() const;
    void setDisableCallRecordings(bool value);
    [[nodiscard]] bool getDisableChatFeature() const;
    void setDisableChatFeature(bool value);
    [[nodiscard]] bool getDisableCommandLine() const;
    void setDisableCommandLine(bool value);
    [[nodiscard]] bool getDisableMeetingsFeature() const;
    [[nodiscard]] bool getDisplayNotificationContent() const;
    void setDisplayNotificationContent(bool value);
    [[nodiscard]] QString getDownloadFolder() const;
    void setDownloadFolder(const QString &folder);
    [[nodiscard]] QFont getEmojiFont() const;
    [[nodiscard]] bool getExitOnClose() const;
    void setExitOnClose(bool value);
    [[nodiscard]] bool getHideAccountSettings() const;
    void setHideAccountSettings(bool value);
    [[nodiscard]] bool getHideFps() const;
    void setHideFps(bool value);
    [[nodiscard]] bool getHideSettings() const;
    void setHideSettings(bool value);
    [[nodiscard]] bool getHideSipAddresses() const;
    void setHideSipAddresses(bool value);
    [[nodiscard]] bool getKeepCallViewInBackground() const;
    void setKeepCallViewInBackground(bool value);
    [[nodiscard]] QString getConfigLocale() const;
    void setConfigLocale(const QString &value);
    [[nodiscard]] int getMaxAccount() const;
    void setMaxAccount(int value);
    [[nodiscard]] QString getSavedCallsFolder() const;
    [[nodiscard]] int getShortcutCount() const;
    [[nodiscard]] QVariantList getShortcuts() const;
    [[nodiscard]] bool getShowPastMeetings() const;
    void setShowPastMeetings(bool value);
    [[nodiscard]] bool getSyncLdapContacts() const;
    void setSyncLdapContacts(bool value);
    [[nodiscard]] bool getSystrayNotificationBlink() const;
    [[nodiscard]] bool getSystrayNotificationFiltered() const;
    [[nodiscard]] bool getSystrayNotificationGlobal() const;
    [[nodiscard]] QFont getTextMessageFont() const;
    [[nodiscard]] QString getThemeAboutPictureUrl() const;
    void setThemeAboutPictureUrl(const QString &value);
    [[nodiscard]] QString getThemeMainColor() const;
    void setThemeMainColor(const QString &value);
    [[nodiscard]] bool getUsernameOnlyForCardDAVLookupsInCalls() const;
    [[nodiscard]] bool getUsernameOnlyForLdapLookupsInCalls() const;
    [[nodiscard]] bool getVfsEnabled() const;
    void setVfsEnabled(bool value);

    // --- Section "app" -------------------------------------------------------------------
    [[nodiscard]] bool getCreateEndToEndEncryptedMeetingsAndGroupCalls() const;
    void setCreateEndToEndEncryptedMeetingsAndGroupCalls(bool value);
    [[nodiscard]] QString getDefaultDomain() const;
    [[nodiscard]] bool getCrashReporterEnabled() const;
    void setCrashReporterEnabled(bool value);

    // --- Section "misc" ------------------------------------------------------------------
    [[nodiscard]] QString getOverriddenBZipPath() const;
    [[nodiscard]] int getEphemeralNotReadLifetime() const;
    [[nodiscard]] QString getVersionCheckUrl() const;
    void setVersionCheckUrl(const QString &url);

    // --- Section "carddav_0" -------------------------------------------------------------
    [[nodiscard]] int getCardDAVMinCharResearch() const;

    // --- Values kept by the core ---------------------------------------------------------
    [[nodiscard]] bool getIpv6Enabled() const;
    void setIpv6Enabled(const bool &value);
    [[nodiscard]] bool getCallToneIndicationsEnabled() const;
    void setCallToneIndicationsEnabled(bool value);
    [[nodiscard]] bool getAutoDownloadReceivedFiles() const;
    void setAutoDownloadReceivedFiles(bool value);
    [[nodiscard]] vorlane::Conference::Layout getDefaultConferenceLayout() const;
    void setDefaultConferenceLayout(const vorlane::Conference::Layout layout);
    [[nodiscard]] vorlane::MediaEncryption getDefaultMediaEncryption() const;
    void setDefaultMediaEncryption(const vorlane::MediaEncryption encryption);
    [[nodiscard]] bool getMediaEncryptionMandatory() const;
    void setMediaEncryptionMandatory(bool mandatory);
    [[nodiscard]] bool getIsInCall() const;
    [[nodiscard]] QString getRingtone() const;

    // --- Log settings and actions (SettingsModelLogs.cpp) --------------------------------
    [[nodiscard]] bool getLogsEnabled() const;
    void setLogsEnabled(bool status);
    [[nodiscard]] bool getFullLogsEnabled() const;
    [[nodiscard]] static bool getFullLogsEnabled(const std::shared_ptr<vorlane::Config> &config);
    void setFullLogsEnabled(bool status);
    [[nodiscard]] QString getLogsFolder() const;
    [[nodiscard]] static QString getLogsFolder(const std::shared_ptr<vorlane::Config> &config);
    [[nodiscard]] QString getLogsEmail() const;
    void cleanLogs() const;
    void sendLogs() const;

    // --- Audio and video devices, the microphone test (SettingsModelDevices.cpp) ----------
    [[nodiscard]] QVariantList getCaptureDevices() const;
    [[nodiscard]] QVariantList getPlaybackDevices() const;
    [[nodiscard]] QVariantList getRingerDevices() const;
    [[nodiscard]] QVariantMap getCaptureDevice() const;
    [[nodiscard]] QVariantMap getPlaybackDevice() const;
    [[nodiscard]] QVariantMap getRingerDevice() const;
    void setCaptureDevice(const QVariantMap &device);
    void setPlaybackDevice(const QVariantMap &device);
    void setRingerDevice(QVariantMap device);
    [[nodiscard]] float getCaptureGain() const;
    [[nodiscard]] float getPlaybackGain() const;
    void setCaptureGain(float gain);
    void setPlaybackGain(float gain);
    float getMicVolume();
    [[nodiscard]] bool getCaptureGraphRunning() const;
    void accessCallSettings();
    void closeCallSettings();
    void updateCallSettings();
    void startCaptureGraph();
    void stopCaptureGraph();
    void createCaptureGraph();
    void deleteCaptureGraph();
    void resetCaptureGraph();
    [[nodiscard]] bool getEchoCancellationEnabled() const;
    void setEchoCancellationEnabled(bool enabled);
    [[nodiscard]] bool getNoiseSuppressionEnabled() const;
    void setNoiseSuppressionEnabled(bool enabled);
    void setRingtone(const QString &path);
    [[nodiscard]] QStringList getVideoDevices() const;
    [[nodiscard]] QString getVideoDevice() const;
    void setVideoDevice(const QString &device);
    [[nodiscard]] bool getVideoEnabled() const;
    void setVideoEnabled(const bool enabled);
    void startEchoCancellerCalibration();

signals:
    void logsEnabledChanged(bool status);
    void fullLogsEnabledChanged(bool status);
    void captureDevicesChanged(QVariantList devices);
    void playbackDevicesChanged(QVariantList devices);
    void ringerDevicesChanged(QVariantList devices);
    void videoDevicesChanged(QStringList devices);
    void captureDeviceChanged(QVariantMap device);
    void playbackDeviceChanged(QVariantMap device);
    void ringerDeviceChanged(QVariantMap device);
    void videoDeviceChanged(QString device);
    void playbackGainChanged(float gain);
    void captureGainChanged(float gain);
    void captureGraphRunningChanged(bool running);
    void micVolumeChanged(float volume);
    void ringtoneChanged(QString ringtonePath);
    void echoCancellationEnabledChanged(bool enabled);
    void noiseSuppressionEnabledChanged(bool enabled);
    void videoEnabledChanged(bool enabled);
    void setCaptureDeviceFailed(QString error);

    void assistantDisableQrCodeChanged(bool value);
    void assistantGoDirectlyToThirdPartySipAccountLoginChanged(bool value);
    void assistantHideCreateAccountChanged(bool value);
    void assistantHideThirdPartyAccountChanged(bool value);
    void assistantThirdPartySipAccountDomainChanged(QString value);
    void assistantThirdPartySipAccountTransportChanged(QString value);
    void autoAnswerEnabledChanged(bool value);
    void autoCheckForUpdateOnStartChanged();
    void autoStartChanged(bool value);
    void automaticallyRecordCallsEnabledChanged(bool value);
    void callForwardToAddressChanged(QString value);
    void chatNotificationSoundPathChanged(QString chatNotificationSoundPath);
    void checkForUpdateEnabledChanged();
    void commandLineChanged(QString value);
    void darkModeAllowedChanged(bool value);
    void disableBroadcastFeatureChanged(bool value);
    void disableCallForwardChanged(bool value);
    void disableCallRecordingsChanged(bool value);
    void disableChatFeatureChanged(bool value);
    void disableCommandLineChanged(bool value);
    void disableMeetingsFeatureChanged();
    void displayNotificationContentChanged(bool value);
    void dndChanged(bool value);
    void downloadFolderChanged(QString folder);
    void exitOnCloseChanged(bool value);
    void hideAccountSettingsChanged(bool value);
    void hideFpsChanged(bool value);
    void hideSettingsChanged(bool value);
    void hideSipAddressesChanged(bool value);
    void keepCallViewInBackgroundChanged(bool value);
    void configLocaleChanged(QString value);
    void maxAccountChanged(int value);
    void shortcutCountChanged(int count);
    void shortcutsChanged(QVariantList shortcuts);
    void showPastMeetingsChanged(bool value);
    void syncLdapContactsChanged(bool value);
    void themeAboutPictureUrlChanged(QString value);
    void themeMainColorChanged(QString value);
    void usernameOnlyForCardDAVLookupsInCallsChanged(bool value);
    void usernameOnlyForLdapLookupsInCallsChanged(bool value);
    void vfsEnabledChanged(bool value);
    void createEndToEndEncryptedMeetingsAndGroupCallsChanged(bool value);
    void crashReporterEnabledChanged(bool value);
    void versionCheckUrlChanged();
    void cardDAVMinCharResearchChanged(int min);
    void logsUploadUrlChanged();
    void showAudioCodecsChanged(bool status);
    void ipv6EnabledChanged(bool value);
    void callToneIndicationsEnabledChanged(bool value);
    void autoDownloadReceivedFilesChanged(bool value);
    void conferenceLayoutChanged();
    void mediaEncryptionChanged();
    void mediaEncryptionMandatoryChanged();

private:
    void checkThread(const char *function) const;
    [[nodiscard]] static std::shared_ptr<vorlane::Core> currentCore();
    // True when "key/readonly" exists: the library then refuses writes to the key.
    [[nodiscard]] bool isLocked(const char *section, const char *key) const;
    [[nodiscard]] bool canWrite(const char *section, const char *key) const;

    [[nodiscard]] bool readBool(const char *section, const char *key, bool def) const;
    [[nodiscard]] bool readFlag(const char *section, const char *key, int def) const;
    [[nodiscard]] int readInt(const char *section, const char *key, int def) const;
    [[nodiscard]] QString readString(const char *section, const char *key, const QString &def) const;
    // Each returns false, writing nothing, when the key is locked or there is no configuration.
    bool writeBool(const char *section, const char *key, bool value);
    bool writeFlag(const char *section, const char *key, bool value);
    bool writeInt(const char *section, const char *key, int value);
    bool writeString(const char *section, const char *key, const QString &value);

    std::shared_ptr<vorlane::Config> m_config;
    // Microphone test (SettingsModelDevices.cpp).
    void emitDeviceSettings();
    std::shared_ptr<CaptureTestGraph> m_captureGraph;
    int m_captureGraphListenerCount = 0;
};
