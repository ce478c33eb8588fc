/*
 * Exercises SettingsModel against a running vorlane core, writing and reading the core's
 * configuration directly to see what the model stored. A table of keys drives keys(), which takes
 * one row through its default, a set, a repeated set and a core restart; the locked-key cases
 * borrow rows from the same table. One CoreModel and one SettingsModel are built in initTestCase()
 * and shared by the later slots, so init() wipes the configuration before a case runs. The
 * remaining slots cover the chat switches, the factory file layer, do-not-disturb, shortcuts, the
 * download folder and the signals sent once a configuration is ready. A restart replaces the
 * configuration object, so helpers look it up again at each use.
 */
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <vector>

#include "model/core/CoreModel.hpp"
#include "model/core/Paths.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/SignalRecorder.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

namespace {

using Getter = std::function<QVariant(SettingsModel &)>;
using Setter = std::function<void(SettingsModel &, const QVariant &)>;

// One value of the model: where it is stored, its default, a value to set and how it is announced.
struct KeyCase {
    // Doubles as the Qt Test row name and as the lookup key in lockedKeyKeepsItsValue_data(), so
    // renaming a row listed there means changing both places.
    const char *name;
    const char *section; // null for values the core keeps
    const char *key;
    // What the getter must return while the configuration has no entry. Enum values are held as
    // int here and in `value`, so that QVariant compares plain numbers.
    QVariant def;
    // Has to differ from `def`: a setter that compares first would otherwise announce nothing on
    // the first call, and keys() would count 0 signals instead of 1.
    QVariant value;
    // Need not spell `value` the same way. The saved calls row stores "/srv/calls//" and expects
    // "/srv/calls/" back, which checks that the getter normalises the path.
    QByteArray stored; // the text in the file after setting the value
    // Takes the model even where a row ignores it and calls a static function with config()
    // instead, so that keys() can treat the rows alike.
    Getter get;
    Setter set;         // null: no setter, the test writes `stored` into the file
    const char *signal; // null: none
    bool always;        // the setter writes and announces even an unchanged value
};

// Goes through the singleton on each call instead of caching, because restartCore() puts a fresh
// core behind it.
std::shared_ptr<vorlane::Core> core() {
    return CoreModel::getInstance()->getCore();
}
// A pointer taken before restartCore() still refers to the old configuration. Call this again
// after a restart, unless the old object is wanted for comparison, as in followsRestartedCore().
std::shared_ptr<vorlane::Config> config() {
    return core()->getConfig();
}

// Evaluated when the table is first built; the expected default chat sound is this directory plus
// "/incoming_chat.wav".
QString soundsDir() {
    return QString::fromStdString(vorlane::Factory::get()->getSoundResourcesDir());
}

// cleanPath() drops a trailing or doubled slash first, so the result ends in a single separator
// for folders below the root: "/srv/calls//" becomes "/srv/calls" and then "/srv/calls/".
QString withSeparator(const QString &path) {
    return QDir::cleanPath(path) + QDir::separator();
}

// Expands to two initialisers, the getter and the setter, so one macro call fills two neighbouring
// fields of KeyCase.
#define BOOL_KEY(getter, setterName)                                                                                   \
    [](SettingsModel &m) { return QVariant(m.getter()); },                                                             \
        [](SettingsModel &m, const QVariant &v) { m.setterName(v.toBool()); }
// Same two-field expansion as BOOL_KEY, with the value passed on as a QString.
#define TEXT_KEY(getter, setterName)                                                                                   \
    [](SettingsModel &m) { return QVariant(m.getter()); },                                                             \
        [](SettingsModel &m, const QVariant &v) { m.setterName(v.toString()); }
// The null setter makes keys() write `stored` straight into the configuration. It says that the
// model offers no setter in use here, not that the key is locked.
#define READ_ONLY(getter) [](SettingsModel &m) { return QVariant(m.getter()); }, nullptr

// The table is a function-local static so that it is built on the first call, from a data slot
// that runs after initTestCase(). Its defaults ask QGuiApplication, Paths and the vorlane factory,
// which a namespace-scope table would do before main() has created the application.
const std::vector<KeyCase> &keyCases() {
    // Fields are positional, and the macros supply two of them at once. A row that names no
    // section needs a setter, because keys() would otherwise write to a null section and key.
    static const std::vector<KeyCase> cases = {
        {"ui/assistant_disable_qr_code", "ui", "assistant_disable_qr_code", true, false, "0",
         BOOL_KEY(getAssistantDisableQrCode, setAssistantDisableQrCode), "assistantDisableQrCodeChanged", false},
        {"ui/assistant_go_directly_to_third_party_sip_account_login", "ui",
         "assistant_go_directly_to_third_party_sip_account_login", false, true, "1",
         BOOL_KEY(getAssistantGoDirectlyToThirdPartySipAccountLogin, setAssistantGoDirectlyToThirdPartySipAccountLogin),
         "assistantGoDirectlyToThirdPartySipAccountLoginChanged", false},
        {"ui/assistant_hide_create_account", "ui", "assistant_hide_create_account", false, true, "1",
         BOOL_KEY(getAssistantHideCreateAccount, setAssistantHideCreateAccount), "assistantHideCreateAccountChanged",
         false},
        {"ui/assistant_hide_third_party_account", "ui", "assistant_hide_third_party_account", false, true, "1",
         BOOL_KEY(getAssistantHideThirdPartyAccount, setAssistantHideThirdPartyAccount),
         "assistantHideThirdPartyAccountChanged", false},
        {"ui/assistant_third_party_sip_account_domain", "ui", "assistant_third_party_sip_account_domain", QString(),
         QStringLiteral("sip.example.org"), "sip.example.org",
         TEXT_KEY(getAssistantThirdPartySipAccountDomain, setAssistantThirdPartySipAccountDomain),
         "assistantThirdPartySipAccountDomainChanged", false},
        {"ui/assistant_third_party_sip_account_transport", "ui", "assistant_third_party_sip_account_transport",
         QStringLiteral("TLS"), QStringLiteral("UDP"), "UDP",
         TEXT_KEY(getAssistantThirdPartySipAccountTransport, setAssistantThirdPartySipAccountTransport),
         "assistantThirdPartySipAccountTransportChanged", false},
        {"ui/auto_answer", "ui", "auto_answer", false, true, "1", BOOL_KEY(getAutoAnswerEnabled, setAutoAnswerEnabled),
         "autoAnswerEnabledChanged", false},
        {"ui/auto_check_for_update_on_start", "ui", "auto_check_for_update_on_start", false, true, "1",
         READ_ONLY(getAutoCheckForUpdateOnStart), nullptr, false},
        {"ui/auto_start", "ui", "auto_start", false, true, "1", BOOL_KEY(getAutoStart, setAutoStart),
         "autoStartChanged", false},
        {"ui/automatically_record_calls", "ui", "automatically_record_calls", false, true, "1",
         BOOL_KEY(getAutomaticallyRecordCallsEnabled, setAutomaticallyRecordCallsEnabled),
         "automaticallyRecordCallsEnabledChanged", true},
        {"ui/call_forward_to_address", "ui", "call_forward_to_address", QString(),
         QStringLiteral("sip:bob@example.org"), "sip:bob@example.org",
         TEXT_KEY(getCallForwardToAddress, setCallForwardToAddress), "callForwardToAddressChanged", true},
        {"ui/chat_sound_notification_file", "ui", "chat_sound_notification_file",
         soundsDir() + QStringLiteral("/incoming_chat.wav"), QStringLiteral("/sounds/chat.wav"), "/sounds/chat.wav",
         READ_ONLY(getChatNotificationSoundPath), nullptr, false},
        {"ui/check_for_update_enabled", "ui", "check_for_update_enabled", false, true, "1",
         READ_ONLY(isCheckForUpdateEnabled), nullptr, false},
        {"ui/clear_local_ldap_friends_upon_startup", "ui", "clear_local_ldap_friends_upon_startup", false, true, "1",
         [](SettingsModel &) { return QVariant(SettingsModel::clearLocalLdapFriendsUponStartup(config())); }, nullptr,
         nullptr, false},
        {"ui/command_line", "ui", "command_line", QString(), QStringLiteral("notify-send %1 --urgency=low"),
         "notify-send %1 --urgency=low", TEXT_KEY(getCommandLine, setCommandLine), "commandLineChanged", false},
        {"ui/dark_mode_allowed", "ui", "dark_mode_allowed", false, true, "1",
         BOOL_KEY(getDarkModeAllowed, setDarkModeAllowed), "darkModeAllowedChanged", false},
        {"ui/device_name", "ui", "device_name", QSysInfo::machineHostName(), QStringLiteral("front-desk"), "front-desk",
         [](SettingsModel &) { return QVariant(SettingsModel::getDeviceName(config())); }, nullptr, nullptr, false},
        {"ui/disable_broadcast_feature", "ui", "disable_broadcast_feature", true, false, "0",
         BOOL_KEY(getDisableBroadcastFeature, setDisableBroadcastFeature), "disableBroadcastFeatureChanged", false},
        {"ui/disable_call_forward", "ui", "disable_call_forward", true, false, "0",
         BOOL_KEY(getDisableCallForward, setDisableCallForward), "disableCallForwardChanged", false},
        {"ui/disable_call_recordings_feature", "ui", "disable_call_recordings_feature", false, true, "1",
         BOOL_KEY(getDisableCallRecordings, setDisableCallRecordings), "disableCallRecordingsChanged", false},
        {"ui/disable_chat_feature", "ui", "disable_chat_feature", false, true, "1",
         BOOL_KEY(getDisableChatFeature, setDisableChatFeature), "disableChatFeatureChanged", false},
        {"ui/disable_command_line", "ui", "disable_command_line", false, true, "1",
         BOOL_KEY(getDisableCommandLine, setDisableCommandLine), "disableCommandLineChanged", false},
        {"ui/disable_meetings_feature", "ui", "disable_meetings_feature", false, true, "1",
         READ_ONLY(getDisableMeetingsFeature), nullptr, false},
        {"ui/display_notification_content", "ui", "display_notification_content", true, false, "0",
         BOOL_KEY(getDisplayNotificationContent, setDisplayNotificationContent), "displayNotificationContentChanged",
         true},
        {"ui/do_not_disturb", "ui", "do_not_disturb", false, true, "1",
         [](SettingsModel &m) { return QVariant(m.dndEnabled()); },
         [](SettingsModel &m, const QVariant &v) { m.enableDnd(v.toBool()); }, "dndChanged", true},
        {"ui/download_folder", "ui", "download_folder", QString(), QStringLiteral("/srv/files/"), "/srv/files/",
         TEXT_KEY(getDownloadFolder, setDownloadFolder), "downloadFolderChanged", false},
        {"ui/emoji_font", "ui", "emoji_font", QStringLiteral("Noto Color Emoji"), QStringLiteral("Twemoji"), "Twemoji",
         [](SettingsModel &m) { return QVariant(m.getEmojiFont().family()); }, nullptr, nullptr, false},
        {"ui/emoji_font_size", "ui", "emoji_font_size", 10, 14, "14",
         [](SettingsModel &m) { return QVariant(m.getEmojiFont().pointSize()); }, nullptr, nullptr, false},
        {"ui/exit_on_close", "ui", "exit_on_close", false, true, "1", BOOL_KEY(getExitOnClose, setExitOnClose),
         "exitOnCloseChanged", false},
        {"ui/friend_list_to_store_newly_created_contacts", "ui", "friend_list_to_store_newly_created_contacts",
         QString(), QStringLiteral("Team book"), "Team book",
         [](SettingsModel &) {
             // Reads the raw entry because this row goes through no getter of the model. Its
             // signal is null, so no spy is created and the `always` flag is not consulted.
             return QVariant(
                 QString::fromStdString(config()->getString("ui", "friend_list_to_store_newly_created_contacts", "")));
         },
         [](SettingsModel &, const QVariant &v) { SettingsModel::setCardDAVListForNewFriends(v.toString()); }, nullptr,
         true},
        {"ui/hide_account_settings", "ui", "hide_account_settings", false, true, "1",
         BOOL_KEY(getHideAccountSettings, setHideAccountSettings), "hideAccountSettingsChanged", false},
        {"ui/hide_fps", "ui", "hide_fps", true, false, "0", BOOL_KEY(getHideFps, setHideFps), "hideFpsChanged", false},
        {"ui/hide_settings", "ui", "hide_settings", false, true, "1", BOOL_KEY(getHideSettings, setHideSettings),
         "hideSettingsChanged", false},
        {"ui/hide_sip_addresses", "ui", "hide_sip_addresses", false, true, "1",
         BOOL_KEY(getHideSipAddresses, setHideSipAddresses), "hideSipAddressesChanged", false},
        {"ui/keep_calls_window_in_background", "ui", "keep_calls_window_in_background", false, true, "1",
         BOOL_KEY(getKeepCallViewInBackground, setKeepCallViewInBackground), "keepCallViewInBackgroundChanged", false},
        {"ui/locale", "ui", "locale", QString(), QStringLiteral("fr"), "fr", TEXT_KEY(getConfigLocale, setConfigLocale),
         "configLocaleChanged", false},
        {"ui/max_account", "ui", "max_account", 0, 3, "3", [](SettingsModel &m) { return QVariant(m.getMaxAccount()); },
         [](SettingsModel &m, const QVariant &v) { m.setMaxAccount(v.toInt()); }, "maxAccountChanged", false},
        {"ui/saved_calls_folder", "ui", "saved_calls_folder", withSeparator(Paths::getCapturesDirPath()),
         QStringLiteral("/srv/calls/"), "/srv/calls//", READ_ONLY(getSavedCallsFolder), nullptr, false},
        {"ui/saved_videos_folder", "ui", "saved_videos_folder", Paths::getCapturesDirPath(),
         QStringLiteral("/srv/videos"), "/srv/videos",
         [](SettingsModel &) { return QVariant(SettingsModel::getSavedVideosFolder(config())); }, nullptr, nullptr,
         false},
        {"ui/shortcut_count", "ui", "shortcut_count", 0, 4, "4", READ_ONLY(getShortcutCount), nullptr, false},
        {"ui/show_past_meetings", "ui", "show_past_meetings", false, true, "1",
         BOOL_KEY(getShowPastMeetings, setShowPastMeetings), "showPastMeetingsChanged", true},
        {"ui/sync_ldap_contacts", "ui", "sync_ldap_contacts", false, true, "1",
         BOOL_KEY(getSyncLdapContacts, setSyncLdapContacts), "syncLdapContactsChanged", false},
        {"ui/systray_notification_blink", "ui", "systray_notification_blink", true, false, "0",
         READ_ONLY(getSystrayNotificationBlink), nullptr, false},
        {"ui/systray_notification_filtered", "ui", "systray_notification_filtered", false, true, "1",
         READ_ONLY(getSystrayNotificationFiltered), nullptr, false},
        {"ui/systray_notification_global", "ui", "systray_notification_global", true, false, "0",
         READ_ONLY(getSystrayNotificationGlobal), nullptr, false},
        {"ui/text_message_font", "ui", "text_message_font", QGuiApplication::font().family(), QStringLiteral("Serif"),
         "Serif", [](SettingsModel &m) { return QVariant(m.getTextMessageFont().family()); }, nullptr, nullptr, false},
        {"ui/text_message_font_size", "ui", "text_message_font_size", 10, 12, "12",
         [](SettingsModel &m) { return QVariant(m.getTextMessageFont().pointSize()); }, nullptr, nullptr, false},
        {"ui/theme_about_picture_url", "ui", "theme_about_picture_url", QString(),
         QStringLiteral("https://example.org/about.png"), "https://example.org/about.png",
         TEXT_KEY(getThemeAboutPictureUrl, setThemeAboutPictureUrl), "themeAboutPictureUrlChanged", false},
        {"ui/theme_main_color", "ui", "theme_main_color", QStringLiteral("orange"), QStringLiteral("blue"), "blue",
         TEXT_KEY(getThemeMainColor, setThemeMainColor), "themeMainColorChanged", false},
        {"ui/username_only_for_carddav_lookups_in_calls", "ui", "username_only_for_carddav_lookups_in_calls", false,
         true, "1", READ_ONLY(getUsernameOnlyForCardDAVLookupsInCalls), nullptr, false},
        {"ui/username_only_for_ldap_lookups_in_calls", "ui", "username_only_for_ldap_lookups_in_calls", false, true,
         "1", READ_ONLY(getUsernameOnlyForLdapLookupsInCalls), nullptr, false},
        {"ui/vfs_enabled", "ui", "vfs_enabled", false, true, "1", BOOL_KEY(getVfsEnabled, setVfsEnabled),
         "vfsEnabledChanged", true},
        {"app/create_e2e_encrypted_conferences", "app", "create_e2e_encrypted_conferences", false, true, "1",
         BOOL_KEY(getCreateEndToEndEncryptedMeetingsAndGroupCalls, setCreateEndToEndEncryptedMeetingsAndGroupCalls),
         "createEndToEndEncryptedMeetingsAndGroupCallsChanged", true},
        {"app/default_domain", "app", "default_domain", QString(), QStringLiteral("example.org"), "example.org",
         READ_ONLY(getDefaultDomain), nullptr, false},
        {"app/send_logs_to_crashlytics", "app", "send_logs_to_crashlytics", true, false, "0",
         BOOL_KEY(getCrashReporterEnabled, setCrashReporterEnabled), "crashReporterEnabledChanged", true},
        {"misc/bzip_download_path", "misc", "bzip_download_path", QString(),
         QStringLiteral("https://example.org/tools"), "https://example.org/tools", READ_ONLY(getOverriddenBZipPath),
         nullptr, false},
        {"misc/ephemeral_not_read_lifetime", "misc", "ephemeral_not_read_lifetime", -1, 3600, "3600",
         READ_ONLY(getEphemeralNotReadLifetime), nullptr, false},
        {"misc/version_check_url_root", "misc", "version_check_url_root", QString(),
         QStringLiteral("https://update.example.org"), "https://update.example.org",
         TEXT_KEY(getVersionCheckUrl, setVersionCheckUrl), "versionCheckUrlChanged", false},
        {"carddav_0/min_characters", "carddav_0", "min_characters", 0, 3, "3", READ_ONLY(getCardDAVMinCharResearch),
         nullptr, false},
        {"core: IPv6",
         nullptr,
         nullptr,
         true,
         false,
         {},
         BOOL_KEY(getIpv6Enabled, setIpv6Enabled),
         "ipv6EnabledChanged",
         false},
        {"core: call tone indications",
         nullptr,
         nullptr,
         true,
         false,
         {},
         BOOL_KEY(getCallToneIndicationsEnabled, setCallToneIndicationsEnabled),
         "callToneIndicationsEnabledChanged",
         false},
        {"core: auto download of received files",
         nullptr,
         nullptr,
         false,
         true,
         {},
         BOOL_KEY(getAutoDownloadReceivedFiles, setAutoDownloadReceivedFiles),
         "autoDownloadReceivedFilesChanged",
         true},
        {"core: default conference layout",
         nullptr,
         nullptr,
         int(vorlane::Conference::Layout::ActiveSpeaker),
         int(vorlane::Conference::Layout::Grid),
         {},
         [](SettingsModel &m) { return QVariant(int(m.getDefaultConferenceLayout())); },
         [](SettingsModel &m, const QVariant &v) {
             // The table carries the layout as int; it is cast back to the enum just before the
             // call.
             m.setDefaultConferenceLayout(vorlane::Conference::Layout(v.toInt()));
         },
         "conferenceLayoutChanged",
         true},
        {"core: media encryption",
         nullptr,
         nullptr,
         int(vorlane::MediaEncryption::None),
         int(vorlane::MediaEncryption::ZRTP),
         {},
         [](SettingsModel &m) { return QVariant(int(m.getDefaultMediaEncryption())); },
         [](SettingsModel &m, const QVariant &v) { m.setDefaultMediaEncryption(vorlane::MediaEncryption(v.toInt())); },
         "mediaEncryptionChanged",
         true},
        {"core: mandatory media encryption",
         nullptr,
         nullptr,
         false,
         true,
         {},
         BOOL_KEY(getMediaEncryptionMandatory, setMediaEncryptionMandatory),
         "mediaEncryptionMandatoryChanged",
         true},
    };
    // The static lives until the program ends, so references to its rows, as held by keys(), stay
    // valid.
    return cases;
}

#undef BOOL_KEY
#undef TEXT_KEY
#undef READ_ONLY

// Resolves a signal from its bare name, which lets the table hold plain strings instead of member
// pointers of differing types. Inherited signals are found too, because the scan starts at method
// 0. With overloads the first match wins, since the parameter list is not compared.
QMetaMethod signalNamed(const QObject *object, const char *name) {
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name() == name)
            return method;
    }
    // The default QMetaMethod is invalid, which keys() turns into a failure that shows the
    // misspelt name.
    return {};
}

// Replaces existing content. The file is closed when `file` goes out of scope, so a core created
// after the call reads the complete text.
void writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    // QVERIFY returns from this helper only: the failure is recorded, but the calling test carries
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that can't be opened gives the same empty array as an empty file.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the core's pending work until it reaches On.
void iterateUntilOn(const std::shared_ptr<vorlane::Core> &core) {
    // The limit of ten rounds keeps a core that does not reach On from hanging the run; callers
    // compare the state afterwards and fail there. A core that is already On is not iterated.
    for (int i = 0; i < 10 && core->getGlobalState() != vorlane::GlobalState::On; ++i)
        core->iterate();
}

// Compared as a whole list in configReadyReannounces(), so order, omissions and repeats matter.
// Adding, dropping or moving an announcement in the model needs the same change here. Positions in
// this list also serve as indexes into the recorded emissions.
const QList<QByteArray> kConfigReadySignals = {
    "disableChatFeatureChanged",
    "disableMeetingsFeatureChanged",
    "hideSettingsChanged",
    "hideAccountSettingsChanged",
    "hideFpsChanged",
    "disableCallRecordingsChanged",
    "assistantHideCreateAccountChanged",
    "assistantDisableQrCodeChanged",
    "assistantHideThirdPartyAccountChanged",
    "hideSipAddressesChanged",
    "darkModeAllowedChanged",
    "assistantGoDirectlyToThirdPartySipAccountLoginChanged",
    "assistantThirdPartySipAccountDomainChanged",
    "assistantThirdPartySipAccountTransportChanged",
    "autoStartChanged",
    "exitOnCloseChanged",
    "syncLdapContactsChanged",
    "configLocaleChanged",
    "downloadFolderChanged",
    "shortcutCountChanged",
    "shortcutsChanged",
    "usernameOnlyForLdapLookupsInCallsChanged",
    "usernameOnlyForCardDAVLookupsInCallsChanged",
    "commandLineChanged",
    "disableCommandLineChanged",
    "themeMainColorChanged",
    "themeAboutPictureUrlChanged",
};

} // namespace

// Qt Test runs the private slots in declaration order, feeds a slot from its "_data" partner, and
// calls init() again for each data row. The core and the model outlive the single case, so
// whatever a case changes outside the configuration is still there for the next one unless init()
// resets it.
class TestSettingsModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void keys_data();
    void keys();
    void followsRestartedCore();
    void lockedKeyKeepsItsValue_data();
    void lockedKeyKeepsItsValue();
    void standardChat_data();
    void standardChat();
    void secureChat_data();
    void secureChat();
    void factoryFileIsReadOnlyLowerLayer();
    void storedDndIsAppliedAtConstruction();
    void enableDndWritesEvenWhenUnchanged();
    void shortcutsFromSections();
    void configReadyReannounces_data();
    void configReadyReannounces();
    void downloadFolder_data();
    void downloadFolder();
    void versionCheckUrlIsTrimmed();

private:
    // Stops the core and starts a fresh one over the same files, as a restart does.
    void restartCore();

    // Declared first so that it is constructed before the two models and destroyed after them.
    TestEnvironment m_env;
    // Kept across restarts: restartCore() stops the core and calls start() on this same object
    // again.
    std::shared_ptr<CoreModel> m_coreModel;
    // Not rebuilt by restartCore(), which is what lets the tests check that a living model follows
    // the new core.
    std::shared_ptr<SettingsModel> m_settings;
};

// Order matters: the environment is checked first, then the core is brought to On, and the
// settings model is created last because its constructor already acts on stored values, as
// storedDndIsAppliedAtConstruction() shows.
void TestSettingsModel::initTestCase() {
    QVERIFY(m_env.isValid());
    // Passes the test's own thread, since the cases call the core and the model directly from it.
    m_coreModel = CoreModel::create(QString(), QThread::currentThread());
    m_coreModel->start();
    // start() need not leave the core at On by itself; the remaining steps happen in iterate().
    iterateUntilOn(core());
    QCOMPARE(core()->getGlobalState(), vorlane::GlobalState::On);
    m_settings = SettingsModel::create();
    QVERIFY(m_settings);
    // A second create() has to hand back the existing instance, the same one getInstance()
    // returns.
    QCOMPARE(SettingsModel::create(), m_settings);
    QCOMPARE(SettingsModel::getInstance(), m_settings);
}

// Runs before each data row too, so the rows of one slot don't see each other's entries. The
// checks for a missing entry in keys() and enableDndWritesEvenWhenUnchanged() rely on this.
void TestSettingsModel::init() {
    // Every case starts from an empty configuration.
    auto cfg = config();
    // Section names come from the configuration itself, so sections made up by a case, such as
    // "shortcut_2", are cleared as well, along with "/readonly" locks that would otherwise still
    // hold in the next case.
    for (const auto &section : cfg->getSectionsNamesList())
        cfg->cleanSection(section);
    // secureChat() makes its account the default. Its "no default account" row runs after rows
    // that had one and would still see it without this reset.
    core()->setDefaultAccount(nullptr);
}

// Qt Test calls this before the test object is destroyed, so the core stops while m_env still
// exists.
void TestSettingsModel::cleanupTestCase() {
    if (core())
        core()->stop();
}

// Nothing here or in the callers syncs the configuration by hand, so values that survive this call
// show that the setters or the stop wrote them out.
void TestSettingsModel::restartCore() {
    core()->stop();
    m_coreModel->start();
    iterateUntilOn(core());
    // A failure here leaves this helper only, and the calling test goes on with a core that is not
    // On.
    QCOMPARE(core()->getGlobalState(), vorlane::GlobalState::On);
}

// Rows carry just an index into the table, which keeps the std::function fields out of Qt's
// meta-type system.
void TestSettingsModel::keys_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(keyCases().size()); ++i)
        QTest::newRow(keyCases()[i].name) << i;
}

// Takes one row through its life. For "ui/max_account" the getter first gives 0 with no entry
// present; setting 3 gives 3 and one signal carrying 3; setting 3 again leaves the count at 1; the
// stored text is "3"; and after a restart the getter still gives 3. A row marked `always`, such as
// "ui/vfs_enabled", ends the second set with a count of 2.
void TestSettingsModel::keys() {
    QFETCH(int, index);
    const KeyCase &c = keyCases()[index];
    SettingsModel &model = *m_settings;

    // Has to come before the first write. Reading the default must not create the entry either,
    // which the next check confirms.
    QCOMPARE(c.get(model), c.def);
    if (c.section)
        QVERIFY2(!config()->hasEntry(c.section, c.key), "a default is never written back");

    // Rows with a setter go through the model; the others only test reading, with the entry
    // written for them.
    if (c.set) {
        std::unique_ptr<QSignalSpy> spy;
        // The spy is attached before the first set so that its single announcement is counted.
        if (c.signal) {
            const QMetaMethod signal = signalNamed(&model, c.signal);
            QVERIFY2(signal.isValid(), c.signal);
            spy = std::make_unique<QSignalSpy>(&model, signal);
        }
        c.set(model, c.value);
        QCOMPARE(c.get(model), c.value);
        if (spy) {
            QCOMPARE(spy->count(), 1);
            // Signals without arguments are accepted; where there is an argument, the first one
            // must be the new value.
            if (!spy->first().isEmpty())
                QCOMPARE(spy->first().first(), c.value);
        }
        // Setting the same value again separates setters that compare first from those that write
        // and announce regardless.
        c.set(model, c.value);
        if (spy)
            QCOMPARE(spy->count(), c.always ? 2 : 1);
        // Reads the raw text, so the stored form is checked as well: a bool must be "1" or "0".
        // Rows kept by the core have no section and are checked through the getter alone.
        if (c.section)
            QCOMPARE(QByteArray::fromStdString(config()->getString(c.section, c.key, "")), c.stored);
    } else {
        // Reached without a check on the section because the rows that lack one have a setter.
        config()->setString(c.section, c.key, c.stored.toStdString());
    }

    // Holding the old configuration keeps its address in use, so the new object can't land on the
    // same address and make the comparison below fail by chance.
    const auto before = config();
    restartCore();
    // Shows that the restart replaced the object, so the values read next come from the new
    // configuration and not from memory left by the setter.
    QVERIFY(config() != before);
    if (c.section)
        QCOMPARE(QByteArray::fromStdString(config()->getString(c.section, c.key, "")), c.stored);
    QCOMPARE(c.get(model), c.value);
}

// Guards against a model that caches its configuration. Reads must see an entry put into the new
// object, and writes must land there while the old object, still held by `before`, stays
// untouched.
void TestSettingsModel::followsRestartedCore() {
    const auto before = config();
    restartCore();
    config()->setInt("ui", "max_account", 7);
    QCOMPARE(m_settings->getMaxAccount(), 7);
    m_settings->setThemeMainColor(QStringLiteral("green"));
    QCOMPARE(config()->getString("ui", "theme_main_color", ""), std::string("green"));
    QVERIFY(!before->hasEntry("ui", "theme_main_color"));
}

// Section and key are separate columns because the core's own rows leave them null in the table;
// for IPv6 the lock has to go on "sip" and "use_ipv6". Rows listed here need both a setter and a
// signal, since the test uses them unchecked.
void TestSettingsModel::lockedKeyKeepsItsValue_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("index");
    const auto find = [](const char *name) {
        for (int i = 0; i < int(keyCases().size()); ++i)
            if (qstrcmp(keyCases()[i].name, name) == 0)
                return i;
        // An unknown name gives -1, which the test rejects before it indexes the table.
        return -1;
    };
    QTest::newRow("compared setter") << QByteArray("ui") << QByteArray("hide_fps") << find("ui/hide_fps");
    // This setter announces even unchanged values when unlocked, so the row shows that a lock
    // silences that kind too.
    QTest::newRow("always setter") << QByteArray("ui") << QByteArray("vfs_enabled") << find("ui/vfs_enabled");
    QTest::newRow("do-not-disturb") << QByteArray("ui") << QByteArray("do_not_disturb") << find("ui/do_not_disturb");
    QTest::newRow("download folder") << QByteArray("ui") << QByteArray("download_folder") << find("ui/download_folder");
    QTest::newRow("value kept by the core") << QByteArray("sip") << QByteArray("use_ipv6") << find("core: IPv6");
}

// With a lock in place, a set must change nothing and announce nothing. For "hide_fps" the test
// sets false, and the getter must still give the default, true, with a signal count of 0.
void TestSettingsModel::lockedKeyKeepsItsValue() {
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(int, index);
    QVERIFY(index >= 0);
    const KeyCase &c = keyCases()[index];
    // A lock is a sibling entry named after the key, here for example "hide_fps/readonly" with the
    // value 1. No plain entry is written, so the getter is expected to fall back to the default.
    config()->setString(section.toStdString(), key.toStdString() + "/readonly", "1");

    const QMetaMethod signal = signalNamed(m_settings.get(), c.signal);
    QSignalSpy spy(m_settings.get(), signal);
    c.set(*m_settings, c.value);
    QCOMPARE(c.get(*m_settings), c.def);
    QCOMPARE(spy.count(), 0);
}

// The rows fix an order of precedence: a disabled chat feature beats everything, then the
// "/readonly" entry decides, then the plain entry, and with neither present chat is on. The value
// of the "/readonly" entry is itself the answer here: 0 forces chat off and 1 forces it on,
// whatever the plain entry says.
void TestSettingsModel::standardChat_data() {
    QTest::addColumn<QVariantMap>("entries");
    QTest::addColumn<bool>("expected");
    QTest::newRow("locked entry wins over the plain one")
        << QVariantMap{{"standard_chat_enabled/readonly", "0"}, {"standard_chat_enabled", "1"}} << false;
    QTest::newRow("locked entry can force it on")
        << QVariantMap{{"standard_chat_enabled/readonly", "1"}, {"standard_chat_enabled", "0"}} << true;
    QTest::newRow("plain entry off") << QVariantMap{{"standard_chat_enabled", "0"}} << false;
    QTest::newRow("neither entry") << QVariantMap{} << true;
    QTest::newRow("chat feature disabled")
        << QVariantMap{{"standard_chat_enabled/readonly", "1"}, {"disable_chat_feature", "1"}} << false;
}

void TestSettingsModel::standardChat() {
    QFETCH(QVariantMap, entries);
    QFETCH(bool, expected);
    // A QVariantMap iterates in key order, so the plain key, being a prefix of its "/readonly"
    // form, is written first however the row lists them.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        config()->setString("ui", it.key().toStdString(), it.value().toString().toStdString());
    QCOMPARE(m_settings->getStandardChatEnabled(), expected);
}

// Secure chat needs a default account, a conference factory and a key server, and must not be
// switched off by an entry. The rows without a factory or without a key server keep the rest
// intact, so the false result comes from that one gap.
void TestSettingsModel::secureChat_data() {
    QTest::addColumn<bool>("withAccount");
    QTest::addColumn<QString>("factoryUri");
    QTest::addColumn<QString>("keyServer");
    QTest::addColumn<QVariantMap>("entries");
    QTest::addColumn<bool>("expected");
    const QString factory = QStringLiteral("sip:conference-factory@example.org");
    const QString keys = QStringLiteral("https://keys.example.org");
    QTest::newRow("every condition met") << true << factory << keys << QVariantMap{} << true;
    QTest::newRow("no conference factory") << true << QString() << keys << QVariantMap{} << false;
    QTest::newRow("no key server") << true << factory << QString() << QVariantMap{} << false;
    QTest::newRow("no default account") << false << factory << keys << QVariantMap{} << false;
    QTest::newRow("locked off") << true << factory << keys
                                << QVariantMap{{"secure_chat_enabled/readonly", "0"}, {"secure_chat_enabled", "1"}}
                                << false;
    QTest::newRow("plain entry off") << true << factory << keys << QVariantMap{{"secure_chat_enabled", "0"}} << false;
    QTest::newRow("chat feature disabled")
        << true << factory << keys << QVariantMap{{"disable_chat_feature", "1"}} << false;
}

void TestSettingsModel::secureChat() {
    QFETCH(bool, withAccount);
    QFETCH(QString, factoryUri);
    QFETCH(QString, keyServer);
    QFETCH(QVariantMap, entries);
    QFETCH(bool, expected);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        config()->setString("ui", it.key().toStdString(), it.value().toString().toStdString());
    // The "no default account" row skips this whole block, so its two addresses are not written to
    // the configuration either.
    if (withAccount) {
        // Must precede createAccountParams(). Nothing below sets the conference factory or the key
        // server on the params, so these entries are where the account gets them from.
        config()->setString("proxy_default_values", "conference_factory_uri", factoryUri.toStdString());
        config()->setString("proxy_default_values", "quorin_server_url", keyServer.toStdString());
        auto params = core()->createAccountParams();
        params->setIdentityAddress(vorlane::Factory::get()->createAddress("sip:alice@example.org"));
        auto account = core()->createAccount(params);
        // addAccount() returns 0 on success; the account has to be in the core before it is made
        // the default.
        QCOMPARE(core()->addAccount(account), 0);
        core()->setDefaultAccount(account);
    }
    // Checked apart from secure chat because the two can differ: in the "no key server" row the
    // factory is present while secure chat is off.
    QCOMPARE(SettingsModel::hasDefaultConferenceFactory(), withAccount && !factoryUri.isEmpty());
    QCOMPARE(m_settings->getSecureChatEnabled(), expected);
}

// Builds its own cores over a temporary directory, apart from the shared one. The factory file
// supplies values beneath the user's file: user changes go to the user's file and win on the next
// load, except for a key the factory file locks.
void TestSettingsModel::factoryFileIsReadOnlyLowerLayer() {
    QTemporaryDir dir;
    const QString rc = dir.filePath(QStringLiteral("vorlanerc"));
    const QString factory = dir.filePath(QStringLiteral("vorlanerc-factory"));
    const QByteArray factoryText = "[sip]\nmedia_encryption=srtp\nuse_ipv6=0\nuse_ipv6/readonly=1\n"
                                   "[misc]\ntone_indications=0\n";
    writeFile(factory, factoryText);
    {
        // The inner scope releases this core before the files are read back and the second core is
        // created, so what follows rests on the files alone.
        auto first = vorlane::Factory::get()->createCore(rc.toStdString(), factory.toStdString(), nullptr);
        QCOMPARE(first->getMediaEncryption(), vorlane::MediaEncryption::SRTP);
        QCOMPARE(first->callToneIndicationsEnabled(), false);
        first->setMediaEncryption(vorlane::MediaEncryption::ZRTP);
        first->enableCallToneIndications(true);
        // The factory file locks this key, so the call must have no effect, neither now nor in the
        // user's file.
        first->enableIpv6(true);
        QCOMPARE(first->getMediaEncryption(), vorlane::MediaEncryption::ZRTP);
        QCOMPARE(first->ipv6Enabled(), false);
        // Writes the changes out explicitly and checks for the success code 0 before the files are
        // inspected.
        QCOMPARE(first->getConfig()->sync(), 0);
    }
    // Byte for byte the same: changes to keys the factory file defines must not flow back into it.
    QCOMPARE(readFile(factory), factoryText);
    QVERIFY(!readFile(rc).contains("use_ipv6"));

    // Loading again merges both layers: ZRTP from the user's file over srtp, tones on over the
    // factory's 0, and IPv6 still off because of the lock.
    auto fresh = vorlane::Factory::get()->createCore(rc.toStdString(), factory.toStdString(), nullptr);
    QCOMPARE(fresh->getMediaEncryption(), vorlane::MediaEncryption::ZRTP);
    QCOMPARE(fresh->callToneIndicationsEnabled(), true);
    QCOMPARE(fresh->ipv6Enabled(), false);
}

// A new model must act on a stored do-not-disturb: switch call tones off, disable ringing and then
// announce it.
void TestSettingsModel::storedDndIsAppliedAtConstruction() {
    // Written straight to the configuration, so the shared model does not react; the next line
    // confirms that tones are still on.
    config()->setInt("ui", "do_not_disturb", 1);
    QVERIFY(m_settings->getCallToneIndicationsEnabled());

    // A QSignalSpy needs an existing object and would miss signals sent from a constructor, so the
    // recorder is set up by class name before the model is created.
    SignalRecorder recorder("SettingsModel");
    {
        SettingsModel model;
        const auto names = recorder.names();
        const int dnd = names.indexOf("dndChanged");
        QVERIFY2(dnd >= 0, "do-not-disturb is announced during construction");
        QCOMPARE(recorder.emissions().at(dnd).first, QVariant(true));
        const int tones = names.indexOf("callToneIndicationsEnabledChanged");
        // Tones must be announced before do-not-disturb, so a listener to dndChanged finds the
        // tone setting already changed.
        QVERIFY(tones >= 0 && tones < dnd);
        QCOMPARE(recorder.emissions().at(tones).first, QVariant(false));
    }
    // The local model is gone by now; the effect remains in the core and shows through the shared
    // model.
    QCOMPARE(m_settings->getCallToneIndicationsEnabled(), false);
    // The fallback -1 tells a missing entry apart from a stored 0.
    QCOMPARE(config()->getInt("sound", "disable_ringing", -1), 1);
    QCOMPARE(config()->getInt("ui", "do_not_disturb", -1), 1);
}

// Do-not-disturb is already off here, with no entry stored. Switching it off again must still
// write "0", announce false and turn tones and ringing back on.
void TestSettingsModel::enableDndWritesEvenWhenUnchanged() {
    // Tones and ringing are put in the opposite state first; otherwise the last two checks could
    // pass without enableDnd() touching them.
    m_settings->setCallToneIndicationsEnabled(false);
    m_settings->enableRinging(false);
    QVERIFY(!config()->hasEntry("ui", "do_not_disturb"));
    QSignalSpy spy(m_settings.get(), &SettingsModel::dndChanged);

    m_settings->enableDnd(false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toBool(), false);
    QCOMPARE(config()->getString("ui", "do_not_disturb", ""), std::string("0"));
    QCOMPARE(m_settings->getCallToneIndicationsEnabled(), true);
    QCOMPARE(config()->getInt("sound", "disable_ringing", -1), 0);
}

// Sections count as shortcuts when their name starts with "shortcut_" in any letter case, so
// "shortcut" and "shortcutx" are left out and five sections give three results. The number after
// the underscore becomes the id.
void TestSettingsModel::shortcutsFromSections() {
    auto cfg = config();
    cfg->setString("shortcut_2", "name", "Wiki");
    cfg->setString("shortcut_2", "link", "https://wiki.example.org");
    cfg->setString("shortcut_2", "icon", "book");
    cfg->setString("Shortcut_x", "name", "Other");
    cfg->setString("shortcutx", "name", "Skipped");
    cfg->setString("shortcut", "name", "Skipped too");
    cfg->setString("SHORTCUT_2", "link", "https://second.example.org");

    const QVariantList shortcuts = m_settings->getShortcuts();
    QCOMPARE(shortcuts.size(), 3);
    QCOMPARE(shortcuts.at(0).toMap(),
             (QVariantMap{{"id", 2}, {"name", "Wiki"}, {"link", "https://wiki.example.org"}, {"icon", "book"}}));
    // The suffix "x" is not a number and gives id 0; the missing link and icon come back as empty
    // strings, not as absent keys.
    QCOMPARE(shortcuts.at(1).toMap(), (QVariantMap{{"id", 0}, {"name", "Other"}, {"link", ""}, {"icon", ""}}));
    // "SHORTCUT_2" is a section of its own: it repeats id 2 and is not merged with "shortcut_2",
    // so ids need not be unique.
    QCOMPARE(shortcuts.at(2).toMap().value("id").toInt(), 2);
    QCOMPARE(shortcuts.at(2).toMap().value("link").toString(), QStringLiteral("https://second.example.org"));
}

// Both triggers must lead to the same announcements, in the same order.
void TestSettingsModel::configReadyReannounces_data() {
    QTest::addColumn<bool>("provisioning");
    QTest::newRow("core reaches On after a restart") << false;
    QTest::newRow("remote provisioning succeeded") << true;
}

void TestSettingsModel::configReadyReannounces() {
    QFETCH(bool, provisioning);
    // These entries bypass the model's setters and differ from the defaults, so the values
    // announced later must have been read from the configuration.
    config()->setInt("ui", "hide_fps", 0);
    config()->setString("ui", "theme_main_color", "teal");
    config()->setString("shortcut_1", "name", "Home");
    config()->setInt("ui", "auto_answer", 1);

    // Started after the entries are written, so that the list holds just what the trigger causes.
    SignalRecorder recorder("SettingsModel");
    // The status signal is emitted by hand, which exercises the model's reaction without a
    // provisioning server.
    if (provisioning)
        emit m_coreModel->configuringStatus(core(), vorlane::ConfiguringState::Successful, "");
    else
        restartCore();

    QCOMPARE(recorder.names(), kConfigReadySignals);
    const auto &emissions = recorder.emissions();
    // The stored 0 must be announced as false; the default, true, would mean the model had not
    // read the entry.
    QCOMPARE(emissions.at(kConfigReadySignals.indexOf("hideFpsChanged")).first, QVariant(false));
    QCOMPARE(emissions.at(kConfigReadySignals.indexOf("themeMainColorChanged")).first,
             QVariant(QStringLiteral("teal")));
    QCOMPARE(emissions.at(kConfigReadySignals.indexOf("shortcutsChanged")).first.toList().size(), 1);
    // Auto answer is not among the announced signals, yet its stored value must still be readable
    // afterwards.
    QVERIFY(m_settings->getAutoAnswerEnabled());
}

// `stored` is what the model keeps and announces, while `library` is the directory handed to the
// vorlane factory. They part ways when the folder is cleared: the model keeps an empty string and
// the library gets the default download directory.
void TestSettingsModel::downloadFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("library");
    const QString sep = QDir::separator();
    QTest::newRow("ends with the separator") << "/srv/in" + sep << "/srv/in" + sep << "/srv/in" + sep;
    // With "/" as the separator, "/srv/in" is stored, announced and passed on as "/srv/in/".
    QTest::newRow("separator added") << QStringLiteral("/srv/in") << "/srv/in" + sep << "/srv/in" + sep;
    QTest::newRow("cleared: back to the default folder")
        << QString() << QString() << withSeparator(Paths::getDownloadDirPath());
}

void TestSettingsModel::downloadFolder() {
    QFETCH(QString, folder);
    QFETCH(QString, stored);
    QFETCH(QString, library);
    // This setter announces nothing for an unchanged value. A different folder is stored first, so
    // that clearing it also counts as a change.
    config()->setString("ui", "download_folder", "/previous/");
    QSignalSpy spy(m_settings.get(), &SettingsModel::downloadFolderChanged);

    m_settings->setDownloadFolder(folder);
    QCOMPARE(m_settings->getDownloadFolder(), stored);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toString(), stored);
    QCOMPARE(QString::fromStdString(vorlane::Factory::get()->getDownloadDir()), library);
}

// Surrounding blanks and the newline are removed before the value is compared and stored. The
// second call passes the already trimmed text, which equals the stored one, so the signal count
// stays at 1.
void TestSettingsModel::versionCheckUrlIsTrimmed() {
    QSignalSpy spy(m_settings.get(), &SettingsModel::versionCheckUrlChanged);
    m_settings->setVersionCheckUrl(QStringLiteral("  https://update.example.org/ \n"));
    QCOMPARE(config()->getString("misc", "version_check_url_root", ""), std::string("https://update.example.org/"));
    QCOMPARE(spy.count(), 1);
    m_settings->setVersionCheckUrl(QStringLiteral("https://update.example.org/"));
    QCOMPARE(spy.count(), 1);
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file,
// and it has to come after the class definition.
TOLVAR_TEST_MAIN(TestSettingsModel)
#include "tst_SettingsModel.moc"
