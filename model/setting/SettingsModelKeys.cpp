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
// The app section holds the default domain. The misc section holds the ephemeral lifetime and the
// address used for version checks.
constexpr const char *kAppSection = "app";
constexpr const char *kMiscSection = "misc";
} // namespace

// --- The keys of SettingKeyTable.hpp ---------------------------------------------------------

#define TOLVAR_SETTING_MODEL_SETTER_OnChange(Type, name, Name, section, key, storage)                                  \
    void SettingsModel::set##Name(SettingParam<Type> value) {                                                          \
        if (get##Name() == value)                                                                                      \
            return;                                                                                                    \
        if (write##storage(section, key, value))                                                                       \
            emit name##Changed(value);                                                                                 \
    }
// Always writes and announces even when the value is the same as the stored one, whereas OnChange
// above returns early in that case. OnChange has no thread check of its own because the getter it
// calls first makes one. In both, the signal depends on the result of the write, so a locked key
// stays silent.
#define TOLVAR_SETTING_MODEL_SETTER_Always(Type, name, Name, section, key, storage)                                    \
    void SettingsModel::set##Name(SettingParam<Type> value) {                                                          \
        checkThread(Q_FUNC_INFO);                                                                                      \
        if (write##storage(section, key, value))                                                                       \
            emit name##Changed(value);                                                                                 \
    }
// Expands to nothing, which matches the header: a ReadOnly key has no setter to define.
#define TOLVAR_SETTING_MODEL_SETTER_ReadOnly(Type, name, Name, section, key, storage)
// Defines the getter of a row and then, through the setter column, its setter. A row with type
// bool, Name Foo, section "ui", key "foo", storage Flag and default 0 gives a getFoo that returns
// readFlag("ui", "foo", 0). Read and write paste the same storage name, so both use the same form
// of the value.
#define TOLVAR_SETTING_MODEL_ACCESSORS(Type, name, Name, section, key, storage, def, setter, core)                     \
    Type SettingsModel::get##Name() const {                                                                            \
        checkThread(Q_FUNC_INFO);                                                                                      \
        return read##storage(section, key, def);                                                                       \
    }                                                                                                                  \
    TOLVAR_SETTING_MODEL_SETTER_##setter(Type, name, Name, section, key, storage)
// Adding a row to the table is enough to get the declarations, the signal and these definitions;
// nothing has to be written here by hand.
TOLVAR_SETTING_KEYS(TOLVAR_SETTING_MODEL_ACCESSORS)
#undef TOLVAR_SETTING_MODEL_ACCESSORS
#undef TOLVAR_SETTING_MODEL_SETTER_ReadOnly
#undef TOLVAR_SETTING_MODEL_SETTER_Always
#undef TOLVAR_SETTING_MODEL_SETTER_OnChange

// --- Other keys ------------------------------------------------------------------------------

bool SettingsModel::getAutoCheckForUpdateOnStart() const {
    // The second argument is the key and the third the value for an absent key; 0 means the check
    // is off until it is configured.
    return readFlag(kUiSection, "auto_check_for_update_on_start", 0);
}

bool SettingsModel::getDisableMeetingsFeature() const {
    // The key is phrased as a refusal, so the default 0 leaves meetings available.
    return readFlag(kUiSection, "disable_meetings_feature", 0);
}

bool SettingsModel::getShowPastMeetings() const {
    return readFlag(kUiSection, "show_past_meetings", 0);
}
void SettingsModel::setShowPastMeetings(bool value) {
    if (writeBool(kUiSection, "show_past_meetings", value))
        emit showPastMeetingsChanged(value);
}

bool SettingsModel::getSystrayNotificationBlink() const {
    // Defaults to on, like the global notification below and unlike the filtered one.
    return readFlag(kUiSection, "systray_notification_blink", 1);
}

bool SettingsModel::getSystrayNotificationFiltered() const {
    return readFlag(kUiSection, "systray_notification_filtered", 0);
}

bool SettingsModel::getSystrayNotificationGlobal() const {
    return readFlag(kUiSection, "systray_notification_global", 1);
}

QString SettingsModel::getDefaultDomain() const {
    // Empty when no domain is configured, so callers have to handle that case.
    return readString(kAppSection, "default_domain", QString());
}

int SettingsModel::getEphemeralNotReadLifetime() const {
    // Callers get -1 for an absent key and can tell it from a configured lifetime of 0 or more.
    return readInt(kMiscSection, "ephemeral_not_read_lifetime", -1);
}

bool SettingsModel::isCheckForUpdateEnabled() const {
    return readFlag(kUiSection, "check_for_update_enabled", 0);
}

QString SettingsModel::getChatNotificationSoundPath() const {
    // Built once, on the first call, and kept for the life of the process. A later change of the
    // library's sound folder does not alter this default.
    static const QString defaultPath =
        Utils::fromCoreString(vorlane::Factory::get()->getSoundResourcesDir()) + QStringLiteral("/incoming_chat.wav");
    return readString(kUiSection, "chat_sound_notification_file", defaultPath);
}

// --- Keys with rules of their own ------------------------------------------------------------

QString SettingsModel::getDownloadFolder() const {
    return readString(kUiSection, "download_folder", QString());
}

QString SettingsModel::getDownloadFolderOrDefault() const {
    const QString folder = getDownloadFolder();
    // Only the fallback is chosen here, without touching the stored value. The trailing separator
    // is added by setDownloadFolder when it stores a path, so the default path comes back just as
    // Paths gives it.
    return folder.isEmpty() ? Paths::getDownloadDirPath() : folder;
}

void SettingsModel::setDownloadFolder(const QString &folder) {
    if (folder == getDownloadFolder())
        return;
    // An empty folder clears the setting: the library goes back to the default folder, never to the root.
    QString path = folder;
    // Makes the stored path ready for a file name to be appended: with "/" as separator,
    // "/data/in" becomes "/data/in/", and "/data/in/" stays as it is.
    if (!path.isEmpty() && !path.endsWith(QDir::separator()))
        path += QDir::separator();
    // Stops before the library is told. Otherwise a locked key would leave the library downloading
    // to one folder while the configuration names another.
    if (!writeString(kUiSection, "download_folder", path))
        return;
    qInfo().noquote() << logFormat().arg(QStringLiteral("Set download folder %1").arg(path));
    // From here there are two values. The library needs a real folder and receives the default in
    // place of an empty path, while the stored value and the signal stay empty, so that "none
    // chosen" remains visible to listeners.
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
    // Without a folder of its own this setting follows the one for saved videos. That lookup needs
    // a configuration, so without one the captures folder is used.
    if (folder.isEmpty())
        folder = m_config ? getSavedVideosFolder(m_config) : Paths::getCapturesDirPath();
    // cleanPath removes doubled and trailing separators before one is appended, so "/data//calls/"
    // becomes "/data/calls" and then "/data/calls/".
    return QDir::cleanPath(folder) + QDir::separator();
}

QFont SettingsModel::getEmojiFont() const {
    // Family and size are separate keys, each with its own default, so configuring only one of
    // them is enough. The number is the point size of the font.
    return QFont(readString(kUiSection, "emoji_font", QStringLiteral("Noto Color Emoji")),
                 readInt(kUiSection, "emoji_font_size", 10));
}

QFont SettingsModel::getTextMessageFont() const {
    // The default family is that of the application font and is asked for on each call, so it
    // follows a change of that font.
    return QFont(readString(kUiSection, "text_message_font", QGuiApplication::font().family()),
                 readInt(kUiSection, "text_message_font_size", 10));
}

QVariantList SettingsModel::getShortcuts() const {
    checkThread(Q_FUNC_INFO);
    QVariantList shortcuts;
    if (!m_config)
        return shortcuts;
    // Shortcuts are not listed in one key; each has its own section, recognised by name. The
    // result keeps the order in which the configuration returns its sections.
    for (const auto &section : m_config->getSectionsNamesList()) {
        const QString name = Utils::fromCoreString(section);
        const QStringList parts = name.split(u'_');
        // The part before the first underscore must be "shortcut" in any letter case, and
        // something must follow the underscore split. "Shortcut_3" is accepted, while a section
        // named just "shortcut" has a single part and is skipped.
        if (parts.size() < 2 || parts.first().compare(QStringLiteral("shortcut"), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int id = parts.at(1).toInt(&ok, 10);
        QVariantMap shortcut;
        // The id is the second part of the section name: "shortcut_3" and "shortcut_3_old" both
        // give 3. A part that is not a number, as in "shortcut_x", gives 0, so ids are not
        // guaranteed to be unique.
        shortcut[QStringLiteral("id")] = ok ? id : 0;
        // Each map gets all three fields, so readers need not test whether they exist; a key
        // absent from the section takes the fallback passed here.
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
    // Surrounding white space is removed before storing. The signal has no parameter, so listeners
    // read the stored form through the getter.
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
    // The core is tested first because the getter also returns false without one, and that must
    // not be taken for a stored value. Asking for the current value is not announced.
    if (!core || getIpv6Enabled() == value)
        return;
    core->enableIpv6(value);
    // If the core has the option on and refuses to turn it off, it still reports true, which
    // differs from the requested false, and no signal is sent.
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
    // Same guard as for IPv6: no core or no change means nothing to do.
    if (!core || getCallToneIndicationsEnabled() == value)
        return;
    core->enableCallToneIndications(value);
    if (core->callToneIndicationsEnabled() == value)
        emit callToneIndicationsEnabledChanged(value);
}

bool SettingsModel::getAutoDownloadReceivedFiles() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    // Only -1 counts as off. Any other limit, 0 included, reads as on.
    return core && core->getMaxSizeForAutoDownloadIncomingFiles() != -1;
}

void SettingsModel::setAutoDownloadReceivedFiles(bool value) {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core)
        return;
    // On is written as 0 and off as -1. Turning the option on therefore replaces a size limit set
    // elsewhere: a limit of 5000 already reads as on, and setting true changes it to 0.
    core->setMaxSizeForAutoDownloadIncomingFiles(value ? 0 : -1);
    // There is no early return for an unchanged value here, so setting the same state again
    // announces it again.
    if (getAutoDownloadReceivedFiles() == value)
        emit autoDownloadReceivedFilesChanged(value);
}

vorlane::Conference::Layout SettingsModel::getDefaultConferenceLayout() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    // Grid stands in while there is no core, so callers get a valid layout at any time.
    return core ? core->getDefaultConferenceLayout() : vorlane::Conference::Layout::Grid;
}

void SettingsModel::setDefaultConferenceLayout(const vorlane::Conference::Layout layout) {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core)
        return;
    core->setDefaultConferenceLayout(layout);
    // The signal carries no layout; it is also sent when the layout was already the requested one.
    if (core->getDefaultConferenceLayout() == layout)
        emit conferenceLayoutChanged();
}

vorlane::MediaEncryption SettingsModel::getDefaultMediaEncryption() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    // None is also what is returned without a core, so this result alone does not show that a core
    // answered.
    return core ? core->getMediaEncryption() : vorlane::MediaEncryption::None;
}

void SettingsModel::setDefaultMediaEncryption(const vorlane::MediaEncryption encryption) {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core)
        return;
    core->setMediaEncryption(encryption);
    // The comparison is with what the core reports, so an encryption it did not take over is not
    // announced.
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
    // Says only that the core now has the requested state; receivers read it through
    // getMediaEncryptionMandatory.
    if (core->isMediaEncryptionMandatory() == mandatory)
        emit mediaEncryptionMandatoryChanged();
}

bool SettingsModel::getIsInCall() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    // Counts calls instead of asking for the current one, so a core with calls but no current call
    // still answers true. getCaptureGraphRunning and startCaptureGraph rely on this.
    return core && core->getCallsNb() != 0;
}

QString SettingsModel::getRingtone() const {
    auto core = currentCore();
    // The path comes from the core and not from the configuration, so it is empty while there is
    // no core.
    return core ? Utils::fromCoreString(core->getRing()) : QString();
}
