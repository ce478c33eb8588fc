#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QTimer;

// The primary instance's end of the instance socket. Secondaries send frames (a quint32 length, big-endian,
// then the payload), each answered with one acknowledging byte. A frame longer than kMaxFrame, a frame not
// completed within the frame time, or a connection beyond kMaxClients is refused and its client dropped, so
// that no other process of the user can hold the primary's memory or event loop.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kMaxFrame = 64 * 1024;
    static constexpr int kMaxClients = 16;
    static constexpr int kFrameTimeoutMs = 5000;
    static constexpr char kAck = '\x06';

    explicit InstanceServer(QObject *parent = nullptr);
    ~InstanceServer() override;

    // Listens on the socket file at `path` (for this user only), replacing one a crashed primary left.
    bool listen(const QString &path);
    [[nodiscard]] QString errorString() const;
    void close();
    [[nodiscard]] int clientCount() const { return int(m_clients.size()); }
    // How long a started frame may take; kFrameTimeoutMs unless a test shortens it.
    void setFrameTimeout(int ms) { m_frameTimeoutMs = ms; }

signals:
    void received(quint32 clientId, const QByteArray &payload);
    // A client was dropped, with the reason (for the log).
    void refused(const QString &reason);

private:
    struct Client {
        quint32 id = 0;
        QTimer *deadline = nullptr;
    };
    void accept();
    void read(QLocalSocket *socket);
    void drop(QLocalSocket *socket, const QString &reason);
    void forget(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, Client> m_clients;
    quint32 m_nextClientId = 1;
    int m_frameTimeoutMs = kFrameTimeoutMs;
};
