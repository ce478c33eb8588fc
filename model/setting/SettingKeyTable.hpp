#pragma once

#include <QString>

#include <type_traits>

// The settings that are one key of the library's configuration, one line each. The settings model's accessors and
// change signals, the settings object's properties for QML and their wiring are made from these lines; adding such
// a setting is adding its line (and using it).
//
// X(Type, name, Name, section, key, storage, default, setter, core)
//   storage  how the value is kept: Bool ("1"/"0" as the library's booleans), Flag (an integer, 0 or not), Int, String
//   default  the value of a missing key, the one default of the setting
//   setter   OnChange: the model writes and announces a new value; Always: it writes and announces every value it
//            is given; ReadOnly: the application only reads it
//   core     Synced: a property of the settings object that writes through to the model at once, written again on
//            save and restored by undo and reload; Reloaded: the same, restored on reload only and never written on
//            save; Apart: not wired from here (the settings object, where it shows the value, keeps its own copy
//            with its own rules, starting from the default below)
#define TOLVAR_SETTING_KEYS(X)                                                                                         \
    X(bool, assistantDisableQrCode, AssistantDisableQrCode, "ui", "assistant_disable_qr_code", Bool, true, OnChange,   \
      Synced)                                                                                                          \
    X(bool, assistantGoDirectlyToThirdPartySipAccountLogin, AssistantGoDirectlyToThirdPartySipAccountLogin, "ui",      \
      "assistant_go_directly_to_third_party_sip_account_login", Bool, false, OnChange, Synced)                         \
    X(bool, assistantHideCreateAccount, AssistantHideCreateAccount, "ui", "assistant_hide_create_account", Bool,       \
      false, OnChange, Synced)                                                                                         \
    X(bool, assistantHideThirdPartyAccount, AssistantHideThirdPartyAccount, "ui",                                      \
      "assistant_hide_third_party_account", Bool, false, OnChange, Synced)                                             \
    X(QString, assistantThirdPartySipAccountDomain, AssistantThirdPartySipAccountDomain, "ui",                         \
      "assistant_third_party_sip_account_domain", String, QString(), OnChange, Synced)                                 \
    X(QString, assistantThirdPartySipAccountTransport, AssistantThirdPartySipAccountTransport, "ui",                   \
      "assistant_third_party_sip_account_transport", String, QStringLiteral("TLS"), OnChange, Synced)                  \
    X(bool, autoAnswerEnabled, AutoAnswerEnabled, "ui", "auto_answer", Flag, false, OnChange, Apart)                   \
    X(bool, autoStart, AutoStart, "ui", "auto_start", Bool, false, OnChange, Apart)                                    \
    X(bool, automaticallyRecordCallsEnabled, AutomaticallyRecordCallsEnabled, "ui", "automatically_record_calls",      \
      Flag, false, Always, Apart)                                                                                      \
    X(QString, callForwardToAddress, CallForwardToAddress, "ui", "call_forward_to_address", String, QString(), Always, \
      Apart)                                                                                                           \
    X(QString, commandLine, CommandLine, "ui", "command_line", String, QString(), OnChange, Reloaded)                  \
    X(bool, darkModeAllowed, DarkModeAllowed, "ui", "dark_mode_allowed", Bool, false, OnChange, Synced)                \
    X(bool, disableBroadcastFeature, DisableBroadcastFeature, "ui", "disable_broadcast_feature", Bool, true, OnChange, \
      Synced)                                                                                                          \
    X(bool, disableCallForward, DisableCallForward, "ui", "disable_call_forward", Bool, true, OnChange, Synced)        \
    X(bool, disableCallRecordings, DisableCallRecordings, "ui", "disable_call_recordings_feature", Bool, false,        \
      OnChange, Synced)                                                                                                \
    X(bool, disableChatFeature, DisableChatFeature, "ui", "disable_chat_feature", Bool, false, OnChange, Synced)       \
    X(bool, disableCommandLine, DisableCommandLine, "ui", "disable_command_line", Bool, false, OnChange, Reloaded)     \
    X(bool, displayNotificationContent, DisplayNotificationContent, "ui", "display_notification_content", Flag, true,  \
      Always, Apart)                                                                                                   \
    X(bool, exitOnClose, ExitOnClose, "ui", "exit_on_close", Bool, false, OnChange, Synced)                            \
    X(bool, hideAccountSettings, HideAccountSettings, "ui", "hide_account_settings", Bool, false, OnChange, Synced)    \
    X(bool, hideFps, HideFps, "ui", "hide_fps", Bool, true, OnChange, Apart)                                           \
    X(bool, hideSettings, HideSettings, "ui", "hide_settings", Bool, false, OnChange, Synced)                          \
    X(bool, hideSipAddresses, HideSipAddresses, "ui", "hide_sip_addresses", Bool, false, OnChange, Synced)             \
    X(bool, keepCallViewInBackground, KeepCallViewInBackground, "ui", "keep_calls_window_in_background", Flag, false,  \
      OnChange, Apart)                                                                                                 \
    X(QString, configLocale, ConfigLocale, "ui", "locale", String, QString(), OnChange, Synced)                        \
    X(int, maxAccount, MaxAccount, "ui", "max_account", Int, 0, OnChange, Synced)                                      \
    X(int, shortcutCount, ShortcutCount, "ui", "shortcut_count", Int, 0, ReadOnly, Apart)                              \
    X(bool, syncLdapContacts, SyncLdapContacts, "ui", "sync_ldap_contacts", Bool, false, OnChange, Synced)             \
    X(QString, themeAboutPictureUrl, ThemeAboutPictureUrl, "ui", "theme_about_picture_url", String, QString(),         \
      OnChange, Reloaded)                                                                                              \
    X(QString, themeMainColor, ThemeMainColor, "ui", "theme_main_color", String, QStringLiteral("orange"), OnChange,   \
      Reloaded)                                                                                                        \
    X(bool, usernameOnlyForCardDAVLookupsInCalls, UsernameOnlyForCardDAVLookupsInCalls, "ui",                          \
      "username_only_for_carddav_lookups_in_calls", Bool, false, ReadOnly, Apart)                                      \
    X(bool, usernameOnlyForLdapLookupsInCalls, UsernameOnlyForLdapLookupsInCalls, "ui",                                \
      "username_only_for_ldap_lookups_in_calls", Bool, false, ReadOnly, Apart)                                         \
    X(bool, vfsEnabled, VfsEnabled, "ui", "vfs_enabled", Flag, false, Always, Apart)                                   \
    X(bool, createEndToEndEncryptedMeetingsAndGroupCalls, CreateEndToEndEncryptedMeetingsAndGroupCalls, "app",         \
      "create_e2e_encrypted_conferences", Bool, false, Always, Apart)                                                  \
    X(bool, crashReporterEnabled, CrashReporterEnabled, "app", "send_logs_to_crashlytics", Flag, true, Always, Apart)  \
    X(QString, overriddenBZipPath, OverriddenBZipPath, "misc", "bzip_download_path", String, QString(), ReadOnly,      \
      Apart)                                                                                                           \
    X(int, cardDAVMinCharResearch, CardDAVMinCharResearch, "carddav_0", "min_characters", Int, 0, ReadOnly, Apart)

// How a setter of the table takes its value.
template <typename T> using SettingParam = std::conditional_t<std::is_same_v<T, QString>, const QString &, T>;

// The default of each setting of the table, for whoever keeps a copy of the value before reading it.
namespace SettingKeyDefaults {
#define TOLVAR_SETTING_DEFAULT(Type, name, Name, section, key, storage, def, setter, core)                             \
    [[nodiscard]] inline Type name() {                                                                                 \
        return def;                                                                                                    \
    }
TOLVAR_SETTING_KEYS(TOLVAR_SETTING_DEFAULT)
#undef TOLVAR_SETTING_DEFAULT
} // namespace SettingKeyDefaults
