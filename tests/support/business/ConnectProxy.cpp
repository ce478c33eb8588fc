/*
 * Reads one HTTP request from each client and, if it is an acceptable CONNECT, turns the
 * connection into a byte pipe to the target port. accept() owns the socket's input until the
 * request is complete, then tunnel() takes over with whatever bytes were left behind it. listen()
 * must come first, as it sets the port that the tunnels lead to.
 */
#include "support/business/ConnectProxy.hpp"

#include <QTcpSocket>
#include <memory>

#include "support/HttpResponder.hpp"

ConnectProxy::ConnectProxy(QObject *parent)
    : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = m_server.nextPendingConnection())
            accept(client);
    });
}

bool ConnectProxy::listen(quint16 targetPort) {
    m_targetPort = targetPort;
    // Port 0 lets the system choose a free one, which port() then reports.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void ConnectProxy::accept(QTcpSocket *client) {
    // Shared with the handler below, since a request may arrive in several pieces.
    auto buffer = std::make_shared<QByteArray>();
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(client, &QTcpSocket::readyRead, this, [this, client, buffer, connection] {
        *buffer += client->readAll();
        HttpRequest request;
        if (!HttpResponder::takeRequest(*buffer, request))
            return;
        // One request per connection: without this, the handler would go on swallowing the bytes
        // meant for the tunnel.
        disconnect(*connection);
        const QString target = QString::fromLatin1(request.target);
        m_connects.append(target);
        emit connectRequested(target);
        // A target such as "name:443" passes, while "name:80" or a plain GET gets a 403.
        if (request.method != "CONNECT" || !target.endsWith(QLatin1String(":443"))) {
            HttpResponse refusal;
            refusal.status = 403;
            refusal.close = true;
            HttpResponder::write(client, refusal);
            return;
        }
        tunnel(client, *buffer);
    });
}

void ConnectProxy::tunnel(QTcpSocket *client, const QByteArray &early) {
    // As a child of the client, the upstream socket is deleted along with it.
    auto *upstream = new QTcpSocket(client);
    connect(upstream, &QTcpSocket::connected, client, [client, upstream, early] {
        // The client waits for this line before it treats the connection as a tunnel, so it is
        // sent only once the upstream is connected.
        client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        if (!early.isEmpty())
            upstream->write(early);
    });
    connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
    connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
    // A connection attempt that fails never emits disconnected, so the error has to close the
    // client too.
    connect(upstream, &QTcpSocket::errorOccurred, client, &QTcpSocket::disconnectFromHost);
    upstream->connectToHost(QHostAddress::LocalHost, m_targetPort);
}
