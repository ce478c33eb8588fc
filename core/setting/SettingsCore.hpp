#pragma once

#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QSettings>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <utility>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/PublishedList.hpp"
#include "model/setting/SettingKeyTable.hpp"

class SettingsModel;
template <class A, class B> class SafeConnection;

// The settings of SettingKeyTable.hpp that this object carries (core column Synced or Reloaded): the arguments
// after the first are kept for those, dropped for the others.
#define TOLVAR_SETTING_WIRED_Synced(...) __VA_ARGS__
#define TOLVAR_SETTING_WIRED_Reloaded(...) __VA_ARGS__
#define TOLVAR_SETTING_WIRED_Apart(...)
// Those of them that a save writes (core column Synced).
#define TOLVAR_SETTING_SAVED_Synced(...) __VA_ARGS__
#define TOLVAR_SETTING_SAVED_Reloaded(...)
#define TOLVAR_SETTING_SAVED_Apart(...)

// The switches this object keeps with its own setter, set(value) marking the page unsaved when the value changes:
// X(name, Name, start, follow). Each is a property `name` of the object with getName(), setName(bool) and
// nameChanged(). `start`: the value before the model's is read, Keyed for the default of the key table, or Off.
// `follow`: how the model's change reaches the object: Setter, through that setter; Overwrite, taken as it is; Rule,
// by its own handler (SettingsCore::followModelRules).
#define TOLVAR_TRACKED_START_Keyed(name) SettingKeyDefaults::name()
#define TOLVAR_TRACKED_START_Off(name) false
#define TOLVAR_TRACKED_SETTINGS(X)                                                                                     \
    X(vfsEnabled, VfsEnabled, Keyed, Setter)                                                                           \
    X(videoEnabled, VideoEnabled, Off, Setter)                                                                         \
    X(echoCancellationEnabled, EchoCancellationEnabled, Off, Setter)                                                   \
    X(noiseSuppressionEnabled, NoiseSuppressionEnabled, Off, Setter)                                                   \
    X(showPastMeetings, ShowPastMeetings, Off, Overwrite)                                                              \
    X(autoDownloadReceivedFiles, AutoDownloadReceivedFiles, Off, Setter)                                               \
    X(displayNotificationContent, DisplayNotificationContent, Keyed, Setter)                                           \
    X(automaticallyRecordCallsEnabled, AutomaticallyRecordCallsEnabled, Keyed, Setter)                                 \
    X(callToneIndicationsEnabled, CallToneIndicationsEnabled, Off, Overwrite)                                          \
    X(autoAnswerEnabled, AutoAnswerEnabled, Keyed, Rule)                                                               \
    X(keepCallViewInBackground, KeepCallViewInBackground, Keyed, Setter)                                               \
    X(ipv6Enabled, Ipv6Enabled, Off, Setter)                                                                           \
    X(hideFps, HideFps, Keyed, Rule)                                                                                   \
    X(logsEnabled, LogsEnabled, Off, Rule)                                                                             \
    X(fullLogsEnabled, FullLogsEnabled, Off, Setter)                                                                   \
    X(crashReporterEnabled, CrashReporterEnabled, Keyed, Rule)

// The settings as QML sees them (singleton SettingsCpp), on the UI thread. It keeps a copy of the
// values of SettingsModel (library thread): most edits stay here until save(); write-through values
// and the l-requests go to the model at once and come back through its change signals.
// The implementation is split by area: SettingsCore.cpp (values and setters), SettingsCoreWiring.cpp
// (link to the model, save, undo, reload), SettingsCoreRingtones.cpp (ringtone import and presets).
class SettingsCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(SettingsCore)

    Q_PROPERTY(bool disableMeetingsFeature READ getDisableMeetingsFeature WRITE setDisableMeetingsFeature NOTIFY
                   disableMeetingsFeatureChanged)
    Q_PROPERTY(QString downloadFolder READ getDownloadFolder WRITE setDownloadFolder NOTIFY downloadFolderChanged)
    Q_PROPERTY(
        int echoCancellationCalibration READ getEchoCancellationCalibration NOTIFY echoCancellationCalibrationChanged)
    Q_PROPERTY(bool autoAnswerActive READ getAutoAnswerActive NOTIFY autoAnswerActiveChanged)
    Q_PROPERTY(bool captureGraphRunning READ getCaptureGraphRunning NOTIFY captureGraphRunningChanged)
    Q_PROPERTY(QVariantList captureDevices READ getCaptureDevices NOTIFY captureDevicesChanged)
    Q_PROPERTY(QVariantList playbackDevices READ getPlaybackDevices NOTIFY playbackDevicesChanged)
    Q_PROPERTY(QVariantList ringerDevices READ getRingerDevices NOTIFY ringerDevicesChanged)
    Q_PROPERTY(QVariantList conferenceLayouts READ getConferenceLayouts NOTIFY conferenceLayoutsChanged)
    Q_PROPERTY(QVariantList mediaEncryptions READ getMediaEncryptions NOTIFY mediaEncryptionsChanged)
    Q_PROPERTY(float playbackGain READ getPlaybackGain WRITE setPlaybackGain NOTIFY playbackGainChanged)
    Q_PROPERTY(float captureGain READ getCaptureGain WRITE setCaptureGain NOTIFY captureGainChanged)
    Q_PROPERTY(QVariantMap captureDevice READ getCaptureDevice WRITE setCaptureDevice NOTIFY captureDeviceChanged)
    Q_PROPERTY(QVariantMap playbackDevice READ getPlaybackDevice WRITE setPlaybackDevice NOTIFY playbackDeviceChanged)
    Q_PROPERTY(QVariantMap ringerDevice READ getRingerDevice WRITE setRingerDevice NOTIFY ringerDeviceChanged)
    Q_PROPERTY(QString callForwardToAddress READ getCallForwardToAddress WRITE setCallForwardToAddress NOTIFY
                   callForwardToAddressChanged)
    Q_PROPERTY(bool autoStart READ getAutoStart WRITE setAutoStart NOTIFY autoStartChanged)
    Q_PROPERTY(
        QVariantMap conferenceLayout READ getConferenceLayout WRITE setConferenceLayout NOTIFY conferenceLayoutChanged)
    Q_PROPERTY(
        QVariantMap mediaEncryption READ getMediaEncryption WRITE setMediaEncryption NOTIFY mediaEncryptionChanged)
    Q_PROPERTY(bool mediaEncryptionMandatory READ getMediaEncryptionMandatory WRITE setMediaEncryptionMandatory NOTIFY
                   mediaEncryptionMandatoryChanged)
    Q_PROPERTY(
        bool createEndToEndEncryptedMeetingsAndGroupCalls READ getCreateEndToEndEncryptedMeetingsAndGroupCalls WRITE
            setCreateEndToEndEncryptedMeetingsAndGroupCalls NOTIFY createEndToEndEncryptedMeetingsAndGroupCallsChanged)
    Q_PROPERTY(QStringList videoDevices READ getVideoDevices NOTIFY videoDevicesChanged)
    Q_PROPERTY(QString videoDevice READ getVideoDevice WRITE setVideoDevice NOTIFY videoDeviceChanged)
    Q_PROPERTY(int videoDeviceIndex READ getVideoDeviceIndex NOTIFY videoDeviceChanged)
    Q_PROPERTY(float micVolume MEMBER m_micVolume NOTIFY micVolumeChanged)
    Q_PROPERTY(QString logsEmail READ getLogsEmail)
    Q_PROPERTY(QString logsFolder READ getLogsFolder)
    Q_PROPERTY(QString ringtoneName READ getRingtoneName NOTIFY ringtoneChanged)
    Q_PROPERTY(QString ringtonePath READ getRingtonePath WRITE setRingtone NOTIFY ringtoneChanged)
    Q_PROPERTY(QUrl ringtoneFolder READ getRingtoneFolder NOTIFY ringtoneChanged)
    Q_PROPERTY(QVariantList ringtonePresets READ getRingtonePresets NOTIFY ringtoneChanged)
    Q_PROPERTY(bool dnd READ dndEnabled WRITE lEnableDnd NOTIFY dndChanged)
    Q_PROPERTY(bool isSaved READ getIsSaved WRITE setIsSaved NOTIFY isSavedChanged)
    Q_PROPERTY(
        bool showAccountDevices READ getShowAccountDevices WRITE setShowAccountDevices NOTIFY showAccountDevicesChanged)
    // Write-through values: writing emits the request; the value follows the model's answer. Those of the table:
#define TOLVAR_SETTING_CORE_PROPERTY(Type, name, Name, section, key, storage, def, setter, core)                       \
    TOLVAR_SETTING_WIRED_##core(Q_PROPERTY(Type name READ get##Name WRITE set##Name NOTIFY name##Changed))
    TOLVAR_SETTING_KEYS(TOLVAR_SETTING_CORE_PROPERTY)
#undef TOLVAR_SETTING_CORE_PROPERTY
    // The tracked switches:
#define TOLVAR_TRACKED_PROPERTY(name, Name, start, follow)                                                             \
    Q_PROPERTY(bool name READ get##Name WRITE set##Name NOTIFY name##Changed)
    TOLVAR_TRACKED_SETTINGS(TOLVAR_TRACKED_PROPERTY)
#undef TOLVAR_TRACKED_PROPERTY
    Q_PROPERTY(int shortcutCount MEMBER m_shortcutCount NOTIFY shortcutCountChanged)
    Q_PROPERTY(QVariantList shortcuts MEMBER m_shortcuts NOTIFY shortcutsChanged)
    Q_PROPERTY(QFont emojiFont READ getEmojiFont CONSTANT)
    Q_PROPERTY(QFont textMessageFont READ getTextMessageFont CONSTANT)

public:
    // Library thread: builds, wires and hands the object to the UI thread.
    [[nodiscard]] static QSharedPointer<SettingsCore> create();
    // The settings object made last by create(): the application's, which the contacts objects notify.
    [[nodiscard]] static QSharedPointer<SettingsCore> getInstance();
    explicit SettingsCore(QObject *parent = nullptr);
    // The snapshot of save and undo: the edited values, no link, its own QSettings store.
    SettingsCore(const SettingsCore &other);
    ~SettingsCore() override;

    void setSelf(QSharedPointer<SettingsCore> me);

    Q_INVOKABLE void save();
    Q_INVOKABLE void undo();
    Q_INVOKABLE QString importRingtone(const QUrl &source);
    Q_INVOKABLE void accessCallSettings();
    Q_INVOKABLE void closeCallSettings();
    Q_INVOKABLE void startEchoCancellerCalibration();
    Q_INVOKABLE void updateMicVolume();
    Q_INVOKABLE void cleanLogs();
    Q_INVOKABLE void sendLogs();
    [[nodiscard]] Q_INVOKABLE bool getFirstLaunch() const;
    Q_INVOKABLE void setFirstLaunch(bool first);
    [[nodiscard]] Q_INVOKABLE bool getDisplayDeviceCheckConfirmation() const;
    Q_INVOKABLE void setDisplayDeviceCheckConfirmation(bool display);
    [[nodiscard]] Q_INVOKABLE int getLastActiveTabIndex() const;
    Q_INVOKABLE void setLastActiveTabIndex(int index);

    // Save and undo steps (library thread for the model side, UI thread for reset).
    void writeIntoModel(std::shared_ptr<SettingsModel> model) const;
    void writeFromModel(const std::shared_ptr<SettingsModel> &model);
    void reset(const SettingsCore &other);
    // Library thread: reads the model again and applies it on the UI thread.
    void reloadSettings();

    // Ringtone import and presets, usable without an object.
    // (path of the copy, error text): exactly one of the two is empty.
    [[nodiscard]] static std::pair<QString, QString> importRingtoneFile(const QUrl &source, const QString &storeFolder);
    [[nodiscard]] static QVariantList loadRingtonePresets(const QString &packageDataFolder, const QString &currentPath);
    [[nodiscard]] static QString getRingtoneStorePath();
    [[nodiscard]] static QString getRingtonePackageDataPath();

    // --- Readers ---------------------------------------------------------------------------
#define TOLVAR_SETTING_CORE_GETTER(Type, name, Name, section, key, storage, def, setter, core)                         \
    TOLVAR_SETTING_WIRED_##core([[nodiscard]] Type get##Name() const { return m_##name; })
    TOLVAR_SETTING_KEYS(TOLVAR_SETTING_CORE_GETTER)
#undef TOLVAR_SETTING_CORE_GETTER
#define TOLVAR_TRACKED_GETTER(name, Name, start, follow)                                                               \
    [[nodiscard]] bool get##Name() const {                                                                             \
        return m_##name;                                                                                               \
    }
    TOLVAR_TRACKED_SETTINGS(TOLVAR_TRACKED_GETTER)
#undef TOLVAR_TRACKED_GETTER
    [[nodiscard]] bool getDisableMeetingsFeature() const {
        return m_disableMeetingsFeature;
    }
    [[nodiscard]] QString getDownloadFolder() const;
    [[nodiscard]] int getEchoCancellationCalibration() const {
        return m_echoCancellationCalibration;
    }
    [[nodiscard]] bool getAutoAnswerActive() const {
        return m_autoAnswerActive;
    }
    [[nodiscard]] bool getCaptureGraphRunning() const {
        return m_captureGraphRunning;
    }
    [[nodiscard]] QVariantList getCaptureDevices() const {
        return m_captureDevices;
    }
    [[nodiscard]] QVariantList getPlaybackDevices() const {
        return m_playbackDevices;
    }
    [[nodiscard]] QVariantList getRingerDevices() const {
        return m_ringerDevices;
    }
    [[nodiscard]] QVariantList getConferenceLayouts() const {
        return m_conferenceLayouts;
    }
    [[nodiscard]] QVariantList getMediaEncryptions() const {
        return m_mediaEncryptions;
    }
    [[nodiscard]] float getPlaybackGain() const {
        return m_playbackGain;
    }
    [[nodiscard]] float getCaptureGain() const {
        return m_captureGain;
    }
    [[nodiscard]] QVariantMap getCaptureDevice() const {
        return m_captureDevice;
    }
    [[nodiscard]] QVariantMap getPlaybackDevice() const {
        return m_playbackDevice;
    }
    [[nodiscard]] QVariantMap getRingerDevice() const {
        return m_ringerDevice;
    }
    [[nodiscard]] QString getCallForwardToAddress() const {
        return m_callForwardToAddress;
    }
    [[nodiscard]] bool getAutoStart() const {
        return m_autoStart;
    }
    [[nodiscard]] QVariantMap getConferenceLayout() const {
        return m_conferenceLayout;
    }
    [[nodiscard]] QVariantMap getMediaEncryption() const {
        return m_mediaEncryption;
    }
    [[nodiscard]] bool getMediaEncryptionMandatory() const {
        return m_mediaEncryptionMandatory;
    }
    [[nodiscard]] bool getCreateEndToEndEncryptedMeetingsAndGroupCalls() const {
        return m_createEndToEndEncryptedMeetingsAndGroupCalls;
    }
    [[nodiscard]] QStringList getVideoDevices() const {
        return m_videoDevices;
    }
    [[nodiscard]] QString getVideoDevice() const {
        return m_videoDevice;
    }
    [[nodiscard]] int getVideoDeviceIndex() const {
        return m_videoDevices.indexOf(m_videoDevice);
    }
    [[nodiscard]] QString getLogsEmail() const {
        return m_logsEmail;
    }
    [[nodiscard]] QString getLogsFolder() const {
        return m_logsFolder;
    }
    [[nodiscard]] QString getRingtoneName() const {
        return m_ringtoneName;
    }
    [[nodiscard]] QString getRingtonePath() const {
        return m_ringtonePath;
    }
    [[nodiscard]] QUrl getRingtoneFolder() const {
        return QUrl::fromLocalFile(m_ringtoneFolder);
    }
    [[nodiscard]] QVariantList getRingtonePresets() const;
    [[nodiscard]] bool dndEnabled() const {
        return m_dnd;
    }
    [[nodiscard]] bool getIsSaved() const {
        return m_isSaved;
    }
    [[nodiscard]] bool getShowAccountDevices() const {
        return m_showAccountDevices;
    }
    [[nodiscard]] QFont getEmojiFont() const {
        return m_emojiFont;
    }
    [[nodiscard]] QFont getTextMessageFont() const {
        return m_textMessageFont;
    }
    [[nodiscard]] int getCardDAVMinCharForResearch() const {
        return m_cardDAVMinCharForResearch;
    }
    [[nodiscard]] bool isCheckForUpdateAvailable() const {
        return m_checkForUpdateAvailable;
    }
    [[nodiscard]] bool getAutoCheckForUpdateOnStart() const {
        return m_autoCheckForUpdateOnStart;
    }
    [[nodiscard]] QString getDefaultDomain() const {
        return m_defaultDomain;
    }

    // --- Setters (UI thread) -----------------------------------------------------------------
#define TOLVAR_TRACKED_SETTER(name, Name, start, follow) void set##Name(bool value);
    TOLVAR_TRACKED_SETTINGS(TOLVAR_TRACKED_SETTER)
#undef TOLVAR_TRACKED_SETTER
    void setDisableMeetingsFeature(bool disable);
    void setDownloadFolder(QString folder);
    void setPlaybackGain(float gain);
    void setCaptureGain(float gain);
    void setCaptureDevice(QVariantMap device, bool force = false);
    void setPlaybackDevice(QVariantMap device);
    void setRingerDevice(QVariantMap device);
    void setCallForwardToAddress(QString address);
    void setAutoStart(bool autoStart);
    void setConferenceLayout(QVariantMap layout);
    void setMediaEncryption(QVariantMap encryption);
    void setMediaEncryptionMandatory(bool mandatory);
    void setCreateEndToEndEncryptedMeetingsAndGroupCalls(bool endToEnd);
    void setVideoDevices(QStringList devices);
    void setVideoDevice(QString device);
    void setRingtone(QString path);
    void setIsSaved(bool saved);
    void setShowAccountDevices(bool show);

signals:
    // The settings of the table: the value changed; the write-through request.
#define TOLVAR_SETTING_CORE_SIGNALS(Type, name, Name, section, key, storage, def, setter, core)                        \
    TOLVAR_SETTING_WIRED_##core(void name##Changed(); void set##Name(Type data);)
    TOLVAR_SETTING_KEYS(TOLVAR_SETTING_CORE_SIGNALS)
#undef TOLVAR_SETTING_CORE_SIGNALS
#define TOLVAR_TRACKED_SIGNAL(name, Name, start, follow) void name##Changed();
    TOLVAR_TRACKED_SETTINGS(TOLVAR_TRACKED_SIGNAL)
#undef TOLVAR_TRACKED_SIGNAL
    void disableMeetingsFeatureChanged();
    void downloadFolderChanged();
    void echoCancellationCalibrationChanged();
    void autoAnswerActiveChanged();
    void captureGraphRunningChanged(bool running);
    void captureDevicesChanged(QVariantList devices);
    void playbackDevicesChanged(QVariantList devices);
    void ringerDevicesChanged(QVariantList devices);
    void conferenceLayoutsChanged(QVariantList layouts);
    void mediaEncryptionsChanged(QVariantList encryptions);
    void playbackGainChanged(float gain);
    void captureGainChanged(float gain);
    void captureDeviceChanged(QVariantMap device);
    void playbackDeviceChanged(QVariantMap device);
    void ringerDeviceChanged(QVariantMap device);
    void callForwardToAddressChanged();
    void autoStartChanged();
    void conferenceLayoutChanged();
    void mediaEncryptionChanged();
    void mediaEncryptionMandatoryChanged(bool mandatory);
    void createEndToEndEncryptedMeetingsAndGroupCallsChanged(bool endtoend);
    void videoDevicesChanged();
    void videoDeviceChanged();
    void micVolumeChanged(float volume);
    void ringtoneChanged();
    void dndChanged();
    void isSavedChanged(bool saved);
    void showAccountDevicesChanged(bool show);
    void shortcutCountChanged();
    void shortcutsChanged();

    // Requests of the write-through values, applied by the model at once.

    // Direct requests: the model applies them at once, bypassing save.
    void lSetPlaybackGain(float gain);
    void lSetCaptureGain(float gain);
    void lSetCaptureDevice(QVariantMap device);
    void lSetPlaybackDevice(QVariantMap device);
    void lSetConferenceLayout(QVariantMap layout);
    void lSetVideoDevice(QString id);
    void lEnableDnd(bool value);

    void logsUploadTerminated(bool status, QString url);
    void logsFolderChanged(QString folder);
    void cardDAVMinCharForResearchChanged(int min);
    void firstLaunchChanged(bool firstLaunch);
    void showVerifyDeviceConfirmationChanged(bool showVerifyDeviceConfirmation);
    void lastActiveTabIndexChanged();
    // Emitted by the contacts objects on the application's settings object.
    void ldapConfigChanged();
    void cardDAVAddressBookSynchronized();

private:
    using SettingsLink = SafeConnection<SettingsCore, SettingsModel>;
    // The wiring of setSelf: the model's changes of values and of the values with rules of their own, the page's
    // requests to the model, and the core model's log upload and default account.
    void followModelValues(const QSharedPointer<SettingsLink> &link, SettingsModel *modelObject);
    void followModelRules(const QSharedPointer<SettingsLink> &link, SettingsModel *modelObject);
    void wireRequests(const QSharedPointer<SettingsLink> &link, SettingsModel *modelObject);
    void followCoreModel(const QSharedPointer<SettingsCore> &me);

    template <class T> static bool assign(T &member, const T &value) {
        if (member == value)
            return false;
        member = value;
        return true;
    }
    void markUnsaved();
    // Flag-aware rule: a change applied on request is absorbed once instead of marking unsaved.
    void markUnsavedUnlessUpdating();
    void emitWriteThroughRequests(const SettingsCore &other, bool all);
    void applyValues(const SettingsCore &other, bool reload);
    void applySaveResult(bool saved);
    void showError(const QString &description) const;
    void fillFromModel(const std::shared_ptr<SettingsModel> &model);
    void applyAccountRules(const std::shared_ptr<SettingsModel> &model, bool *hasDefaultAccount);

    int m_shortcutCount = SettingKeyDefaults::shortcutCount();
    QVariantList m_shortcuts;
    QFont m_emojiFont;
    QFont m_textMessageFont;

    float m_micVolume = 0.f;
    QVariantList m_mediaEncryptions;
    QVariantMap m_mediaEncryption;
    bool m_mediaEncryptionMandatory = false;
    bool m_createEndToEndEncryptedMeetingsAndGroupCalls =
        SettingKeyDefaults::createEndToEndEncryptedMeetingsAndGroupCalls();
    bool m_disableMeetingsFeature = false;
    QString m_downloadFolder;
    bool m_autoAnswerActive = false;

    QVariantList m_captureDevices;
    QVariantList m_playbackDevices;
    QVariantList m_ringerDevices;
    QVariantMap m_captureDevice;
    QVariantMap m_playbackDevice;
    QVariantMap m_ringerDevice;
    QString m_ringtonePath;
    // The presets of the ringtone path and its file's time and size: QML reads them element by element.
    mutable PublishedList<QString, QDateTime, qint64> m_ringtonePresets;
    QString m_ringtoneName;
    QString m_ringtoneFolder;
    QVariantList m_conferenceLayouts;
    QVariantMap m_conferenceLayout;
    QStringList m_videoDevices;
    QString m_videoDevice;

    bool m_captureGraphRunning = false;
    float m_captureGain = 0.f;
    float m_playbackGain = 0.f;
    int m_echoCancellationCalibration = 0;
    QString m_callForwardToAddress = SettingKeyDefaults::callForwardToAddress();
    bool m_autoStart = SettingKeyDefaults::autoStart();
    QString m_logsFolder;
    QString m_logsEmail;
    bool m_dnd = false;

    // The settings of the table, each from its default until the model is read.
#define TOLVAR_SETTING_CORE_MEMBER(Type, name, Name, section, key, storage, def, setter, core)                         \
    TOLVAR_SETTING_WIRED_##core(Type m_##name = SettingKeyDefaults::name();)
    TOLVAR_SETTING_KEYS(TOLVAR_SETTING_CORE_MEMBER)
#undef TOLVAR_SETTING_CORE_MEMBER
#define TOLVAR_TRACKED_MEMBER(name, Name, start, follow) bool m_##name = TOLVAR_TRACKED_START_##start(name);
    TOLVAR_TRACKED_SETTINGS(TOLVAR_TRACKED_MEMBER)
#undef TOLVAR_TRACKED_MEMBER

    bool m_isSaved = true;
    // Set by the direct requests on the UI thread, read and cleared there too.
    std::atomic<bool> m_updatingWithoutSaving{false};
    QSettings m_appSettings;
    QSharedPointer<SettingsLink> m_settingsConnection;
    QString m_defaultDomain;
    bool m_showAccountDevices = false;
    int m_cardDAVMinCharForResearch = 0;
    bool m_checkForUpdateAvailable = false;
    bool m_autoCheckForUpdateOnStart = false;
};
