/*
 * Converts strings between Qt and standard form as UTF-8, and builds operating system names from
 * QSysInfo.
 */
#include "framework/utils/Utils.hpp"

#include <QSysInfo>

std::string Utils::toCoreString(const QString &text) {
    return text.toStdString();
}

QString Utils::fromCoreString(const std::string &text) {
    return QString::fromStdString(text);
}

QString Utils::getOsProduct() {
    // Spaces become hyphens in the type and vanish from the version, so "a b" with "1 2" gives
    // "a-b/12", a single token without spaces.
    return QSysInfo::productType().replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('/') +
           QSysInfo::productVersion().remove(QLatin1Char(' '));
}

QString Utils::getPlatformName() {
    const QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("winnt"))
        return QStringLiteral("Windows");
    if (kernel == QLatin1String("darwin"))
        return QStringLiteral("macOS");
    if (kernel == QLatin1String("linux"))
        return QStringLiteral("Linux");
    // Other kernels get the descriptive product name, or the bare kernel name when the product
    // type is empty.
    return QSysInfo::productType().isEmpty() ? kernel : QSysInfo::prettyProductName();
}

QString Utils::getPlatformLabel() {
    return getPlatformName() + QStringLiteral(" %1-bit").arg(QSysInfo::WordSize);
}
