/*
 * Runs a keep-alive cycle on one web socket with two single-shot timers: a new connection sends
 * the first ping, the matching pong arms the interval timer, and its timeout sends the next ping.
 * The expected payload doubles as the state, non-empty exactly while a ping is outstanding. A
 * missed deadline clears that state and aborts the socket if it is still connected.
 */
#include "service/messaging/socket/ZarnithChatSocketHealth.hpp"

#include <QUuid>
#include <QWebSocket>

ZarnithChatSocketHealth::ZarnithChatSocketHealth(QWebSocket *socket, QObject *parent, int pingIntervalMs,
                                                 int pongDeadlineMs)
    : QObject(parent)
    , m_pongDeadline(pongDeadlineMs) {
    m_pingTimer.setSingleShot(true);
    m_pingTimer.setInterval(pingIntervalMs);
    m_deadlineTimer.setSingleShot(true);
    m_deadlineTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pingTimer, &QTimer::timeout, this, &ZarnithChatSocketHealth::ping);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &ZarnithChatSocketHealth::onDeadline);
    setSocket(socket);
}

void ZarnithChatSocketHealth::setSocket(QWebSocket *socket) {
    if (!socket || m_socket)
        return;
    m_socket = socket;
    connect(m_socket, &QWebSocket::connected, this, [this] {
        // Clears a ping left over from before this connection; ping() returns early while a
        // payload is expected, so the new connection would otherwise go unpinged.
        stop();
        ping();
    });
    connect(m_socket, &QWebSocket::disconnected, this, &ZarnithChatSocketHealth::stop);
    connect(m_socket, &QWebSocket::pong, this, &ZarnithChatSocketHealth::onPong);
}

void ZarnithChatSocketHealth::ping() {
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState || isPingOutstanding())
        return;
    m_pingTimer.stop();
    // A fresh payload for each ping lets onPong ignore a late answer to an earlier one.
    m_expectedPayload = QUuid::createUuid().toRfc4122();
    m_deadlineTimer.start(m_pongDeadline);
    m_socket->ping(m_expectedPayload);
    emit pingSent();
}

void ZarnithChatSocketHealth::stop() {
    m_pingTimer.stop();
    m_deadlineTimer.stop();
    m_expectedPayload.clear();
}

void ZarnithChatSocketHealth::onPong(quint64, const QByteArray &payload) {
    if (!isPingOutstanding() || payload != m_expectedPayload)
        return;
    m_expectedPayload.clear();
    m_deadlineTimer.stop();
    m_pingTimer.start();
}

void ZarnithChatSocketHealth::onDeadline() {
    stop();
    // The abort ends in `disconnected`, whose handlers reconnect.
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->abort();
}
