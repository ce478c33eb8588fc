#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 answering fixed responses by request path; the path "*" answers
// every other path except those beginning with "/missing", which get 404.
class HttpTestServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Accept the request and never answer.
        bool silent = false;
        // Announce this length but send only the body, then keep the connection open.
        qint64 announcedLength = -1;
    };

    explicit HttpTestServer(QObject *parent = nullptr);

    bool listen();
    [[nodiscard]] QUrl url(const QString &path) const;
    void setResponse(const QString &path, const Response &response);
    [[nodiscard]] int requestCount(const QString &path) const { return m_requests.value(path); }

private:
    void handleReadyRead(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    QHash<QString, Response> m_responses;
    QHash<QString, int> m_requests;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
