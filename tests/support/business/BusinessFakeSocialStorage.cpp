#include "support/business/BusinessFakeSocialStorage.hpp"

#include <QUuid>

namespace {
HttpResponse storageAnswer(int status) {
    HttpResponse response;
    response.status = status;
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/plain")});
    return response;
}
} // namespace

BusinessFakeSocialStorage::BusinessFakeSocialStorage(const TolvarServiceConfig &config)
    : m_host(host(config)) {}

QString BusinessFakeSocialStorage::host(const TolvarServiceConfig &config) {
    return QStringLiteral("social-uploads.") + config.storageDomain;
}

void BusinessFakeSocialStorage::install(BusinessFakeServer &server) {
    server.setPrefixHandler(m_host, QStringLiteral("/"),
                            [this](const BusinessFakeServer::Request &request) { return answer(request); });
}

QUrl BusinessFakeSocialStorage::issue(const QString &assetId, const QString &type) {
    const QString path = QStringLiteral("/assets/") + QString::fromLatin1(QUrl::toPercentEncoding(assetId));
    const QString signature = QUuid::createUuid().toString(QUuid::Id128);
    m_links.insert(path + QStringLiteral("?signature=") + signature, {assetId, type.toLatin1()});
    return QUrl(QStringLiteral("https://%1%2?signature=%3").arg(m_host, path, signature));
}

void BusinessFakeSocialStorage::answerPuts(int status, int delayMs, bool silent) {
    m_status = status;
    m_delayMs = delayMs;
    m_silent = silent;
}

void BusinessFakeSocialStorage::reset() {
    m_links.clear();
    m_objects.clear();
    m_uploads.clear();
    answerPuts(200);
}

HttpResponse BusinessFakeSocialStorage::answer(const BusinessFakeServer::Request &request) {
    m_uploads.append({request.method, request.path, request.query, request.header("Content-Type"),
                      request.header("Cookie"), request.header("Authorization"), request.body.size()});
    const auto link = m_links.constFind(request.path + QLatin1Char('?') + request.query);
    // Like a signature check: another method, link or type is refused.
    if (request.method != "PUT" || link == m_links.constEnd() || request.header("Content-Type") != link->second)
        return storageAnswer(403);
    HttpResponse response = storageAnswer(m_status);
    response.delayMs = m_delayMs;
    response.silent = m_silent;
    if (m_status >= 200 && m_status <= 299 && !m_silent)
        m_objects.insert(link->first, request.body);
    return response;
}
