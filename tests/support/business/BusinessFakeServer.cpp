/*
 * Takes TLS connections, logs each HTTP request and chooses its answer in a fixed order: gate,
 * exact override, exact handler, longest matching prefix handler, fixture file. A new connection
 * enters through offer(), which either hands it to the taker with its first request still unread
 * or passes it to serve(), where HttpResponder calls answer() for the requests. Overrides and
 * handlers share one key form, the host in lower case followed directly by the path, so
 * registration and lookup both go through routeKey().
 */
#include "support/business/BusinessFakeServer.hpp"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>

#include "support/TestBuildPaths.hpp"

namespace {
// Only the host is folded, as host names ignore case and paths do not: "API.example" with "/A"
// gives "api.example/A".
QString routeKey(const QString &host, const QString &path) {
    return host.toLower() + path;
}

HttpResponse typedResponse(int status, const QByteArray &body, const QByteArray &type) {
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.headers.append({QByteArrayLiteral("Content-Type"), type});
    return response;
}

// The size of the request whose start `buffer` holds, from its head and "Content-Length"; 0 while the head is not
// whole.
qint64 requestSize(const QByteArray &buffer) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return 0;
    // Splitting at the line feed leaves a carriage return on the lines; trimmed() takes it off
    // before the number is parsed.
    for (const QByteArray &line : buffer.left(headEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // With the head ending at 120 and a length of 500 the request takes 120 + 4 + 500 = 624
        // bytes. A length that is no number counts as 0.
        if (colon > 0 && line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
            return headEnd + 4 + line.mid(colon + 1).trimmed().toLongLong();
    }
    return headEnd + 4;
}

// The 404 status is also how callers of fixture() learn that no file exists.
HttpResponse notFound() {
    return typedResponse(404, R"({"success":false,"error":{"code":"not_found","message":"No such route"}})",
                         QByteArrayLiteral("application/json"));
}
} // namespace

// The first header of that name wins; a missing header and an empty one both come back empty.
QByteArray BusinessFakeServer::Request::header(const QByteArray &name) const {
    for (const auto &entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    return QByteArray();
}

BusinessFakeServer::BusinessFakeServer(const QStringList &hosts, QObject *parent)
    : QObject(parent)
    , m_hosts(hosts) {
    // One signal may stand for several waiting connections, so the queue is drained each time.
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            offer(socket);
    });
}

void BusinessFakeServer::offer(QTcpSocket *socket) {
    if (!m_taker) {
        serve(socket);
        return;
    }
    // The first request is read only once it is whole, and only by whoever serves the connection.
    auto peeking = std::make_shared<QMetaObject::Connection>();
    // Once the head is in, the request is peeked again only when it is all there: peeking a large body at each
    // arrival copied it over and over.
    auto whole = std::make_shared<qint64>(0);
    *peeking = connect(socket, &QIODevice::readyRead, this, [this, socket, peeking, whole] {
        // The size starts at 0, so the first arrival is examined, and so is each later one until
        // the head is complete.
        if (socket->bytesAvailable() < *whole)
            return;
        // Peeking copies the bytes and leaves them in the socket, so whoever serves the connection
        // reads the request from its start.
        QByteArray head = socket->peek(socket->bytesAvailable());
        HttpRequest request;
        if (!HttpResponder::takeRequest(head, request)) {
            *whole = requestSize(head);
            return;
        }
        // Peeking ends before the taker is asked; otherwise later data on the same connection
        // would be offered as another first request.
        disconnect(*peeking);
        if (m_taker(socket, request))
            return;
        serve(socket);
        // The request is already buffered and may bring no further signal, so the new reader is
        // woken by hand.
        emit socket->readyRead();
    });
    // While peeking is still connected nobody has taken the socket, so it is freed here;
    // afterwards that is left to whoever serves it.
    connect(socket, &QAbstractSocket::disconnected, socket, [socket, peeking] {
        if (*peeking)
            socket->deleteLater();
    });
}

void BusinessFakeServer::serve(QTcpSocket *socket) {
    HttpResponder::serve(socket, [this](const HttpRequest &request) { return answer(request); });
}

bool BusinessFakeServer::listen() {
    return m_dir.isValid() && m_certificates.listen(m_server, m_dir.path(), m_hosts);
}

void BusinessFakeServer::setOverride(const QString &host, const QString &path, const HttpResponse &response) {
    m_overrides.insert(routeKey(host, path), response);
}

void BusinessFakeServer::setHandler(const QString &host, const QString &path, Handler handler) {
    m_handlers.insert(routeKey(host, path), std::move(handler));
}

void BusinessFakeServer::setPrefixHandler(const QString &host, const QString &prefix, Handler handler) {
    // Prefixes are appended and not replaced: of two equal ones the first registered answers,
    // because answer() asks for a strictly longer match.
    m_prefixHandlers.append({routeKey(host, prefix), std::move(handler)});
}

QList<BusinessFakeServer::Request> BusinessFakeServer::requests(const QString &path) const {
    QList<Request> matching;
    for (const Request &request : m_requests)
        if (request.path == path)
            matching.append(request);
    return matching;
}

QString BusinessFakeServer::fixturePath(const QString &host, const QString &path, const QByteArray &method) {
    // Passing the three values in one arg() call keeps a "%1" inside the path from being replaced
    // in its turn.
    return QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/%1%2.%3.json")
        .arg(host.toLower(), path, QString::fromLatin1(method.toLower()));
}

HttpResponse BusinessFakeServer::fixture(const QString &host, const QString &path, const QByteArray &method,
                                         int status) {
    // Fixture names never climb out of the data folder.
    if (path.contains(QLatin1String("..")))
        return notFound();
    QString base = fixturePath(host, path, method);
    // The extension comes off so that the status can go before it: "x.post.json" with 409 becomes
    // "x.post.409.json".
    base.chop(int(qstrlen(".json")));
    if (status != 200)
        base += QLatin1Char('.') + QString::number(status);
    for (const auto &[extension, type] :
         {std::pair{".json", "application/json"}, std::pair{".xml", "application/xml"}}) {
        QFile file(base + QLatin1String(extension));
        if (file.open(QIODevice::ReadOnly))
            return typedResponse(status, file.readAll(), type);
    }
    return notFound();
}

HttpResponse BusinessFakeServer::answer(const HttpRequest &request) {
    Request logged;
    const QByteArray hostHeader = request.header("Host");
    // The port is cut off, since routes are registered without one: "api.example:8443" is looked
    // up as "api.example".
    const qsizetype colon = hostHeader.lastIndexOf(':');
    logged.host = QString::fromUtf8(colon > 0 ? hostHeader.left(colon) : hostHeader).toLower();
    logged.method = request.method;
    logged.path = request.path();
    logged.query = request.query();
    logged.target = request.target;
    logged.headers = request.headers;
    logged.body = request.body;
    m_requests.append(logged);
    // Logging and the signal come before the gate and the lookup, so refused requests are recorded
    // too, and a directly connected slot can still set an override for this very request.
    emit requestReceived(logged);

    if (m_gate)
        if (std::optional<HttpResponse> refused = m_gate(logged))
            return *refused;
    const QString key = routeKey(logged.host, logged.path);
    const auto found = m_overrides.constFind(key);
    if (found != m_overrides.constEnd())
        return *found;
    const auto handler = m_handlers.constFind(key);
    if (handler != m_handlers.constEnd())
        return (*handler)(logged);
    // The longest prefix wins, so a route below a broader handler can have its own.
    const Handler *longest = nullptr;
    qsizetype longestSize = -1;
    // This compares text, not path segments, so a prefix should end in "/" to keep "/a/" from also
    // covering "/ab".
    for (const auto &[prefix, prefixHandler] : std::as_const(m_prefixHandlers))
        if (key.startsWith(prefix) && prefix.size() > longestSize) {
            longest = &prefixHandler;
            longestSize = prefix.size();
        }
    if (longest)
        return (*longest)(logged);
    return fixture(logged.host, logged.path, logged.method);
}

HttpResponse BusinessFakeServer::json(int status, const QJsonObject &object) {
    HttpResponse response;
    response.status = status;
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return response;
}
