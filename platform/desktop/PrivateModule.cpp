#include "PrivateModule.hpp"

#include <QCoreApplication>
#include <QFileInfo>

namespace desktop {

QString privateModulePath(const QString &installedFromProgram, const QString &built) {
    const QString installed = QCoreApplication::applicationDirPath() + QLatin1Char('/') + installedFromProgram;
    return QFileInfo::exists(installed) ? installed : built;
}

} // namespace desktop
