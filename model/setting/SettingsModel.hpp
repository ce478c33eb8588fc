/*
 * Declares the object through which the application reads and changes its settings. A setting
 * lives either in the configuration, reached through m_config and the read and write helpers, or
 * in the running core, which currentCore supplies for each operation. The key table is expanded
 * twice here, once into getters and setters and once into change signals, so one row yields both.
 * Changes are announced by signals; where a signal carries no value, the listener calls the
 * getter. The microphone test is shared state: accessCallSettings and closeCallSettings must be
 * paired, since a counter decides when the test graph is released.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"
#include "model/setting/SettingKeyTable.hpp"
#include <vorlane/Conference.hpp>
#include <vorlane/Enums.hpp>

namespace vorlane {
// The declarations below name these types only inside shared_ptr, so a forward declaration is
// enough; a source file that calls their methods includes the library headers itself.
class Config;
class Core;
class FriendList;
} // namespace vorlane
// Returned by value from two getters. An incomplete type is allowed in a declaration, but a caller
// of getEmojiFont or getTextMessageFont has to include QFont.
class QFont;
// The class holds only a shared_ptr to it, so the full type is needed just where the graph is
// created or used.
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
    // Takes the configuration as an argument and is static, so it can answer without an instance
    // of this class.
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

    // --- The keys of SettingKeyTable.hpp ------------------------------------------------
#define TOLVAR_SETTING_MODEL_SETTER_OnChange(Type, Name) void set##Name(SettingParam<Type> value);
#define TOLVAR_SETTING_MODEL_SETTER_Always(Type, Name) void set##Name(SettingParam<Type> value);
#define TOLVAR_SETTING_MODEL_SETTER_ReadOnly(Type, Name)
// Turns one table row into declarations. For instance a row with type bool, Name Foo and setter
// OnChange becomes "bool getFoo() const;" and "void setFoo(SettingParam<bool> value);". The
// columns not used here still have to be listed, because each expansion of the table passes the
// full row.
#define TOLVAR_SETTING_MODEL_ACCESSORS(Type, name, Name, section, key, storage, def, setter, core)                     \
    [[nodiscard]] Type get##Name() const;                                                                              \
    TOLVAR_SETTING_MODEL_SETTER_##setter(Type, Name)
    // SettingsModelKeys.cpp expands the same table into the definitions, which keeps both sides in
    // step. The helper macros are undefined right after, because that file defines macros of the
    // same names with other parameter lists.
    TOLVAR_SETTING_KEYS(TOLVAR_SETTING_MODEL_ACCESSORS)
#undef TOLVAR_SETTING_MODEL_ACCESSORS
#undef TOLVAR_SETTING_MODEL_SETTER_ReadOnly
#undef TOLVAR_SETTING_MODEL_SETTER_Always
#undef TOLVAR_SETTING_MODEL_SETTER_OnChange

    // --- Other keys ----------------------------------------------------------------------
    [[nodiscard]] bool getAutoCheckForUpdateOnStart() const;
    // Falls back to a sound file in the library's resource folder when the key is not set.
    [[nodiscard]] QString getChatNotificationSoundPath() const;
    [[nodiscard]] bool isCheckForUpdateEnabled() const;
    [[nodiscard]] bool getDisableMeetingsFeature() const;
    // The stored value as it stands, which is empty when no folder was chosen. Code that needs a
    // usable path calls getDownloadFolderOrDefault.
    [[nodiscard]] QString getDownloadFolder() const;
    // The folder files are downloaded to: the chosen one, or the default download folder when none was chosen.
    [[nodiscard]] QString getDownloadFolderOrDefault() const;
    // A non-empty folder is stored with a trailing separator, and an empty one clears the choice.
    // Nothing is changed or announced when the key cannot be written.
    void setDownloadFolder(const QString &folder);
    [[nodiscard]] QFont getEmojiFont() const;
    [[nodiscard]] QString getSavedCallsFolder() const;
    // One map per shortcut section of the configuration, with the entries id, name, link and icon.
    [[nodiscard]] QVariantList getShortcuts() const;
    [[nodiscard]] bool getShowPastMeetings() const;
    void setShowPastMeetings(bool value);
    [[nodiscard]] bool getSystrayNotificationBlink() const;
    [[nodiscard]] bool getSystrayNotificationFiltered() const;
    [[nodiscard]] bool getSystrayNotificationGlobal() const;
    [[nodiscard]] QFont getTextMessageFont() const;
    [[nodiscard]] QString getDefaultDomain() const;
    // Gives -1 when the key is not set.
    [[nodiscard]] int getEphemeralNotReadLifetime() const;
    [[nodiscard]] QString getVersionCheckUrl() const;
    void setVersionCheckUrl(const QString &url);

    // --- Values kept by the core ---------------------------------------------------------
    [[nodiscard]] bool getIpv6Enabled() const;
    void setIpv6Enabled(const bool &value);
    [[nodiscard]] bool getCallToneIndicationsEnabled() const;
    void setCallToneIndicationsEnabled(bool value);
    // A yes or no view of the core's size limit for automatic downloads, where -1 stands for off.
    [[nodiscard]] bool getAutoDownloadReceivedFiles() const;
    void setAutoDownloadReceivedFiles(bool value);
    [[nodiscard]] vorlane::Conference::Layout getDefaultConferenceLayout() const;
    void setDefaultConferenceLayout(const vorlane::Conference::Layout layout);
    [[nodiscard]] vorlane::MediaEncryption getDefaultMediaEncryption() const;
    void setDefaultMediaEncryption(const vorlane::MediaEncryption encryption);
    [[nodiscard]] bool getMediaEncryptionMandatory() const;
    void setMediaEncryptionMandatory(bool mandatory);
    // True as soon as the core has at least one call, whatever the state of that call. The
    // microphone test depends on it: no graph is created during a call.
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
    // The ringer is a flag on the devices of the core, not a single selected device, so this walks
    // through all of them.
    void setRingerDevice(QVariantMap device);
    [[nodiscard]] float getCaptureGain() const;
    [[nodiscard]] float getPlaybackGain() const;
    // Ignored when no gain is stored yet and no microphone test is running. Values are limited to
    // the range 0 to 1.
    void setCaptureGain(float gain);
    void setPlaybackGain(float gain);
    // Not const because it also emits micVolumeChanged with the value it returns, from 0 to 1.
    float getMicVolume();
    [[nodiscard]] bool getCaptureGraphRunning() const;
    // Call once when the call settings open and balance it with closeCallSettings. It takes a
    // reference on the microphone test, reloads the devices and announces them.
    void accessCallSettings();
    void closeCallSettings();
    // Announces the devices and gains again without reloading them and without touching the
    // references on the microphone test.
    void updateCallSettings();
    // startCaptureGraph and stopCaptureGraph count users, while the create, delete and reset
    // methods act on the graph itself and leave the count alone. Code that merely wants the test
    // running should use the counted pair.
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
// Declares a change signal for each row, including ReadOnly rows, because the setter column is not
// looked at here.
#define TOLVAR_SETTING_MODEL_SIGNAL(Type, name, Name, section, key, storage, def, setter, core)                        \
    void name##Changed(Type value);
    TOLVAR_SETTING_KEYS(TOLVAR_SETTING_MODEL_SIGNAL)
#undef TOLVAR_SETTING_MODEL_SIGNAL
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
    // Emitted instead of captureDeviceChanged when the wanted id matches no recording device or
    // there is no core. The text is translated and contains the id.
    void setCaptureDeviceFailed(QString error);

    // This signal and the others below without a parameter only say that something changed; the
    // receiver has to read the new value through the getter.
    void autoCheckForUpdateOnStartChanged();
    void chatNotificationSoundPathChanged(QString chatNotificationSoundPath);
    void checkForUpdateEnabledChanged();
    void disableMeetingsFeatureChanged();
    void dndChanged(bool value);
    void downloadFolderChanged(QString folder);
    void shortcutsChanged(QVariantList shortcuts);
    void showPastMeetingsChanged(bool value);
    void versionCheckUrlChanged();
    void logsUploadUrlChanged();
    void showAudioCodecsChanged(bool status);
    void ipv6EnabledChanged(bool value);
    void callToneIndicationsEnabledChanged(bool value);
    void autoDownloadReceivedFilesChanged(bool value);
    void conferenceLayoutChanged();
    void mediaEncryptionChanged();
    void mediaEncryptionMandatoryChanged();

private:
    // Sections of the configuration file that several parts of the class read and write.
    static constexpr const char *kUiSection = "ui";
    static constexpr const char *kSoundSection = "sound";

    void checkThread(const char *function) const;
    // The result can be null, so it has to be tested before use. Getters then return a neutral
    // value such as false or an empty list.
    [[nodiscard]] static std::shared_ptr<vorlane::Core> currentCore();
    // True when "key/readonly" exists: the library then refuses writes to the key.
    [[nodiscard]] bool isLocked(const char *section, const char *key) const;
    [[nodiscard]] bool canWrite(const char *section, const char *key) const;

    // The table accessors paste the storage column onto "read" and "write", so Bool, Flag, Int and
    // String are the values that column can take. Renaming a helper or changing its parameter
    // order breaks the expansion of the rows that use it.
    [[nodiscard]] bool readBool(const char *section, const char *key, bool def) const;
    // The default is a number although the result is a bool; the getters written out by hand pass
    // 0 or 1.
    [[nodiscard]] bool readFlag(const char *section, const char *key, int def) const;
    [[nodiscard]] int readInt(const char *section, const char *key, int def) const;
    [[nodiscard]] QString readString(const char *section, const char *key, const QString &def) const;
    // Each returns false, writing nothing, when the key is locked or there is no configuration.
    bool writeBool(const char *section, const char *key, bool value);
    // Setters emit their change signal only when such a helper returns true, so listeners are not
    // told of a value that was not stored.
    bool writeFlag(const char *section, const char *key, bool value);
    bool writeInt(const char *section, const char *key, int value);
    bool writeString(const char *section, const char *key, const QString &value);

    // May be null, so code that uses it directly tests it first.
    std::shared_ptr<vorlane::Config> m_config;
    // Microphone test (SettingsModelDevices.cpp).
    void emitDeviceSettings();
    // Null while no microphone test exists. A non-null graph is not necessarily running, which is
    // why its m_running is tested as well.
    std::shared_ptr<CaptureTestGraph> m_captureGraph;
    // Number of startCaptureGraph calls not yet matched by stopCaptureGraph. Starts made during a
    // call count too, although they create no graph, so that the later stop still balances.
    int m_captureGraphListenerCount = 0;
};
