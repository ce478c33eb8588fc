#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QTimer;

// The primary instance's end of the instance socket. Secondaries send frames (a quint32 length, big-endian,
// then the payload), each answered with one acknowledging byte. A frame longer than kMaxFrame, or a client that
// neither completes a frame nor sends the next one within the frame time is dropped, so that no other process of
// the user can hold the primary's memory or event loop. With kMaxClients connected, a new client takes the place
// of the one idle the longest: idle clients never lock out the next start. A server that stopped listening (the
// descriptors ran out, the socket file was removed) listens again at the next check.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kMaxFrame = 64 * 1024;
    static constexpr int kMaxClients = 16;
    static constexpr int kFrameTimeoutMs = 5000;
    static constexpr int kListenCheckMs = 1000;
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
    // How often the server checks that it still listens; kListenCheckMs unless a test shortens it.
    void setListenCheckInterval(int ms);
    [[nodiscard]] bool isListening() const;

signals:
    void received(quint32 clientId, const QByteArray &payload);
    // A client was dropped, with the reason (for the log).
    void refused(const QString &reason);

private:
    struct Client {
        quint32 id = 0;
        QTimer *deadline = nullptr;
        // When it last completed a frame or connected, for choosing whom a new client replaces.
        qint64 lastActive = 0;
    };
    void accept();
    void read(QLocalSocket *socket);
    void drop(QLocalSocket *socket, const QString &reason);
    void forget(QLocalSocket *socket);
    // Drops the client idle the longest (no frame begun), if there is one.
    bool dropLongestIdle();
    void checkListening();

    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, Client> m_clients;
    quint32 m_nextClientId = 1;
    int m_frameTimeoutMs = kFrameTimeoutMs;
    QString m_path;
    QTimer *m_listenCheck = nullptr;
    qint64 m_activity = 0;
};
