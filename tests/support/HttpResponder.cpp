/*
 * Reads HTTP requests from a socket and lets a handler decide how each is answered: at once, after
 * a delay, through a later callback, by dropping the connection or not at all. serve() wires this
 * to the socket's signals, takeRequest() cuts complete requests out of the connection's buffer and
 * write() sends a response. A delayed or deferred answer does not hold up the next request, so
 * answers on one connection may leave out of order.
 */
#include "support/HttpResponder.hpp"

#include <QAbstractSocket>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}
} // namespace

QByteArray HttpRequest::header(const QByteArray &name) const {
    // The first of several headers with the same name wins; a missing one and an empty one both
    // give an empty value.
    for (const auto &entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    return QByteArray();
}

QString HttpRequest::path() const {
    // The target is cut before decoding, so an encoded question mark stays in the path:
    // "/a%3Fb?c=1" gives "/a?b".
    const qsizetype mark = target.indexOf('?');
    return QUrl::fromPercentEncoding(mark < 0 ? target : target.left(mark));
}

QString HttpRequest::query() const {
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QString() : QString::fromUtf8(target.mid(mark + 1));
}

// Until a whole request has arrived, this returns false and changes neither argument, so it can be
// called again when more bytes come.
bool HttpResponder::takeRequest(QByteArray &buffer, HttpRequest &request) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    HttpRequest parsed;
    parsed.method = requestLine.value(0);
    parsed.target = requestLine.value(1);
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const qsizetype colon = lines.at(index).indexOf(':');
        if (colon > 0)
            parsed.headers.append({lines.at(index).left(colon).trimmed(), lines.at(index).mid(colon + 1).trimmed()});
    }
    // Without the header this is 0 and the request has no body.
    const qsizetype length = parsed.header("Content-Length").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return false;
    parsed.body = buffer.mid(headEnd + 4, length);
    // With a head of 50 bytes and a body of 10, 64 bytes go, the blank line's 4 included, and the
    // next request starts at index 0.
    buffer.remove(0, headEnd + 4 + length);
    request = parsed;
    return true;
}

void HttpResponder::write(QAbstractSocket *socket, const HttpResponse &response) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    // A set announcedLength replaces the real size, so the header may differ from the body that is
    // sent.
    const qint64 length = response.announcedLength >= 0 ? response.announcedLength : response.body.size();
    if (!response.unknownLength)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto &header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (response.close)
        head += "Connection: close\r\n";
    socket->write(head + "\r\n" + response.body);
    socket->flush();
    // disconnectFromHost() lets pending bytes go out before it closes.
    if (response.close)
        socket->disconnectFromHost();
}

void HttpResponder::serve(QAbstractSocket *socket, Handler handler) {
    // Shared with the readyRead handler, so a partial request survives from one signal to the
    // next.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QAbstractSocket::readyRead, socket, [socket, buffer, handler] {
        *buffer += socket->readAll();
        HttpRequest request;
        // One signal may bring several requests, or the end of one and the start of another.
        while (takeRequest(*buffer, request)) {
            const HttpResponse response = handler(request);
            if (response.silent)
                continue;
            if (response.deferred) {
                // The callback may run after the socket has been deleted, when the guard is null,
                // or after it has disconnected but before deleteLater() takes effect, hence both
                // tests.
                QPointer<QAbstractSocket> guard(socket);
                response.deferred([guard](const HttpResponse &later) {
                    if (!guard || guard->state() != QAbstractSocket::ConnectedState)
                        return;
                    if (later.drop)
                        guard->disconnectFromHost();
                    else
                        write(guard, later);
                });
                continue;
            }
            // Returning here leaves requests still in the buffer unanswered.
            if (response.drop) {
                socket->disconnectFromHost();
                return;
            }
            if (response.delayMs <= 0) {
                write(socket, response);
                continue;
            }
            QPointer<QAbstractSocket> guard(socket);
            QTimer::singleShot(response.delayMs, socket, [guard, response] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState)
                    write(guard, response);
            });
        }
    });
}
