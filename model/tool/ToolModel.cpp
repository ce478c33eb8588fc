#include "model/tool/ToolModel.hpp"

#include <QCoreApplication>
#include <QSysInfo>

QString ToolModel::computeUserAgent(const std::shared_ptr<vorlane::Config> &) {
    return QStringLiteral("%1 (%2) %3 Qt/%4")
        .arg(QCoreApplication::applicationName(), QSysInfo::machineHostName(), QSysInfo::prettyProductName(),
             QLatin1String(qVersion()))
        .remove(u'"');
}

