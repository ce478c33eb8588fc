#pragma once

#include <QCryptographicHash>

#include <string>

namespace vorlane {

// HA1 of HTTP digest authentication in lower-case hexadecimal: H("user:realm:password").
inline std::string digestHa1(const std::string &algorithm, const std::string &user, const std::string &realm,
                             const std::string &password) {
    const auto method = algorithm == "SHA-256" ? QCryptographicHash::Sha256 : QCryptographicHash::Md5;
    const QByteArray text = QByteArray::fromStdString(user + ':' + realm + ':' + password);
    return QCryptographicHash::hash(text, method).toHex().toStdString();
}

} // namespace vorlane
