#include "model/setting/SettingsModel.hpp"

#include "framework/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Config.hpp>

namespace {
std::shared_ptr<SettingsModel> g_settings;
constexpr const char *kUiSection = "ui";
} // namespace

SettingsModel::SettingsModel(QObject *parent) : QObject(parent) {
    if (auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr)
        m_config = core->getConfig();
}

SettingsModel::~SettingsModel() = default;

std::shared_ptr<SettingsModel> SettingsModel::create() {
    if (g_settings)
        return g_settings;
    g_settings = Utils::makeQObject_ptr<SettingsModel>();
    return g_settings;
}

std::shared_ptr<SettingsModel> SettingsModel::getInstance() { return g_settings; }

bool SettingsModel::clearLocalLdapFriendsUponStartup(const std::shared_ptr<vorlane::Config> &config) {
    return config ? config->getBool(kUiSection, "clear_local_ldap_friends_upon_startup", false) : false;
}

QString SettingsModel::getDownloadFolder() const {
    return m_config ? Utils::fromCoreString(m_config->getString(kUiSection, "download_folder", "")) : QString();
}
