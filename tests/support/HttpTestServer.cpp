/*
 * Hands each incoming connection to HttpResponder, which calls back into answer() for its
 * requests. Responses and request counts are both keyed by the raw request target. Call listen()
 * before url(), which reads the bound port.
 */
#include "support/HttpTestServer.hpp"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

HttpTestServer::HttpTestServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            HttpResponder::serve(socket, [this](const HttpRequest &request) { return answer(request); });
    });
}

// Port 0 lets the system pick a free port.
bool HttpTestServer::listen() {
    return m_server->listen(QHostAddress::LocalHost, 0);
}

// The path is substituted last, so an escape in it such as %20 is not taken for a placeholder.
QUrl HttpTestServer::url(const QString &path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
}

void HttpTestServer::setResponse(const QString &path, const Response &response) {
    m_responses.insert(path, response);
}

// The query is part of the key: "/a?x=1" neither matches nor counts as "/a". Requests that end in
// 404 are counted too.
HttpTestServer::Response HttpTestServer::answer(const HttpRequest &request) {
    const QString path = QString::fromLatin1(request.target);
    ++m_requests[path];
    auto found = m_responses.constFind(path);
    if (found == m_responses.constEnd() && !path.startsWith(QStringLiteral("/missing")))
        found = m_responses.constFind(QStringLiteral("*"));
    if (found != m_responses.constEnd())
        return *found;
    Response missing;
    missing.status = 404;
    missing.body = "not found";
    return missing;
}
