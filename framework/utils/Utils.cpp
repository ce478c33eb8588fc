#include "framework/utils/Utils.hpp"

#include <QSysInfo>

std::string Utils::toCoreString(const QString &text) {
    return text.toStdString();
}

QString Utils::fromCoreString(const std::string &text) {
    return QString::fromStdString(text);
}

QString Utils::getOsProduct() {
    return QSysInfo::productType().replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('/') +
           QSysInfo::productVersion().remove(QLatin1Char(' '));
}
