/*
 * Decides which address, if any, a link's host may be reached at. literalAllowed judges the link's
 * text without a lookup and lets ordinary names through; resolve then turns a name into addresses
 * and judges those. Its outcome is one address or a null one, so a caller must test for null
 * before connecting.
 */
#include "service/MediaLinkGuard.hpp"

#include "service/HttpsLinkHost.hpp"

#include <QHostInfo>
#include <QMetaObject>
#include <QObject>
#include <QUrl>

namespace {
bool inAny(const QHostAddress &address, std::initializer_list<const char *> subnets) {
    return std::any_of(subnets.begin(), subnets.end(), [&address](const char *subnet) {
        return address.isInSubnet(QHostAddress::parseSubnet(QLatin1String(subnet)));
    });
}
} // namespace

bool MediaLinkGuard::isPublicAddress(const QHostAddress &address) {
    if (address.isNull())
        return false;
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol)
        return isPublicAddress(QHostAddress(ipv4));
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return !inAny(address, {"0.0.0.0/8", "10.0.0.0/8", "100.64.0.0/10", "127.0.0.0/8", "169.254.0.0/16",
                                "172.16.0.0/12", "192.168.0.0/16", "224.0.0.0/4", "240.0.0.0/4"});
    return !inAny(address, {"::/128", "::1/128", "fe80::/10", "fec0::/10", "fc00::/7", "ff00::/8"});
}

bool MediaLinkGuard::literalAllowed(const QUrl &url) {
    QString host = httpsLinkHost(url);
    // A final dot marks a fully qualified name, so "localhost." must be compared as "localhost".
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.isEmpty() || host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) ||
        host.endsWith(QLatin1String(".local")))
        return false;
    const QHostAddress literal(host);
    // A null literal means the host is a name, still to be judged by resolve.
    return literal.isNull() || isPublicAddress(literal);
}

void MediaLinkGuard::resolve(const QString &host, const QHash<QString, QString> &fixed, QObject *context,
                             Resolved done) {
    const auto judge = [](const QList<QHostAddress> &addresses) {
        if (addresses.isEmpty() || !std::all_of(addresses.begin(), addresses.end(), isPublicAddress))
            return QHostAddress();
        return addresses.first();
    };
    // The host is lowered before the search, so the map's keys must be in lower case to match.
    const auto configured = fixed.constFind(host.toLower());
    if (configured != fixed.constEnd()) {
        const QHostAddress address = judge({QHostAddress(*configured)});
        // Always answered later, as a lookup would be.
        QMetaObject::invokeMethod(
            context, [done = std::move(done), address] { done(address); }, Qt::QueuedConnection);
        return;
    }
    QHostInfo::lookupHost(host, context, [judge, done = std::move(done)](const QHostInfo &info) {
        done(info.error() == QHostInfo::NoError ? judge(info.addresses()) : QHostAddress());
    });
}
