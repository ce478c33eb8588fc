/*
 * Reduces an https link to a comparable host name, refusing embedded user information.
 */
#include "service/HttpsLinkHost.hpp"

#include <QUrl>

QString httpsLinkHost(const QUrl &url) {
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty())
        return {};
    return url.host(QUrl::FullyDecoded).toLower();
}
