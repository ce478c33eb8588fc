// Log settings and the two log actions.
#include "model/setting/SettingsModel.hpp"

#include <QUrl>

#include "framework/file/Paths.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/core/LoggerModel.hpp"
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>

namespace {
constexpr const char *kUiSection = "ui";
const QString kDefaultLogsEmail = QStringLiteral("support@tolvar.org");
} // namespace

// A missing key reads as 0 and so gives false, but a missing config gives true: without a store to
// ask, logging counts as on.
bool SettingsModel::getLogsEnabled() const {
    checkThread(Q_FUNC_INFO);
    return m_config ? m_config->getInt(kUiSection, "logs_enabled", 0) != 0 : true;
}

void SettingsModel::setLogsEnabled(bool status) {
    checkThread(Q_FUNC_INFO);
    // The flag is stored first, then a logger that already exists is switched at once, so no
    // restart is needed. Without a core model or logger only the stored value changes. The signal
    // goes out in either case, even when the value is the same as before.
    writeFlag(kUiSection, "logs_enabled", status);
    if (auto coreModel = CoreModel::getInstance())
        if (auto logger = coreModel->getLogger())
            logger->enable(status);
    emit logsEnabledChanged(status);
}

bool SettingsModel::getFullLogsEnabled() const {
    checkThread(Q_FUNC_INFO);
    return getFullLogsEnabled(m_config);
}

// Takes the config as an argument and checks no thread, so code that holds a config but no
// SettingsModel can ask too. Unlike getLogsEnabled, a null config gives false here.
bool SettingsModel::getFullLogsEnabled(const std::shared_ptr<vorlane::Config> &config) {
    return config && config->getInt(kUiSection, "full_logs_enabled", 0) != 0;
}

void SettingsModel::setFullLogsEnabled(bool status) {
    checkThread(Q_FUNC_INFO);
    writeFlag(kUiSection, "full_logs_enabled", status);
    if (auto coreModel = CoreModel::getInstance())
        if (auto logger = coreModel->getLogger())
            logger->enableFullLogs(status);
    emit fullLogsEnabledChanged(status);
}

QString SettingsModel::getLogsFolder() const {
    checkThread(Q_FUNC_INFO);
    return getLogsFolder(m_config);
}

QString SettingsModel::getLogsFolder(const std::shared_ptr<vorlane::Config> &config) {
    // The application's own directory serves twice: as the default for a missing "logs_folder" key
    // and as the answer without a config.
    const QString folder = Paths::getLogsDirPath();
    return config ? Utils::fromCoreString(config->getString(kUiSection, "logs_folder", Utils::toCoreString(folder)))
                  : folder;
}

QString SettingsModel::getLogsEmail() const {
    checkThread(Q_FUNC_INFO);
    return readString(kUiSection, "logs_email", kDefaultLogsEmail);
}

void SettingsModel::cleanLogs() const {
    checkThread(Q_FUNC_INFO);
    vorlane::Core::resetLogCollection();
}

void SettingsModel::sendLogs() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core)
        return;
    // The upload address may carry credentials: they stay out of the log.
    const QUrl server(Utils::fromCoreString(core->getLogCollectionUploadServerUrl()));
    // Both values go into one arg call, which fills the places in a single pass. With chained
    // calls, an escape such as "%2F" in the server address would be taken for the place "%2".
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("Send logs to: `%1` from `%2`.")
            .arg(server.toString(QUrl::RemoveUserInfo), Utils::fromCoreString(vorlane::Core::getLogCollectionPath())));
    core->uploadLogCollection();
}
