/*
 * Accepts local connections, cuts their bytes into frames, acknowledges each whole frame and emits
 * its payload. A socket is registered with its own deadline on accept and read whenever bytes
 * arrive; a drop, a close or the peer's disconnect ends it through forget(). The client table is
 * the shared state: a socket no longer in it is finished with, which is why it is checked again
 * after a signal. A repeating timer restores the listening socket.
 */
#include "singleapplication/InstanceServer.hpp"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

InstanceServer::InstanceServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxClients);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::accept);
    m_listenCheck = new QTimer(this);
    m_listenCheck->setInterval(kListenCheckMs);
    connect(m_listenCheck, &QTimer::timeout, this, &InstanceServer::checkListening);
}

InstanceServer::~InstanceServer() {
    close();
}

// Removes whatever socket file lies at the path, so the caller must already hold the instance lock
// or it would cut off a running primary. The check timer starts only on success: a failed first
// listen is not retried.
bool InstanceServer::listen(const QString &path) {
    m_path = path;
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        return false;
    m_listenCheck->start();
    return true;
}

void InstanceServer::setListenCheckInterval(int ms) {
    m_listenCheck->setInterval(ms);
}

bool InstanceServer::isListening() const {
    return m_server->isListening();
}

void InstanceServer::checkListening() {
    // A failed accept (no descriptor left) closes a QLocalServer and removes its file; so may a cleaner of the folder.
    if (m_server->isListening() && QFileInfo::exists(m_path))
        return;
    // A server whose file was removed still counts as listening, and listen() would fail on it. If
    // listening fails here, the timer tries again at its next tick.
    m_server->close();
    QLocalServer::removeServer(m_path);
    if (m_server->listen(m_path))
        emit refused(QStringLiteral("the socket was gone; listening again"));
}

QString InstanceServer::errorString() const {
    return m_server->errorString();
}

void InstanceServer::close() {
    m_listenCheck->stop();
    m_server->close();
    // The keys are copied because forget() erases from the table during the loop.
    const auto sockets = m_clients.keys();
    for (QLocalSocket *socket : sockets) {
        forget(socket);
        socket->abort();
        socket->deleteLater();
    }
}

void InstanceServer::accept() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_clients.size() >= kMaxClients && !dropLongestIdle()) {
            socket->abort();
            socket->deleteLater();
            emit refused(QStringLiteral("too many connections"));
            continue;
        }
        // The socket buffers no more than one whole frame: the rest waits in the kernel.
        socket->setReadBufferSize(qint64(kMaxFrame) + 4);
        // A child of the socket, so it is deleted along with it.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this,
                [this, socket] { drop(socket, QStringLiteral("no whole frame within the time")); });
        // The activity is a counter, not a clock, so no two clients tie when the longest idle one
        // is sought.
        m_clients.insert(socket, Client{m_nextClientId++, deadline, ++m_activity});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            forget(socket);
            socket->deleteLater();
        });
        // A client must send its first frame within the frame time.
        deadline->start(m_frameTimeoutMs);
        // Bytes that came before readyRead was connected may raise no further signal, so they are
        // read now.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void InstanceServer::read(QLocalSocket *socket) {
    const auto found = m_clients.constFind(socket);
    if (found == m_clients.cend())
        return;
    const Client client = found.value();
    while (socket->bytesAvailable() >= 4) {
        char header[4];
        // Peeking leaves the header in place until the frame is whole: a length of 5 waits for 9
        // bytes, and the next call reads the same header again.
        if (socket->peek(header, 4) != 4)
            break;
        const quint32 length = qFromBigEndian<quint32>(header);
        if (length > kMaxFrame) {
            drop(socket, QStringLiteral("a frame of %1 bytes").arg(length));
            return;
        }
        if (socket->bytesAvailable() < qint64(length) + 4)
            break;
        socket->skip(4);
        const QByteArray payload = socket->read(length);
        // Sent before the payload is emitted, so it tells the secondary that the frame arrived,
        // not that it was handled.
        socket->write(&kAck, 1);
        socket->flush();
        // Only a whole frame stops the deadline. Single bytes of an unfinished one leave it
        // running, so a slow sender cannot stretch its time.
        client.deadline->stop();
        m_clients[socket].lastActive = ++m_activity;
        emit received(client.id, payload);
        // A receiver may have closed the server.
        if (!m_clients.contains(socket))
            return;
    }
    // A started frame must end, and the next one begin, within the frame time.
    if (!client.deadline->isActive())
        client.deadline->start(m_frameTimeoutMs);
}

// With activities 3, 7 and 5 the client at 3 goes, unless it has unread bytes: those belong to a
// frame already begun.
bool InstanceServer::dropLongestIdle() {
    QLocalSocket *longest = nullptr;
    qint64 since = 0;
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it)
        if (it.key()->bytesAvailable() == 0 && (!longest || it->lastActive < since)) {
            longest = it.key();
            since = it->lastActive;
        }
    if (!longest)
        return false;
    drop(longest, QStringLiteral("idle while another client waited"));
    return true;
}

void InstanceServer::drop(QLocalSocket *socket, const QString &reason) {
    if (!m_clients.contains(socket))
        return;
    // Forgotten before the abort, so that the disconnected handler does not run for it as well.
    // Deletion is deferred because this can run inside one of the socket's own signals.
    forget(socket);
    socket->abort();
    socket->deleteLater();
    emit refused(reason);
}

void InstanceServer::forget(QLocalSocket *socket) {
    const auto found = m_clients.find(socket);
    if (found == m_clients.end())
        return;
    // The timer's connection outlives the disconnect below, which covers only the socket's
    // signals, so it must be stopped here.
    found->deadline->stop();
    m_clients.erase(found);
    socket->disconnect(this);
}
