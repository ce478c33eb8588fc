/*
 * Registers prefix handlers that answer from a stored fixture or, failing that, echo the path
 * below the prefix. The live-chat and social prefixes go on each portal host, the assistant prefix
 * on the first configured one alone. Exact handlers on the same server, such as those of
 * BusinessFakeSocial, win over these.
 */
#include "support/business/BusinessFakeServices.hpp"

#include <QJsonDocument>
#include <QJsonObject>

#include "support/business/BusinessFakeServer.hpp"

namespace {
// Fixtures of every portal host live under the first one's folder.
BusinessFakeServer::Handler fixtureOrEcho(const QString &fixtureHost, const QString &prefix) {
    // Both strings are captured by value because the handler outlives install().
    return [fixtureHost, prefix](const BusinessFakeServer::Request &request) {
        const HttpResponse stored = BusinessFakeServer::fixture(fixtureHost, request.path, request.method);
        if (stored.status != 404)
            return stored;
        HttpResponse response;
        // Below "/app/api/v2/assistant/", a request for "/app/api/v2/assistant/chat/1" echoes
        // "chat/1".
        const QJsonObject data{{QStringLiteral("path"), request.path.mid(prefix.size())}};
        response.body = QJsonDocument(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}})
                            .toJson(QJsonDocument::Compact);
        response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        return response;
    };
}
} // namespace

BusinessFakeServices::BusinessFakeServices(const TolvarServiceConfig &config)
    : m_config(config) {}

QStringList BusinessFakeServices::portalHosts(const TolvarServiceConfig &config) {
    return config.portalHosts + QStringList{QString::fromLatin1(kOffListPortal)};
}

void BusinessFakeServices::install(BusinessFakeServer &server) const {
    // With no configured host value(0) gives an empty string, where indexing would be out of
    // range.
    const QString crm = m_config.portalHosts.value(0);
    for (const QString &host : portalHosts(m_config))
        for (const QString prefix : {QLatin1String(kLiveChatPrefix), QLatin1String(kSocialPrefix)})
            server.setPrefixHandler(host, prefix, fixtureOrEcho(crm, prefix));
    const QString assistant = QString::fromLatin1(kAssistantPrefix);
    server.setPrefixHandler(crm, assistant, fixtureOrEcho(crm, assistant));
}
