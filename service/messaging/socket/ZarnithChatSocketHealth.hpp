#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QWebSocket;

// Keep-alive of the messaging socket: one ping at a time, the next one an interval after each answered
// ping, and an abort of the socket when a ping goes unanswered past the deadline.
class ZarnithChatSocketHealth : public QObject {
    Q_OBJECT
public:
    // `socket` may be null until `setSocket`.
    ZarnithChatSocketHealth(QWebSocket *socket, QObject *parent, int pingIntervalMs, int pongDeadlineMs);

    // Watches `socket` from now on; the first socket given stays.
    void setSocket(QWebSocket *socket);

    // Sends one ping now, unless the socket is not connected or a ping is outstanding.
    void ping();
    // Stops both timers and forgets the outstanding ping.
    void stop();
    [[nodiscard]] bool isPingOutstanding() const { return !m_expectedPayload.isEmpty(); }

signals:
    void pingSent();

private:
    void onPong(quint64 elapsedTime, const QByteArray &payload);
    void onDeadline();

    QWebSocket *m_socket = nullptr;
    QTimer m_pingTimer;
    QTimer m_deadlineTimer;
    QByteArray m_expectedPayload;
    int m_pongDeadline;
};
