// Accessors of the configuration keys and of the values the core keeps.
#include "model/setting/SettingsModel.hpp"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QVariantMap>

#include "framework/file/Paths.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

namespace {
constexpr const char *kUiSection = "ui";
constexpr const char *kAppSection = "app";
constexpr const char *kMiscSection = "misc";
constexpr const char *kCardDavSection = "carddav_0";
} // namespace

// --- Plain keys ------------------------------------------------------------------------------

bool SettingsModel::getAssistantDisableQrCode() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "assistant_disable_qr_code", true);
}
void SettingsModel::setAssistantDisableQrCode(bool value) {
    if (getAssistantDisableQrCode() == value)
        return;
    if (writeBool(kUiSection, "assistant_disable_qr_code", value))
        emit assistantDisableQrCodeChanged(value);
}

bool SettingsModel::getAssistantGoDirectlyToThirdPartySipAccountLogin() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "assistant_go_directly_to_third_party_sip_account_login", false);
}
void SettingsModel::setAssistantGoDirectlyToThirdPartySipAccountLogin(bool value) {
    if (getAssistantGoDirectlyToThirdPartySipAccountLogin() == value)
        return;
    if (writeBool(kUiSection, "assistant_go_directly_to_third_party_sip_account_login", value))
        emit assistantGoDirectlyToThirdPartySipAccountLoginChanged(value);
}

bool SettingsModel::getAssistantHideCreateAccount() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "assistant_hide_create_account", false);
}
void SettingsModel::setAssistantHideCreateAccount(bool value) {
    if (getAssistantHideCreateAccount() == value)
        return;
    if (writeBool(kUiSection, "assistant_hide_create_account", value))
        emit assistantHideCreateAccountChanged(value);
}

bool SettingsModel::getAssistantHideThirdPartyAccount() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "assistant_hide_third_party_account", false);
}
void SettingsModel::setAssistantHideThirdPartyAccount(bool value) {
    if (getAssistantHideThirdPartyAccount() == value)
        return;
    if (writeBool(kUiSection, "assistant_hide_third_party_account", value))
        emit assistantHideThirdPartyAccountChanged(value);
}

QString SettingsModel::getAssistantThirdPartySipAccountDomain() const {
    checkThread(Q_FUNC_INFO);
    return readString(kUiSection, "assistant_third_party_sip_account_domain", QString());
}
void SettingsModel::setAssistantThirdPartySipAccountDomain(const QString &value) {
    if (getAssistantThirdPartySipAccountDomain() == value)
        return;
    if (writeString(kUiSection, "assistant_third_party_sip_account_domain", value))
        emit assistantThirdPartySipAccountDomainChanged(value);
}

QString SettingsModel::getAssistantThirdPartySipAccountTransport() const {
    checkThread(Q_FUNC_INFO);
    return readString(kUiSection, "assistant_third_party_sip_account_transport", QStringLiteral("TLS"));
}
void SettingsModel::setAssistantThirdPartySipAccountTransport(const QString &value) {
    if (getAssistantThirdPartySipAccountTransport() == value)
        return;
    if (writeString(kUiSection, "assistant_third_party_sip_account_transport", value))
        emit assistantThirdPartySipAccountTransportChanged(value);
}

bool SettingsModel::getAutoAnswerEnabled() const {
    checkThread(Q_FUNC_INFO);
    return readFlag(kUiSection, "auto_answer", 0);
}
void SettingsModel::setAutoAnswerEnabled(bool value) {
    checkThread(Q_FUNC_INFO);
    if (getAutoAnswerEnabled() == value)
        return;
    if (writeFlag(kUiSection, "auto_answer", value))
        emit autoAnswerEnabledChanged(value);
}

bool SettingsModel::getAutoCheckForUpdateOnStart() const {
    return readFlag(kUiSection, "auto_check_for_update_on_start", 0);
}

bool SettingsModel::getAutoStart() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "auto_start", false);
}
void SettingsModel::setAutoStart(bool value) {
    if (getAutoStart() == value)
        return;
    if (writeBool(kUiSection, "auto_start", value))
        emit autoStartChanged(value);
}

bool SettingsModel::getAutomaticallyRecordCallsEnabled() const {
    checkThread(Q_FUNC_INFO);
    return readFlag(kUiSection, "automatically_record_calls", 0);
}
void SettingsModel::setAutomaticallyRecordCallsEnabled(bool value) {
    checkThread(Q_FUNC_INFO);
    if (writeFlag(kUiSection, "automatically_record_calls", value))
        emit automaticallyRecordCallsEnabledChanged(value);
}

QString SettingsModel::getCallForwardToAddress() const {
    checkThread(Q_FUNC_INFO);
    return readString(kUiSection, "call_forward_to_address", QString());
}
void SettingsModel::setCallForwardToAddress(const QString &value) {
    if (writeString(kUiSection, "call_forward_to_address", value))
        emit callForwardToAddressChanged(value);
}

QString SettingsModel::getCommandLine() const {
    checkThread(Q_FUNC_INFO);
    return readString(kUiSection, "command_line", QString());
}
void SettingsModel::setCommandLine(const QString &value) {
    if (getCommandLine() == value)
        return;
    if (writeString(kUiSection, "command_line", value))
        emit commandLineChanged(value);
}

bool SettingsModel::getDarkModeAllowed() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "dark_mode_allowed", false);
}
void SettingsModel::setDarkModeAllowed(bool value) {
    if (getDarkModeAllowed() == value)
        return;
    if (writeBool(kUiSection, "dark_mode_allowed", value))
        emit darkModeAllowedChanged(value);
}

bool SettingsModel::getDisableBroadcastFeature() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "disable_broadcast_feature", true);
}
void SettingsModel::setDisableBroadcastFeature(bool value) {
    if (getDisableBroadcastFeature() == value)
        return;
    if (writeBool(kUiSection, "disable_broadcast_feature", value))
        emit disableBroadcastFeatureChanged(value);
}

bool SettingsModel::getDisableCallForward() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "disable_call_forward", true);
}
void SettingsModel::setDisableCallForward(bool value) {
    if (getDisableCallForward() == value)
        return;
    if (writeBool(kUiSection, "disable_call_forward", value))
        emit disableCallForwardChanged(value);
}

bool SettingsModel::getDisableCallRecordings() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "disable_call_recordings_feature", false);
}
void SettingsModel::setDisableCallRecordings(bool value) {
    if (getDisableCallRecordings() == value)
        return;
    if (writeBool(kUiSection, "disable_call_recordings_feature", value))
        emit disableCallRecordingsChanged(value);
}

bool SettingsModel::getDisableChatFeature() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "disable_chat_feature", false);
}
void SettingsModel::setDisableChatFeature(bool value) {
    if (getDisableChatFeature() == value)
        return;
    if (writeBool(kUiSection, "disable_chat_feature", value))
        emit disableChatFeatureChanged(value);
}

bool SettingsModel::getDisableCommandLine() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "disable_command_line", false);
}
void SettingsModel::setDisableCommandLine(bool value) {
    if (getDisableCommandLine() == value)
        return;
    if (writeBool(kUiSection, "disable_command_line", value))
        emit disableCommandLineChanged(value);
}

bool SettingsModel::getDisableMeetingsFeature() const {
    return readFlag(kUiSection, "disable_meetings_feature", 0);
}

bool SettingsModel::getDisplayNotificationContent() const {
    checkThread(Q_FUNC_INFO);
    return readFlag(kUiSection, "display_notification_content", 1);
}
void SettingsModel::setDisplayNotificationContent(bool value) {
    checkThread(Q_FUNC_INFO);
    if (writeFlag(kUiSection, "display_notification_content", value))
        emit displayNotificationContentChanged(value);
}

bool SettingsModel::getExitOnClose() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "exit_on_close", false);
}
void SettingsModel::setExitOnClose(bool value) {
    if (getExitOnClose() == value)
        return;
    if (writeBool(kUiSection, "exit_on_close", value))
        emit exitOnCloseChanged(value);
}

bool SettingsModel::getHideAccountSettings() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "hide_account_settings", false);
}
void SettingsModel::setHideAccountSettings(bool value) {
    if (getHideAccountSettings() == value)
        return;
    if (writeBool(kUiSection, "hide_account_settings", value))
        emit hideAccountSettingsChanged(value);
}

bool SettingsModel::getHideFps() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "hide_fps", true);
}
void SettingsModel::setHideFps(bool value) {
    if (getHideFps() == value)
        return;
    if (writeBool(kUiSection, "hide_fps", value))
        emit hideFpsChanged(value);
}

bool SettingsModel::getHideSettings() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "hide_settings", false);
}
void SettingsModel::setHideSettings(bool value) {
    if (getHideSettings() == value)
        return;
    if (writeBool(kUiSection, "hide_settings", value))
        emit hideSettingsChanged(value);
}

bool SettingsModel::getHideSipAddresses() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "hide_sip_addresses", false);
}
void SettingsModel::setHideSipAddresses(bool value) {
    if (getHideSipAddresses() == value)
        return;
    if (writeBool(kUiSection, "hide_sip_addresses", value))
        emit hideSipAddressesChanged(value);
}

bool SettingsModel::getKeepCallViewInBackground() const {
    checkThread(Q_FUNC_INFO);
    return readFlag(kUiSection, "keep_calls_window_in_background", 0);
}
void SettingsModel::setKeepCallViewInBackground(bool value) {
    checkThread(Q_FUNC_INFO);
    if (getKeepCallViewInBackground() == value)
        return;
    if (writeFlag(kUiSection, "keep_calls_window_in_background", value))
        emit keepCallViewInBackgroundChanged(value);
}

QString SettingsModel::getConfigLocale() const {
    checkThread(Q_FUNC_INFO);
    return readString(kUiSection, "locale", QString());
}
void SettingsModel::setConfigLocale(const QString &value) {
    if (getConfigLocale() == value)
        return;
    if (writeString(kUiSection, "locale", value))
        emit configLocaleChanged(value);
}

int SettingsModel::getMaxAccount() const {
    checkThread(Q_FUNC_INFO);
    return readInt(kUiSection, "max_account", 0);
}
void SettingsModel::setMaxAccount(int value) {
    if (getMaxAccount() == value)
        return;
    if (writeInt(kUiSection, "max_account", value))
        emit maxAccountChanged(value);
}

int SettingsModel::getShortcutCount() const {
    checkThread(Q_FUNC_INFO);
    return readInt(kUiSection, "shortcut_count", 0);
}

bool SettingsModel::getShowPastMeetings() const {
    return readFlag(kUiSection, "show_past_meetings", 0);
}
void SettingsModel::setShowPastMeetings(bool value) {
    if (writeBool(kUiSection, "show_past_meetings", value))
        emit showPastMeetingsChanged(value);
}

bool SettingsModel::getSyncLdapContacts() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "sync_ldap_contacts", false);
}
void SettingsModel::setSyncLdapContacts(bool value) {
    if (getSyncLdapContacts() == value)
        return;
    if (writeBool(kUiSection, "sync_ldap_contacts", value))
        emit syncLdapContactsChanged(value);
}

bool SettingsModel::getSystrayNotificationBlink() const {
    return readFlag(kUiSection, "systray_notification_blink", 1);
}

bool SettingsModel::getSystrayNotificationFiltered() const {
    return readFlag(kUiSection, "systray_notification_filtered", 0);
}

bool SettingsModel::getSystrayNotificationGlobal() const {
    return readFlag(kUiSection, "systray_notification_global", 1);
}

QString SettingsModel::getThemeAboutPictureUrl() const {
    checkThread(Q_FUNC_INFO);
    return readString(kUiSection, "theme_about_picture_url", QString());
}
void SettingsModel::setThemeAboutPictureUrl(const QString &value) {
    if (getThemeAboutPictureUrl() == value)
        return;
    if (writeString(kUiSection, "theme_about_picture_url", value))
        emit themeAboutPictureUrlChanged(value);
}

QString SettingsModel::getThemeMainColor() const {
    checkThread(Q_FUNC_INFO);
    return readString(kUiSection, "theme_main_color", QStringLiteral("orange"));
}
void SettingsModel::setThemeMainColor(const QString &value) {
    if (getThemeMainColor() == value)
        return;
    if (writeString(kUiSection, "theme_main_color", value))
        emit themeMainColorChanged(value);
}

bool SettingsModel::getUsernameOnlyForCardDAVLookupsInCalls() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "username_only_for_carddav_lookups_in_calls", false);
}

bool SettingsModel::getUsernameOnlyForLdapLookupsInCalls() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kUiSection, "username_only_for_ldap_lookups_in_calls", false);
}

bool SettingsModel::getVfsEnabled() const {
    checkThread(Q_FUNC_INFO);
    return readFlag(kUiSection, "vfs_enabled", 0);
}
void SettingsModel::setVfsEnabled(bool value) {
    checkThread(Q_FUNC_INFO);
    if (writeFlag(kUiSection, "vfs_enabled", value))
        emit vfsEnabledChanged(value);
}

bool SettingsModel::getCreateEndToEndEncryptedMeetingsAndGroupCalls() const {
    checkThread(Q_FUNC_INFO);
    return readBool(kAppSection, "create_e2e_encrypted_conferences", false);
}
void SettingsModel::setCreateEndToEndEncryptedMeetingsAndGroupCalls(bool value) {
    checkThread(Q_FUNC_INFO);
    if (writeBool(kAppSection, "create_e2e_encrypted_conferences", value))
        emit createEndToEndEncryptedMeetingsAndGroupCallsChanged(value);
}

QString SettingsModel::getDefaultDomain() const {
    return readString(kAppSection, "default_domain", QString());
}

bool SettingsModel::getCrashReporterEnabled() const {
    checkThread(Q_FUNC_INFO);
    return readFlag(kAppSection, "send_logs_to_crashlytics", 1);
}
void SettingsModel::setCrashReporterEnabled(bool value) {
    checkThread(Q_FUNC_INFO);
    if (writeFlag(kAppSection, "send_logs_to_crashlytics", value))
        emit crashReporterEnabledChanged(value);
}

QString SettingsModel::getOverriddenBZipPath() const {
    checkThread(Q_FUNC_INFO);
    return readString(kMiscSection, "bzip_download_path", QString());
}

int SettingsModel::getEphemeralNotReadLifetime() const {
    return readInt(kMiscSection, "ephemeral_not_read_lifetime", -1);
}

int SettingsModel::getCardDAVMinCharResearch() const {
    checkThread(Q_FUNC_INFO);
    return readInt(kCardDavSection, "min_characters", 0);
}
bool SettingsModel::isCheckForUpdateEnabled() const {
    return readFlag(kUiSection, "check_for_update_enabled", 0);
}

QString SettingsModel::getChatNotificationSoundPath() const {
    static const QString defaultPath =
        Utils::fromCoreString(vorlane::Factory::get()->getSoundResourcesDir()) + QStringLiteral("/incoming_chat.wav");
    return readString(kUiSection, "chat_sound_notification_file", defaultPath);
}

// --- Keys with rules of their own ------------------------------------------------------------

QString SettingsModel::getDownloadFolder() const {
    return readString(kUiSection, "download_folder", QString());
}

void SettingsModel::setDownloadFolder(const QString &folder) {
    if (folder == getDownloadFolder())
        return;
    // An empty folder clears the setting: the library goes back to the default folder, never to the root.
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QDir::separator()))
        path += QDir::separator();
    if (!writeString(kUiSection, "download_folder", path))
        return;
    qInfo().noquote() << logFormat().arg(QStringLiteral("Set download folder %1").arg(path));
    QString libraryPath = path;
    if (libraryPath.isEmpty()) {
        libraryPath = Paths::getDownloadDirPath();
        if (!libraryPath.endsWith(QDir::separator()))
            libraryPath += QDir::separator();
    }
    vorlane::Factory::get()->setDownloadDir(Utils::toCoreString(libraryPath));
    emit downloadFolderChanged(path);
}

QString SettingsModel::getSavedCallsFolder() const {
    QString folder = readString(kUiSection, "saved_calls_folder", QString());
    if (folder.isEmpty())
        folder = m_config ? getSavedVideosFolder(m_config) : Paths::getCapturesDirPath();
    return QDir::cleanPath(folder) + QDir::separator();
}

QFont SettingsModel::getEmojiFont() const {
    return QFont(readString(kUiSection, "emoji_font", QStringLiteral("Noto Color Emoji")),
                 readInt(kUiSection, "emoji_font_size", 10));
}

QFont SettingsModel::getTextMessageFont() const {
    return QFont(readString(kUiSection, "text_message_font", QGuiApplication::font().family()),
                 readInt(kUiSection, "text_message_font_size", 10));
}

QVariantList SettingsModel::getShortcuts() const {
    checkThread(Q_FUNC_INFO);
    QVariantList shortcuts;
    if (!m_config)
        return shortcuts;
    for (const auto &section : m_config->getSectionsNamesList()) {
        const QString name = Utils::fromCoreString(section);
        const QStringList parts = name.split(u'_');
        if (parts.size() < 2 || parts.first().compare(QStringLiteral("shortcut"), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int id = parts.at(1).toInt(&ok, 10);
        QVariantMap shortcut;
        shortcut[QStringLiteral("id")] = ok ? id : 0;
        for (const char *key : {"name", "link", "icon"})
            shortcut[QLatin1String(key)] = Utils::fromCoreString(m_config->getString(section, key, ""));
        shortcuts.append(shortcut);
    }
    return shortcuts;
}

QString SettingsModel::getVersionCheckUrl() const {
    return readString(kMiscSection, "version_check_url_root", QString());
}

void SettingsModel::setVersionCheckUrl(const QString &url) {
    if (url == getVersionCheckUrl())
        return;
    if (writeString(kMiscSection, "version_check_url_root", url.trimmed()))
        emit versionCheckUrlChanged();
}

// --- Values kept by the core -----------------------------------------------------------------
// Setters announce a value only when the core reads it back: a locked key keeps its value.

bool SettingsModel::getIpv6Enabled() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    return core && core->ipv6Enabled();
}

void SettingsModel::setIpv6Enabled(const bool &value) {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core || getIpv6Enabled() == value)
        return;
    core->enableIpv6(value);
    if (core->ipv6Enabled() == value)
        emit ipv6EnabledChanged(value);
}

bool SettingsModel::getCallToneIndicationsEnabled() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    return core && core->callToneIndicationsEnabled();
}

void SettingsModel::setCallToneIndicationsEnabled(bool value) {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core || getCallToneIndicationsEnabled() == value)
        return;
    core->enableCallToneIndications(value);
    if (core->callToneIndicationsEnabled() == value)
        emit callToneIndicationsEnabledChanged(value);
}

bool SettingsModel::getAutoDownloadReceivedFiles() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    return core && core->getMaxSizeForAutoDownloadIncomingFiles() != -1;
}

void SettingsModel::setAutoDownloadReceivedFiles(bool value) {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core)
        return;
    core->setMaxSizeForAutoDownloadIncomingFiles(value ? 0 : -1);
    if (getAutoDownloadReceivedFiles() == value)
        emit autoDownloadReceivedFilesChanged(value);
}

vorlane::Conference::Layout SettingsModel::getDefaultConferenceLayout() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    return core ? core->getDefaultConferenceLayout() : vorlane::Conference::Layout::Grid;
}

void SettingsModel::setDefaultConferenceLayout(const vorlane::Conference::Layout layout) {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core)
        return;
    core->setDefaultConferenceLayout(layout);
    if (core->getDefaultConferenceLayout() == layout)
        emit conferenceLayoutChanged();
}

vorlane::MediaEncryption SettingsModel::getDefaultMediaEncryption() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    return core ? core->getMediaEncryption() : vorlane::MediaEncryption::None;
}

void SettingsModel::setDefaultMediaEncryption(const vorlane::MediaEncryption encryption) {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core)
        return;
    core->setMediaEncryption(encryption);
    if (core->getMediaEncryption() == encryption)
        emit mediaEncryptionChanged();
}

bool SettingsModel::getMediaEncryptionMandatory() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    return core && core->isMediaEncryptionMandatory();
}

void SettingsModel::setMediaEncryptionMandatory(bool mandatory) {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core)
        return;
    core->setMediaEncryptionMandatory(mandatory);
    if (core->isMediaEncryptionMandatory() == mandatory)
        emit mediaEncryptionMandatoryChanged();
}

bool SettingsModel::getIsInCall() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    return core && core->getCallsNb() != 0;
}

QString SettingsModel::getRingtone() const {
    auto core = currentCore();
    return core ? Utils::fromCoreString(core->getRing()) : QString();
}
