/*
 * Gives typed access to the settings kept in the library's configuration, through one shared
 * object on the library thread. create() makes the object and getInstance() hands it out. It works
 * on m_config, taken from the core at construction and replaced when a restarted or newly
 * configured core has another; notifyConfigReady() then sends current values to the listeners. The
 * helpers at the end read with a default for when there is no configuration, and refuse to write
 * without one or to a locked key. The static methods work without the object, on a given
 * configuration or the running core's.
 */
#include "model/setting/SettingsModel.hpp"

#include <QDir>
#include <QSysInfo>
#include <QThread>

#include "framework/file/Paths.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/AudioDevice.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>

namespace {
// getInstance() hands out copies of this pointer, so after a reset the object lives on until the
// last copy is gone.
std::shared_ptr<SettingsModel> g_settings;
constexpr const char *kUiSection = "ui";
constexpr const char *kSoundSection = "sound";

// For the static methods, which have no object whose checkThread() they could call.
void checkStaticThread(const char *function) {
    checkLibraryThread(SettingsModel::staticLogFormat().arg(QLatin1String(function)));
}
} // namespace

SettingsModel::SettingsModel(QObject *parent)
    : QObject(parent) {
    checkThread(Q_FUNC_INFO);
    auto coreModel = CoreModel::getInstance();
    // Drops the global reference when the library thread ends, so that it does not keep the model
    // beyond the thread its methods require.
    if (coreModel && coreModel->thread())
        connect(coreModel->thread(), &QThread::finished, this, [] { g_settings.reset(); });
    // Has to come before the do-not-disturb test below, which reads m_config and answers false
    // while it is null.
    if (auto core = currentCore())
        m_config = core->getConfig();

    // Stored do-not-disturb is applied again: tones and ringing off, and announced.
    if (dndEnabled())
        enableDnd(true);

    if (coreModel) {
        // States other than On are passed over. On reaching On, the values are announced whether
        // or not m_config had to be replaced.
        connect(coreModel.get(), &CoreModel::globalStateChanged, this,
                [this](const std::shared_ptr<vorlane::Core> &core, vorlane::GlobalState state, const std::string &) {
                    checkThread(Q_FUNC_INFO);
                    if (state != vorlane::GlobalState::On)
                        return;
                    // A restarted core has a configuration of its own: follow it, or writes are lost.
                    if (core && core->getConfig() && core->getConfig() != m_config)
                        m_config = core->getConfig();
                    notifyConfigReady();
                });
        // Configuring can bring in new values, so a success is announced like a start. If the
        // signal carries no core the running one is asked, and if there is none either, the old
        // m_config stays.
        connect(
            coreModel.get(), &CoreModel::configuringStatus, this,
            [this](const std::shared_ptr<vorlane::Core> &core, vorlane::ConfiguringState status, const std::string &) {
                checkThread(Q_FUNC_INFO);
                if (status != vorlane::ConfiguringState::Successful)
                    return;
                auto current = core ? core : currentCore();
                if (current)
                    m_config = current->getConfig();
                notifyConfigReady();
            });
    }
    if (coreModel) {
        connect(coreModel.get(), &CoreModel::audioDevicesListUpdated, this, [this] {
            qInfo().noquote() << logFormat().arg(QStringLiteral("audio device list updated"));
            updateCallSettings();
        });
        // A device change is just logged here; no setting is read or written.
        connect(coreModel.get(), &CoreModel::audioDeviceChanged, this,
                [this](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::AudioDevice> &device) {
                    qInfo().noquote() << logFormat().arg(QStringLiteral("audio device changed"));
                    if (device)
                        qInfo().noquote() << logFormat().arg(
                            QStringLiteral("device : %1").arg(Utils::fromCoreString(device->getDeviceName())));
                });
        // The microphone test gives way to calls and comes back after the last one.
        connect(coreModel.get(), &CoreModel::firstCallStarted, this, [this] { deleteCaptureGraph(); });
        // With a listener count of 0 nobody wants the test and no graph is made. The second
        // condition keeps an existing graph from being replaced.
        connect(coreModel.get(), &CoreModel::lastCallEnded, this, [this] {
            if (m_captureGraphListenerCount > 0 && !m_captureGraph)
                createCaptureGraph();
        });
    }
    emit disableMeetingsFeatureChanged();
}

SettingsModel::~SettingsModel() {
    checkThread(Q_FUNC_INFO);
    m_config.reset();
}

// Later calls return the same object. g_settings is assigned after the constructor has returned,
// so code that runs during construction still gets null from getInstance().
std::shared_ptr<SettingsModel> SettingsModel::create() {
    if (g_settings)
        return g_settings;
    g_settings = Utils::makeQObject_ptr<SettingsModel>();
    return g_settings;
}

// Null before create() and again once the library thread has finished, so callers have to test the
// result.
std::shared_ptr<SettingsModel> SettingsModel::getInstance() {
    return g_settings;
}

void SettingsModel::checkThread(const char *function) const {
    checkLibraryThread(logFormat().arg(QLatin1String(function)));
}

// Null both when there is no CoreModel and when the model has no core; callers need just one test.
std::shared_ptr<vorlane::Core> SettingsModel::currentCore() {
    auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getCore() : nullptr;
}

// Picks the key to read: if "secure_chat_enabled/readonly" exists in the section, that name is
// returned and its value takes the place of the plain key's. Without a configuration the plain
// name comes back.
std::string SettingsModel::getEntryFullName(const std::string &section, const std::string &name) const {
    const std::string locked = name + "/readonly";
    return m_config && m_config->hasEntry(section, locked) ? locked : name;
}

// The getters read m_config, so it must be up to date before this call. Signals go out without
// comparing old and new values. The list is written by hand, not made from the key table: a
// setting that has to follow a change of configuration needs its own line here.
void SettingsModel::notifyConfigReady() {
    emit disableChatFeatureChanged(getDisableChatFeature());
    emit disableMeetingsFeatureChanged();
    emit hideSettingsChanged(getHideSettings());
    emit hideAccountSettingsChanged(getHideAccountSettings());
    emit hideFpsChanged(getHideFps());
    emit disableCallRecordingsChanged(getDisableCallRecordings());
    emit assistantHideCreateAccountChanged(getAssistantHideCreateAccount());
    emit assistantDisableQrCodeChanged(getAssistantDisableQrCode());
    emit assistantHideThirdPartyAccountChanged(getAssistantHideThirdPartyAccount());
    emit hideSipAddressesChanged(getHideSipAddresses());
    emit darkModeAllowedChanged(getDarkModeAllowed());
    emit assistantGoDirectlyToThirdPartySipAccountLoginChanged(getAssistantGoDirectlyToThirdPartySipAccountLogin());
    emit assistantThirdPartySipAccountDomainChanged(getAssistantThirdPartySipAccountDomain());
    emit assistantThirdPartySipAccountTransportChanged(getAssistantThirdPartySipAccountTransport());
    emit autoStartChanged(getAutoStart());
    emit exitOnCloseChanged(getExitOnClose());
    emit syncLdapContactsChanged(getSyncLdapContacts());
    emit configLocaleChanged(getConfigLocale());
    emit downloadFolderChanged(getDownloadFolder());
    emit shortcutCountChanged(getShortcutCount());
    emit shortcutsChanged(getShortcuts());
    emit usernameOnlyForLdapLookupsInCallsChanged(getUsernameOnlyForLdapLookupsInCalls());
    emit usernameOnlyForCardDAVLookupsInCallsChanged(getUsernameOnlyForCardDAVLookupsInCalls());
    emit commandLineChanged(getCommandLine());
    emit disableCommandLineChanged(getDisableCommandLine());
    emit themeMainColorChanged(getThemeMainColor());
    emit themeAboutPictureUrlChanged(getThemeAboutPictureUrl());
}

// --- Do-not-disturb ------------------------------------------------------------------------

bool SettingsModel::dndEnabled() const {
    checkThread(Q_FUNC_INFO);
    return dndEnabled(m_config);
}

// Takes the configuration as an argument, so it can be asked before the model exists. A null
// configuration or a missing key means off, and a value other than 0 means on.
bool SettingsModel::dndEnabled(const std::shared_ptr<vorlane::Config> &config) {
    checkStaticThread(Q_FUNC_INFO);
    return config && config->getInt(kUiSection, "do_not_disturb", 0) != 0;
}

void SettingsModel::enableDnd(bool enabled) {
    checkThread(Q_FUNC_INFO);
    // A locked do-not-disturb stays as it is, tones and ringing included.
    if (!canWrite(kUiSection, "do_not_disturb"))
        return;
    // Tones and ringing are the inverse of do-not-disturb: enableDnd(true) turns both off, and
    // enableDnd(false) turns both on without looking at how they were set before.
    setCallToneIndicationsEnabled(!enabled);
    enableRinging(!enabled);
    writeFlag(kUiSection, "do_not_disturb", enabled);
    emit dndChanged(enabled);
}

// The stored key has the opposite sense: enableRinging(true) writes 0 to "disable_ringing". That
// key has a lock of its own, which writeFlag() respects.
void SettingsModel::enableRinging(bool enabled) {
    checkThread(Q_FUNC_INFO);
    writeFlag(kSoundSection, "disable_ringing", !enabled);
}

// --- Chat availability ---------------------------------------------------------------------

bool SettingsModel::getSecureChatEnabled() const {
    // Conditions are tested from the general to the particular, and the first that fails gives
    // false: chat as a whole, the setting, encryption support in the core, then the default
    // account's key server and conference factory.
    checkThread(Q_FUNC_INFO);
    if (getDisableChatFeature() || !m_config)
        return false;
    // The default of 1 means that a missing key leaves secure chat allowed; a stored 0 is needed
    // to switch it off.
    if (m_config->getInt(kUiSection, getEntryFullName(kUiSection, "secure_chat_enabled"), 1) == 0)
        return false;
    auto core = currentCore();
    if (!core || !core->quorinX3DhAvailable())
        return false;
    auto account = core->getDefaultAccount();
    if (!account || account->getParams()->getQuorinServerUrl().empty())
        return false;
    return hasDefaultConferenceFactory();
}

bool SettingsModel::getStandardChatEnabled() const {
    checkThread(Q_FUNC_INFO);
    if (getDisableChatFeature() || !m_config)
        return false;
    // Unlike secure chat, this needs no core or account: the general chat switch and this key
    // decide, and a missing key counts as on.
    return m_config->getInt(kUiSection, getEntryFullName(kUiSection, "standard_chat_enabled"), 1) != 0;
}

// Looks the core and the default account up afresh, and gives false if either is missing or the
// account has no factory URI.
bool SettingsModel::hasDefaultConferenceFactory() {
    checkStaticThread(Q_FUNC_INFO);
    auto core = currentCore();
    auto account = core ? core->getDefaultAccount() : nullptr;
    return account && !account->getParams()->getConferenceFactoryUri().empty();
}

// --- Readers of a given configuration ------------------------------------------------------

bool SettingsModel::clearLocalLdapFriendsUponStartup(const std::shared_ptr<vorlane::Config> &config) {
    checkStaticThread(Q_FUNC_INFO);
    return config ? config->getBool(kUiSection, "clear_local_ldap_friends_upon_startup", false) : false;
}

// The configuration must not be null here. The host name of the machine serves as the default for
// a missing key.
QString SettingsModel::getDeviceName(const std::shared_ptr<vorlane::Config> &config) {
    return Utils::fromCoreString(
        config->getString(kUiSection, "device_name", Utils::toCoreString(QSysInfo::machineHostName())));
}

// Also needs a configuration. A missing key and a stored empty folder are treated alike: both give
// the captures directory.
QString SettingsModel::getSavedVideosFolder(const std::shared_ptr<vorlane::Config> &config) {
    const QString folder = Utils::fromCoreString(config->getString(kUiSection, "saved_videos_folder", ""));
    return folder.isEmpty() ? Paths::getCapturesDirPath() : folder;
}

// --- Operations over the running core's configuration --------------------------------------

std::shared_ptr<vorlane::FriendList> SettingsModel::getCardDAVListForNewFriends() {
    checkStaticThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core)
        return nullptr;
    // Being static, this cannot use m_config and goes through the core. An empty name means that
    // no list was chosen, so the core is not asked for one.
    const std::string name =
        core->getConfig()->getString(kUiSection, "friend_list_to_store_newly_created_contacts", "");
    return name.empty() ? nullptr : core->getFriendListByName(name);
}

// An empty listName withdraws the choice, as the getter reads an empty name as none. Without a
// core the call has no effect.
void SettingsModel::setCardDAVListForNewFriends(const QString &listName) {
    checkStaticThread(Q_FUNC_INFO);
    if (auto core = currentCore())
        core->getConfig()->setString(kUiSection, "friend_list_to_store_newly_created_contacts",
                                     Utils::toCoreString(listName));
}

bool SettingsModel::isCheckForUpdateAvailable() const {
    return false;
}
bool SettingsModel::isFileStoreEncrypted() const {
    return false;
}

// --- Access to the configuration -----------------------------------------------------------

bool SettingsModel::isLocked(const char *section, const char *key) const {
    // The presence of the entry is what locks, whatever its value: an entry
    // "do_not_disturb/readonly" in "ui" locks ui/do_not_disturb.
    return m_config && m_config->hasEntry(section, std::string(key) + "/readonly");
}

// A true result also guarantees that m_config is not null, which the write helpers rely on when
// they use it directly. A missing configuration is refused silently, a locked key with a warning.
bool SettingsModel::canWrite(const char *section, const char *key) const {
    if (!m_config)
        return false;
    if (!isLocked(section, key))
        return true;
    qWarning().noquote() << logFormat().arg(QStringLiteral("%1/%2 is locked, not written").arg(section, key));
    return false;
}

// For keys stored as the library's booleans. Keys stored as integers go through readFlag(), and
// each key has to be read and written by the matching pair.
bool SettingsModel::readBool(const char *section, const char *key, bool def) const {
    return m_config ? m_config->getBool(section, key, def) : def;
}

// A stored 2 reads as true just like 1. The default is an integer too and goes through the same
// comparison with 0.
bool SettingsModel::readFlag(const char *section, const char *key, int def) const {
    return (m_config ? m_config->getInt(section, key, def) : def) != 0;
}

int SettingsModel::readInt(const char *section, const char *key, int def) const {
    return m_config ? m_config->getInt(section, key, def) : def;
}

// The default is converted to the library's string form for the lookup and back again with the
// result; without a configuration it is returned as it was given.
QString SettingsModel::readString(const char *section, const char *key, const QString &def) const {
    return m_config ? Utils::fromCoreString(m_config->getString(section, key, Utils::toCoreString(def))) : def;
}

// The result tells the caller whether the value was handed to the configuration; false means that
// there is none or that the key is locked.
bool SettingsModel::writeBool(const char *section, const char *key, bool value) {
    if (!canWrite(section, key))
        return false;
    m_config->setBool(section, key, value);
    return true;
}

// Stores 1 or 0 and leaves the lock test to writeInt(), so a refused flag gives false as well.
bool SettingsModel::writeFlag(const char *section, const char *key, bool value) {
    return writeInt(section, key, value ? 1 : 0);
}

bool SettingsModel::writeInt(const char *section, const char *key, int value) {
    if (!canWrite(section, key))
        return false;
    m_config->setInt(section, key, value);
    return true;
}

// Converts in the opposite direction to readString(), so both have to keep using the same pair of
// conversions.
bool SettingsModel::writeString(const char *section, const char *key, const QString &value) {
    if (!canWrite(section, key))
        return false;
    m_config->setString(section, key, Utils::toCoreString(value));
    return true;
}
