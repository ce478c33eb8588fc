#include "model/tool/ToolModel.hpp"

#include <QCoreApplication>
#include <QSysInfo>

#include "framework/Thread.hpp"
#include "framework/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Core.hpp>

QString ToolModel::computeUserAgent(const std::shared_ptr<vorlane::Config> &) {
    return QStringLiteral("%1 (%2) %3 Qt/%4")
        .arg(QCoreApplication::applicationName(), QSysInfo::machineHostName(), QSysInfo::prettyProductName(),
             QLatin1String(qVersion()))
        .remove(u'"');
}

void ToolModel::updateCodecs() {}

void ToolModel::loadDownloadedCodecs() {}

// --- Audio devices -----------------------------------------------------------------------------

QVariantMap ToolModel::audioDeviceToVariant(const std::shared_ptr<vorlane::AudioDevice> &device) {
    QVariantMap map;
    map[QStringLiteral("id")] = device ? Utils::fromCoreString(device->getId()) : QString();
    map[QStringLiteral("display_name")] = device ? Utils::fromCoreString(device->getDeviceName())
                                                 : QCoreApplication::translate("ToolModel", "unknown_audio_device_name");
    return map;
}

std::shared_ptr<vorlane::AudioDevice> ToolModel::findAudioDevice(const QString &id,
                                                                 vorlane::AudioDevice::Capabilities capability) {
    checkLibraryThread(QStringLiteral("[ToolModel]: findAudioDevice"));
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core)
        return nullptr;
    const std::string wanted = Utils::toCoreString(id);
    for (const auto &device : core->getExtendedAudioDevices())
        if (device && device->hasCapability(capability) && device->getId() == wanted)
            return device;
    return nullptr;
}
