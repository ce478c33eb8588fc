#pragma once

#include <QObject>
#include <QStringList>
#include <QTcpServer>

// A small HTTP CONNECT proxy on 127.0.0.1: tunnels every "host:443" to one local port and refuses any
// other target, so clients keep using host names without touching name resolution.
class ConnectProxy : public QObject {
    Q_OBJECT
public:
    explicit ConnectProxy(QObject *parent = nullptr);

    bool listen(quint16 targetPort);
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    // Every CONNECT target asked for, tunnelled or refused, in arrival order.
    [[nodiscard]] QStringList connects() const { return m_connects; }
    void clearConnects() { m_connects.clear(); }

signals:
    void connectRequested(QString target);

private:
    void accept(QTcpSocket *client);
    void tunnel(QTcpSocket *client, const QByteArray &early);

    QTcpServer m_server;
    quint16 m_targetPort = 0;
    QStringList m_connects;
};
