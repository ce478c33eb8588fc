#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QAbstractSocket;

// One HTTP/1.1 request as the test servers see it.
struct HttpRequest {
    QByteArray method;
    // The request target as sent: a path with its query, or "host:port" for CONNECT.
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of a header, matched without regard to case; empty when absent.
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
    [[nodiscard]] QString path() const;
    [[nodiscard]] QString query() const;
};

// The answer of a test server to one request.
struct HttpResponse {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Accept the request and never answer.
    bool silent = false;
    // Announce this length but send only the body, then keep the connection open.
    qint64 announcedLength = -1;
    // Send no Content-Length: the body runs until the connection closes.
    bool unknownLength = false;
    // Answer after this many milliseconds.
    int delayMs = 0;
    // Close the connection after the answer.
    bool close = false;
    // Close the connection without any answer.
    bool drop = false;
    // Answer later: called with the function that sends the final answer (once, while still connected).
    std::function<void(std::function<void(const HttpResponse &)>)> deferred{};
};

// The one HTTP/1.1 parser and writer of the test servers: serves every request of a connected socket
// with the answer of a handler.
class HttpResponder {
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    // Serves the socket until it disconnects; the socket is deleted then.
    static void serve(QAbstractSocket *socket, Handler handler);
    // Takes one complete request (head and Content-Length body) from the front of the buffer.
    static bool takeRequest(QByteArray &buffer, HttpRequest &request);
    static void write(QAbstractSocket *socket, const HttpResponse &response);
};
