// Values of the settings object, their setters and the application's own stored values.
#include "core/setting/SettingsCore.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "framework/base/SharedDeletion.hpp"
#include "framework/file/Paths.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Core.hpp>

namespace {
// These keys belong to m_appSettings, this object's own QSettings store. save() and undo() work on
// the model's values, while the setters near the end of the file write these at once.
const QString kFirstLaunch = QStringLiteral("firstLaunch");
const QString kDisplayDeviceCheckConfirmation = QStringLiteral("displayDeviceCheckConfirmation");
const QString kLastActiveTabIndex = QStringLiteral("lastActiveTabIndex");

// Compares the id entry alone, so two maps for the same device with different other entries count
// as equal. Two maps without an id are equal too, since both lookups give an invalid QVariant.
bool sameId(const QVariantMap &a, const QVariantMap &b) {
    return a.value(QStringLiteral("id")) == b.value(QStringLiteral("id"));
}
} // namespace

namespace {
// Weak, so that this static does not keep the settings alive once their owners have let go.
QWeakPointer<SettingsCore> s_instance;
} // namespace

QSharedPointer<SettingsCore> SettingsCore::getInstance() {
    // Null before create() has run, and again once the last strong reference is gone, so callers
    // have to test the result.
    return s_instance.toStrongRef();
}

QSharedPointer<SettingsCore> SettingsCore::create() {
    QSharedPointer<SettingsCore> settings(new SettingsCore(nullptr), &deleteSharedLater);
    // Needs the finished shared pointer, which is why this wiring is a separate step and not part
    // of the constructor.
    settings->setSelf(settings);
    s_instance = settings;
    // Qt lets an object be moved only from the thread it currently lives in, so the move comes
    // after all the work done here on the creating thread. Without an application object the
    // settings stay on that thread.
    if (QCoreApplication *app = QCoreApplication::instance())
        settings->moveToThread(app->thread());
    return settings;
}

SettingsCore::SettingsCore(QObject *parent)
    : QObject(parent) {
    checkLibraryThread(nameOfClass());
    // The two lists of choices are fixed and need no model, so they are built before the model is
    // looked up and exist even when there is none.
    m_conferenceLayouts = VorlaneEnums::conferenceLayoutsToVariant(
        {VorlaneEnums::ConferenceLayout::Grid, VorlaneEnums::ConferenceLayout::ActiveSpeaker});
    m_mediaEncryptions = VorlaneEnums::mediaEncryptionsToVariant(
        {VorlaneEnums::MediaEncryption::None, VorlaneEnums::MediaEncryption::Srtp, VorlaneEnums::MediaEncryption::Zrtp,
         VorlaneEnums::MediaEncryption::Dtls});
    // Without a model the constructor stops here and the other members keep the start values given
    // in the header.
    auto model = SettingsModel::getInstance();
    if (!model)
        return;
    fillFromModel(model);
    m_disableMeetingsFeature = model->getDisableMeetingsFeature();
    // The values from here to the shortcuts are read at construction and are not part of
    // fillFromModel(), so running that again leaves them as they are.
    m_dnd = model->dndEnabled();
    // Has to be set before applyAccountRules() below, which compares the account's domain with it.
    m_defaultDomain = model->getDefaultDomain();
    m_emojiFont = model->getEmojiFont();
    m_textMessageFont = model->getTextMessageFont();
    m_shortcutCount = model->getShortcutCount();
    m_shortcuts = model->getShortcuts();
    m_cardDAVMinCharForResearch = 0;
    applyAccountRules(model, nullptr);
}

// The QObject base is built afresh without a parent, because QObject cannot be copied; signal
// connections therefore do not carry over. A member not assigned in this body starts from its
// header default, for instance m_isSaved is true in the copy. A new editable value outside the two
// setting tables has to be added here by hand, or the snapshot would hold its default instead of
// the user's edit.
SettingsCore::SettingsCore(const SettingsCore &other)
    : QObject(nullptr)
    , AbstractObject() {
// Applied to the rows of the key table: a row called foo marked Synced or Reloaded becomes m_foo =
// other.m_foo, while a row marked Apart expands to nothing, as this class has no member for it.
#define TOLVAR_SETTING_CORE_COPY(Type, name, Name, section, key, storage, def, setter, core)                           \
    TOLVAR_SETTING_WIRED_##core(m_##name = other.m_##name;)
    TOLVAR_SETTING_KEYS(TOLVAR_SETTING_CORE_COPY)
#undef TOLVAR_SETTING_CORE_COPY
    m_shortcutCount = other.m_shortcutCount;
    m_shortcuts = other.m_shortcuts;

    m_vfsEnabled = other.m_vfsEnabled;
    m_mediaEncryptions = other.m_mediaEncryptions;
    m_mediaEncryption = other.m_mediaEncryption;
    m_mediaEncryptionMandatory = other.m_mediaEncryptionMandatory;
    m_createEndToEndEncryptedMeetingsAndGroupCalls = other.m_createEndToEndEncryptedMeetingsAndGroupCalls;
    m_disableMeetingsFeature = other.m_disableMeetingsFeature;
    m_videoEnabled = other.m_videoEnabled;
    m_echoCancellationEnabled = other.m_echoCancellationEnabled;
    m_noiseSuppressionEnabled = other.m_noiseSuppressionEnabled;
    m_autoDownloadReceivedFiles = other.m_autoDownloadReceivedFiles;
    m_downloadFolder = other.m_downloadFolder;
    m_displayNotificationContent = other.m_displayNotificationContent;
    m_automaticallyRecordCallsEnabled = other.m_automaticallyRecordCallsEnabled;
    m_callToneIndicationsEnabled = other.m_callToneIndicationsEnabled;
    m_autoAnswerEnabled = other.m_autoAnswerEnabled;
    m_autoAnswerActive = other.m_autoAnswerActive;
    m_keepCallViewInBackground = other.m_keepCallViewInBackground;
    m_showPastMeetings = other.m_showPastMeetings;

    m_captureDevices = other.m_captureDevices;
    m_playbackDevices = other.m_playbackDevices;
    m_ringerDevices = other.m_ringerDevices;
    m_captureDevice = other.m_captureDevice;
    m_playbackDevice = other.m_playbackDevice;
    m_ringerDevice = other.m_ringerDevice;
    m_ringtonePath = other.m_ringtonePath;
    m_ringtoneName = other.m_ringtoneName;
    m_ringtoneFolder = other.m_ringtoneFolder;
    m_conferenceLayouts = other.m_conferenceLayouts;
    m_conferenceLayout = other.m_conferenceLayout;
    m_videoDevices = other.m_videoDevices;
    m_videoDevice = other.m_videoDevice;

    m_captureGain = other.m_captureGain;
    m_playbackGain = other.m_playbackGain;
    m_echoCancellationCalibration = other.m_echoCancellationCalibration;
    m_ipv6Enabled = other.m_ipv6Enabled;
    m_callForwardToAddress = other.m_callForwardToAddress;
    m_autoStart = other.m_autoStart;
    m_hideFps = other.m_hideFps;
    m_logsEnabled = other.m_logsEnabled;
    m_fullLogsEnabled = other.m_fullLogsEnabled;
    m_crashReporterEnabled = other.m_crashReporterEnabled;
    m_logsFolder = other.m_logsFolder;
    m_logsEmail = other.m_logsEmail;
    m_dnd = other.m_dnd;

    m_defaultDomain = other.m_defaultDomain;
    m_showAccountDevices = other.m_showAccountDevices;
}

SettingsCore::~SettingsCore() = default;

// Every value that has a SettingsModel getter of its own (construction and undo).
void SettingsCore::fillFromModel(const std::shared_ptr<SettingsModel> &model) {
#define TOLVAR_SETTING_CORE_READ(Type, name, Name, section, key, storage, def, setter, core)                           \
    TOLVAR_SETTING_WIRED_##core(m_##name = model->get##Name();)
    TOLVAR_SETTING_KEYS(TOLVAR_SETTING_CORE_READ)
#undef TOLVAR_SETTING_CORE_READ

    m_vfsEnabled = model->getVfsEnabled();
    m_mediaEncryptionMandatory = model->getMediaEncryptionMandatory();
    m_createEndToEndEncryptedMeetingsAndGroupCalls = model->getCreateEndToEndEncryptedMeetingsAndGroupCalls();
    m_autoDownloadReceivedFiles = model->getAutoDownloadReceivedFiles();
    m_downloadFolder = model->getDownloadFolder();
    m_displayNotificationContent = model->getDisplayNotificationContent();
    m_automaticallyRecordCallsEnabled = model->getAutomaticallyRecordCallsEnabled();
    m_callToneIndicationsEnabled = model->getCallToneIndicationsEnabled();
    m_autoAnswerEnabled = model->getAutoAnswerEnabled();
    m_autoAnswerActive = m_autoAnswerEnabled;
    m_keepCallViewInBackground = model->getKeepCallViewInBackground();
    m_showPastMeetings = model->getShowPastMeetings();

    m_ipv6Enabled = model->getIpv6Enabled();
    m_callForwardToAddress = model->getCallForwardToAddress();
    m_autoStart = model->getAutoStart();
    m_hideFps = model->getHideFps();
    m_logsEnabled = model->getLogsEnabled();
    m_fullLogsEnabled = model->getFullLogsEnabled();
    m_crashReporterEnabled = model->getCrashReporterEnabled();
    m_logsFolder = model->getLogsFolder();
    m_logsEmail = model->getLogsEmail();

    // Neither the cameras nor the sound cards are read here: they are listed when the call settings are first shown
    // (and sent again as they change), since listing them loads the media framework and the sound server's library
    // and connects to the server, which nothing else needs at start.
    m_videoEnabled = model->getVideoEnabled();
    m_echoCancellationEnabled = model->getEchoCancellationEnabled();
    m_noiseSuppressionEnabled = model->getNoiseSuppressionEnabled();
    m_captureGain = model->getCaptureGain();
    m_playbackGain = model->getPlaybackGain();

    m_checkForUpdateAvailable = model->isCheckForUpdateAvailable();
    m_autoCheckForUpdateOnStart = model->getAutoCheckForUpdateOnStart();
    m_conferenceLayout = VorlaneEnums::conferenceLayoutToVariant(
        static_cast<VorlaneEnums::ConferenceLayout>(static_cast<int>(model->getDefaultConferenceLayout())));
    m_mediaEncryption = VorlaneEnums::mediaEncryptionToVariant(
        static_cast<VorlaneEnums::MediaEncryption>(static_cast<int>(model->getDefaultMediaEncryption())));
    m_ringtonePath = model->getRingtone();
    const QFileInfo ringtone(m_ringtonePath);
    m_ringtoneName = ringtone.fileName();
    m_ringtoneFolder = ringtone.absolutePath();
}

// Meetings and account-devices rules against the core's default account.
void SettingsCore::applyAccountRules(const std::shared_ptr<SettingsModel> &model, bool *hasDefaultAccount) {
    // The core model, the core and the default account may each be missing; any gap in the chain
    // ends up as a null account.
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    auto account = core ? core->getDefaultAccount() : nullptr;
    // Written before the early return, so the caller gets an answer in both cases. The constructor
    // passes null because it does not need it.
    if (hasDefaultAccount)
        *hasDefaultAccount = account != nullptr;
    // Read again first, so that a true forced below for an earlier account does not stick when the
    // new account does have a conference factory.
    m_disableMeetingsFeature = model->getDisableMeetingsFeature();
    // With no account the meetings value is the model's own and m_showAccountDevices keeps its
    // previous value.
    if (!account)
        return;
    auto params = account->getParams();
    // Meetings need a conference factory address on the account. This rule can switch the feature
    // off against the setting, but does not switch it on.
    if (!params || !params->getAudioVideoConferenceFactoryAddress())
        m_disableMeetingsFeature = true;
    // Missing parameters give false. With the default domain sip.example.org, an account on that
    // domain shows its devices and one on example.com does not.
    m_showAccountDevices = params && Utils::fromCoreString(params->getDomain()) == m_defaultDomain;
}

// --- Update rules ------------------------------------------------------------------------------

void SettingsCore::markUnsaved() {
    // Only the first edit after a save signals: three edits in a row give one
    // isSavedChanged(false).
    if (!m_isSaved)
        return;
    m_isSaved = false;
    emit isSavedChanged(false);
}

void SettingsCore::markUnsavedUnlessUpdating() {
    // Reads and clears the flag in one step, so it covers a single change. With the flag set, a
    // gain going from 1 to 2 leaves the page saved, and a following change from 2 to 3 marks it
    // unsaved.
    if (m_updatingWithoutSaving.exchange(false))
        return;
    markUnsaved();
}

// --- Setters -----------------------------------------------------------------------------------

#define TOLVAR_TRACKED_SETTER(name, Name, start, follow)                                                               \
    void SettingsCore::set##Name(bool value) {                                                                         \
        if (!assign(m_##name, value))                                                                                  \
            return;                                                                                                    \
        emit name##Changed();                                                                                          \
        markUnsaved();                                                                                                 \
    }
// Generates the setter of each tracked switch. The member already holds the new value when the
// signal goes out, and an equal value does nothing. These setters mark the page unsaved directly
// and do not look at m_updatingWithoutSaving.
TOLVAR_TRACKED_SETTINGS(TOLVAR_TRACKED_SETTER)
#undef TOLVAR_TRACKED_SETTER

void SettingsCore::setDisableMeetingsFeature(bool disable) {
    // Does not mark the page unsaved, as the value also follows from the default account and is
    // not purely a user's edit.
    if (assign(m_disableMeetingsFeature, disable))
        emit disableMeetingsFeatureChanged();
}

QString SettingsCore::getDownloadFolder() const {
    // An empty member falls back on the application's download directory; the member itself stays
    // empty.
    QString folder = m_downloadFolder.isEmpty() ? Paths::getDownloadDirPath() : m_downloadFolder;
    // cleanPath() also drops a trailing separator, so the separator has to be added after it:
    // /data/in//x/ becomes /data/in/x and then /data/in/x/.
    folder = QDir::cleanPath(folder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

void SettingsCore::setDownloadFolder(QString folder) {
    // Compared once normalised: the folder without its separator is the same folder, not an edit.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    if (folder == m_downloadFolder)
        return;
    m_downloadFolder = folder;
    emit downloadFolderChanged();
    markUnsaved();
}

void SettingsCore::setPlaybackGain(float gain) {
    // The comparison is exact, without a tolerance, so even a tiny step counts as a change and is
    // signalled.
    if (!assign(m_playbackGain, gain))
        return;
    emit playbackGainChanged(gain);
    // lSetPlaybackGain can apply a gain without a save, hence the flag-aware rule. The other
    // setters using it likewise have a direct request among the signals.
    markUnsavedUnlessUpdating();
}

void SettingsCore::setCaptureGain(float gain) {
    if (!assign(m_captureGain, gain))
        return;
    emit captureGainChanged(gain);
    markUnsavedUnlessUpdating();
}

void SettingsCore::setCaptureDevice(QVariantMap device, bool force) {
    // For the same id, force replaces the whole map and signals again, which refreshes entries
    // other than the id without marking the page unsaved. For a different id, force makes no
    // difference.
    if (sameId(m_captureDevice, device)) {
        if (!force)
            return;
        m_captureDevice = device;
        emit captureDeviceChanged(device);
        // This path does not go through markUnsavedUnlessUpdating(), so the flag is cleared by
        // hand; left set, it would swallow the next real edit.
        m_updatingWithoutSaving = false;
        return;
    }
    m_captureDevice = device;
    emit captureDeviceChanged(device);
    markUnsavedUnlessUpdating();
}

void SettingsCore::setPlaybackDevice(QVariantMap device) {
    // There is no force here: a map with the same id is dropped, even if its other entries differ.
    if (sameId(m_playbackDevice, device))
        return;
    m_playbackDevice = device;
    emit playbackDeviceChanged(device);
    markUnsavedUnlessUpdating();
}

void SettingsCore::setRingerDevice(QVariantMap device) {
    if (sameId(m_ringerDevice, device))
        return;
    m_ringerDevice = device;
    emit ringerDeviceChanged(device);
    // The ringer device has no direct request signal, so a change always waits for a save and the
    // flag is not consulted.
    markUnsaved();
}

void SettingsCore::setCallForwardToAddress(QString address) {
    if (!assign(m_callForwardToAddress, address))
        return;
    emit callForwardToAddressChanged();
    markUnsaved();
}

void SettingsCore::setAutoStart(bool autoStart) {
    // The application applies auto start on autoStartChanged(), which save emits.
    if (assign(m_autoStart, autoStart))
        markUnsaved();
}

void SettingsCore::setConferenceLayout(QVariantMap layout) {
    if (sameId(m_conferenceLayout, layout))
        return;
    m_conferenceLayout = layout;
    emit conferenceLayoutChanged();
    markUnsavedUnlessUpdating();
}

void SettingsCore::setMediaEncryption(QVariantMap encryption) {
    // Unlike the devices and the layout, the whole map is compared, so a difference in any entry
    // counts as a change.
    if (!assign(m_mediaEncryption, encryption))
        return;
    emit mediaEncryptionChanged();
    markUnsaved();
}

void SettingsCore::setMediaEncryptionMandatory(bool mandatory) {
    if (!assign(m_mediaEncryptionMandatory, mandatory))
        return;
    emit mediaEncryptionMandatoryChanged(mandatory);
    markUnsaved();
}

void SettingsCore::setCreateEndToEndEncryptedMeetingsAndGroupCalls(bool endToEnd) {
    if (!assign(m_createEndToEndEncryptedMeetingsAndGroupCalls, endToEnd))
        return;
    emit createEndToEndEncryptedMeetingsAndGroupCallsChanged(endToEnd);
    markUnsaved();
}

void SettingsCore::setVideoDevices(QStringList devices) {
    // A new camera list is not an edit, so the page stays as it is. The chosen device is kept even
    // when the list no longer has it; getVideoDeviceIndex() then gives -1.
    if (assign(m_videoDevices, devices))
        emit videoDevicesChanged();
}

void SettingsCore::setVideoDevice(QString device) {
    if (!assign(m_videoDevice, device))
        return;
    emit videoDeviceChanged();
    markUnsavedUnlessUpdating();
}

void SettingsCore::setRingtone(QString path) {
    if (path == m_ringtonePath)
        return;
    // Path, name and folder are all updated before the signal, because ringtoneChanged() notifies
    // the properties of all three as well as the presets.
    m_ringtonePath = path;
    const QFileInfo info(path);
    m_ringtoneName = info.fileName();
    m_ringtoneFolder = info.absolutePath();
    emit ringtoneChanged();
    markUnsaved();
}

QVariantList SettingsCore::getRingtonePresets() const {
    // Built again only when the ringtone or its file changes: each build reads the catalogue and hashes the file.
    const QFileInfo current(m_ringtonePath);
    // The key is path, modification time and size, so a file replaced under the same path is
    // noticed when its time or size differs. A missing file has size 0 and an invalid time, and
    // its later appearance changes the key.
    return m_ringtonePresets.rows({m_ringtonePath, current.lastModified(), current.size()},
                                  [this] { return loadRingtonePresets(getRingtonePackageDataPath(), m_ringtonePath); });
}

void SettingsCore::setIsSaved(bool saved) {
    // Changes the page's state alone; no value is written to the model here.
    if (assign(m_isSaved, saved))
        emit isSavedChanged(saved);
}

void SettingsCore::setShowAccountDevices(bool show) {
    if (assign(m_showAccountDevices, show))
        emit showAccountDevicesChanged(show);
}

// --- Values of the application's own store -----------------------------------------------------

bool SettingsCore::getFirstLaunch() const {
    // Stored as 1 or 0. A missing key reads as 1, so a fresh store reports a first launch.
    return m_appSettings.value(kFirstLaunch, 1).toInt() != 0;
}

void SettingsCore::setFirstLaunch(bool first) {
    // Compared through the getter, default included: setting true on a fresh store writes nothing
    // and emits nothing.
    if (getFirstLaunch() == first)
        return;
    m_appSettings.setValue(kFirstLaunch, first ? 1 : 0);
    // Writes to permanent storage now instead of leaving it to QSettings' later automatic sync, so
    // the value is kept even if the application ends abruptly.
    m_appSettings.sync();
    emit firstLaunchChanged(first);
}

bool SettingsCore::getDisplayDeviceCheckConfirmation() const {
    // A missing key means the confirmation is shown.
    return m_appSettings.value(kDisplayDeviceCheckConfirmation, 1).toInt() != 0;
}

void SettingsCore::setDisplayDeviceCheckConfirmation(bool display) {
    if (getDisplayDeviceCheckConfirmation() == display)
        return;
    m_appSettings.setValue(kDisplayDeviceCheckConfirmation, display ? 1 : 0);
    m_appSettings.sync();
    // The signal's name differs from the setter's; this is the one to connect to for this value.
    emit showVerifyDeviceConfirmationChanged(display);
}

int SettingsCore::getLastActiveTabIndex() const {
    // A store without the key gives tab 1, not 0.
    return m_appSettings.value(kLastActiveTabIndex, 1).toInt();
}

void SettingsCore::setLastActiveTabIndex(int index) {
    // On a fresh store, setting index 1 equals the default and leaves the key unwritten, while
    // index 0 is stored and signalled.
    if (getLastActiveTabIndex() == index)
        return;
    m_appSettings.setValue(kLastActiveTabIndex, index);
    m_appSettings.sync();
    emit lastActiveTabIndexChanged();
}
