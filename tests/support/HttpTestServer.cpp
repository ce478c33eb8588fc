#include "support/HttpTestServer.hpp"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

HttpTestServer::HttpTestServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { handleReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

bool HttpTestServer::listen() {
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl HttpTestServer::url(const QString &path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
}

void HttpTestServer::setResponse(const QString &path, const Response &response) {
    m_responses.insert(path, response);
}

void HttpTestServer::handleReadyRead(QTcpSocket *socket) {
    QByteArray &request = m_pending[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    request.clear();
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
    ++m_requests[path];

    auto found = m_responses.constFind(path);
    if (found == m_responses.constEnd() && !path.startsWith(QStringLiteral("/missing")))
        found = m_responses.constFind(QStringLiteral("*"));
    Response response;
    if (found != m_responses.constEnd()) {
        response = *found;
    } else {
        response.status = 404;
        response.body = "not found";
    }
    if (response.silent)
        return;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    const qint64 length = response.announcedLength >= 0 ? response.announcedLength : response.body.size();
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto &header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "\r\n";
    socket->write(head + response.body);
    socket->flush();
}
