#include "support/business/BusinessFakeServer.hpp"

#include <QDir>
#include <QFile>

#include "support/TestBuildPaths.hpp"

namespace {
QString routeKey(const QString &host, const QString &path) {
    return host.toLower() + path;
}

HttpResponse jsonResponse(int status, const QByteArray &body) {
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return response;
}
} // namespace

QByteArray BusinessFakeServer::Request::header(const QByteArray &name) const {
    for (const auto &entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    return QByteArray();
}

BusinessFakeServer::BusinessFakeServer(const QStringList &hosts, QObject *parent)
    : QObject(parent)
    , m_hosts(hosts) {
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            HttpResponder::serve(socket, [this](const HttpRequest &request) { return answer(request); });
    });
}

bool BusinessFakeServer::listen() {
    return m_dir.isValid() && m_certificates.listen(m_server, m_dir.path(), m_hosts);
}

void BusinessFakeServer::setOverride(const QString &host, const QString &path, const HttpResponse &response) {
    m_overrides.insert(routeKey(host, path), response);
}

QList<BusinessFakeServer::Request> BusinessFakeServer::requests(const QString &path) const {
    QList<Request> matching;
    for (const Request &request : m_requests)
        if (request.path == path)
            matching.append(request);
    return matching;
}

QString BusinessFakeServer::fixturePath(const QString &host, const QString &path, const QByteArray &method) {
    return QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/%1%2.%3.json")
        .arg(host.toLower(), path, QString::fromLatin1(method.toLower()));
}

HttpResponse BusinessFakeServer::answer(const HttpRequest &request) {
    Request logged;
    const QByteArray hostHeader = request.header("Host");
    const qsizetype colon = hostHeader.lastIndexOf(':');
    logged.host = QString::fromUtf8(colon > 0 ? hostHeader.left(colon) : hostHeader).toLower();
    logged.method = request.method;
    logged.path = request.path();
    logged.query = request.query();
    logged.headers = request.headers;
    logged.body = request.body;
    m_requests.append(logged);
    emit requestReceived(logged);

    const auto found = m_overrides.constFind(routeKey(logged.host, logged.path));
    if (found != m_overrides.constEnd())
        return *found;
    // Fixture names never climb out of the data folder.
    if (!logged.path.contains(QLatin1String(".."))) {
        QFile fixture(fixturePath(logged.host, logged.path, logged.method));
        if (fixture.open(QIODevice::ReadOnly))
            return jsonResponse(200, fixture.readAll());
    }
    return jsonResponse(404, R"({"success":false,"error":{"code":"not_found","message":"No such route"}})");
}
