#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QUrl>

#include "support/HttpResponder.hpp"

class QTcpServer;

// A small HTTP/1.1 server on 127.0.0.1 answering fixed responses by request path; the path "*" answers
// every other path except those beginning with "/missing", which get 404.
class HttpTestServer : public QObject {
    Q_OBJECT
public:
    using Response = HttpResponse;

    explicit HttpTestServer(QObject *parent = nullptr);

    bool listen();
    [[nodiscard]] QUrl url(const QString &path) const;
    void setResponse(const QString &path, const Response &response);
    [[nodiscard]] int requestCount(const QString &path) const { return m_requests.value(path); }

private:
    Response answer(const HttpRequest &request);

    QTcpServer *m_server = nullptr;
    QHash<QString, Response> m_responses;
    QHash<QString, int> m_requests;
};
