/*
 * Plays a JSON-RPC messaging host for tests. take() recognises an upgrade request on a raw
 * connection, checks its subprotocol and hands the socket to a QWebSocketServer, whose
 * newConnection signal adds the client to the list. From then on each text frame reaches
 * onFrame(), which picks an answer by precedence and sends it through write(), with a receipt
 * before or after it for some sent messages. Tests script the answers beforehand, push frames of
 * their own to the open clients, and read the logged frames and handshakes afterwards.
 */
#include "support/business/BusinessFakeMessaging.hpp"

#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QWebSocket>
#include <algorithm>

#include "support/TestBuildPaths.hpp"

QJsonObject BusinessFakeMessaging::Frame::object() const {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString BusinessFakeMessaging::Frame::method() const {
    return object().value(QLatin1String("method")).toString();
}

// The host is kept in lower case because take() compares it that way. m_groups is built from
// m_host and m_history by its default initializer, so those two must stay declared before it.
BusinessFakeMessaging::BusinessFakeMessaging(const QString &host, QObject *parent)
    : QObject(parent)
    , m_host(host.toLower())
    , m_server(QStringLiteral("fake messaging"), QWebSocketServer::NonSecureMode)
    , m_history(host) {
    connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *client = m_server.nextPendingConnection()) {
            // The server creates the client as its own child; reparenting moves that ownership
            // here, until the disconnected handler deletes it.
            client->setParent(this);
            m_clients.append(client);
            connect(client, &QWebSocket::textMessageReceived, this,
                    [this, client](const QString &text) { onFrame(client, text); });
            // The client leaves the list first, so connectionCount() drops at once. It is deleted
            // later because its own signal is still being delivered.
            connect(client, &QWebSocket::disconnected, this, [this, client] {
                m_clients.removeAll(client);
                client->deleteLater();
            });
            emit clientConnected();
        }
    });
}

// Once the host and the upgrade header match, the result is true whether the request is refused,
// held or accepted, and the caller must leave the socket alone. The subprotocol is recorded before
// that choice, so refused and held requests appear among the handshakes too.
bool BusinessFakeMessaging::take(QTcpSocket *socket, const HttpRequest &request) {
    // Drops a port from the header: "chat.example:8443" is compared as "chat.example".
    QByteArray host = request.header("Host");
    if (const qsizetype colon = host.lastIndexOf(':'); colon > 0)
        host.truncate(colon);
    if (QString::fromUtf8(host).toLower() != m_host || request.header("Upgrade").toLower() != "websocket")
        return false;

    const QString subprotocol = QString::fromUtf8(request.header("Sec-WebSocket-Protocol")).trimmed();
    m_handshakes.append(subprotocol);
    emit handshakeReceived(subprotocol);
    const QString prefix = QLatin1String(kToken) + QLatin1Char('#');
    // The device id must not be empty: "demo-messaging-token#dev1" passes and
    // "demo-messaging-token#" does not. A comma would mean a list of several subprotocols, which
    // is refused.
    const bool valid = request.path() == QLatin1String(kPath) && subprotocol.startsWith(prefix) &&
                       subprotocol.size() > prefix.size() && !subprotocol.contains(QLatin1Char(','));
    if (m_refuse || !valid) {
        ++m_refused;
        HttpResponse refusal;
        refusal.status = 403;
        refusal.close = true;
        HttpResponder::write(socket, refusal);
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        return true;
    }
    if (m_hold) {
        // Kept unanswered until the connection closes.
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        return true;
    }
    // The server agrees only to subprotocols on its supported list. Each device id makes a new
    // one, so it is added on first sight, before the handshake is handled.
    if (!m_subprotocols.contains(subprotocol)) {
        m_subprotocols.append(subprotocol);
        m_server.setSupportedSubprotocols(m_subprotocols);
    }
    // Kept for freeze(), which needs the raw socket below the WebSocket. The QPointer turns null
    // when the socket is deleted.
    m_transports.append(socket);
    m_server.handleConnection(socket);
    // The request is already buffered: the server reads it when told so.
    emit socket->readyRead();
    return true;
}

void BusinessFakeMessaging::setResult(const QString &method, const QJsonValue &result) {
    setMethod(method, [result](const QJsonArray &) { return QJsonObject{{QStringLiteral("result"), result}}; });
}

// Cuts the raw sockets off from whoever reads them, so incoming bytes are no longer handled while
// the connections stay open. Nothing here connects them again; a client needs a new connection to
// be heard.
void BusinessFakeMessaging::freeze() {
    for (const QPointer<QTcpSocket> &transport : std::as_const(m_transports))
        if (transport)
            QObject::disconnect(transport, &QIODevice::readyRead, nullptr, nullptr);
}

void BusinessFakeMessaging::drop() {
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients))
        if (client)
            client->abort();
}

void BusinessFakeMessaging::notify(const QString &method, const QJsonArray &params) {
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients))
        if (client)
            write(client, {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                           {QStringLiteral("method"), method},
                           {QStringLiteral("params"), params}});
}

// Unlike notify(), this carries an id and so invites a reply. That reply has no "method", so
// onFrame() logs it and goes no further.
void BusinessFakeMessaging::request(const QString &id, const QString &method, const QJsonArray &params) {
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients))
        if (client)
            write(client, {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                           {QStringLiteral("id"), id},
                           {QStringLiteral("method"), method},
                           {QStringLiteral("params"), params}});
}

void BusinessFakeMessaging::send(const QString &text) {
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients))
        if (client) {
            m_frames.append({false, text});
            client->sendTextMessage(text);
        }
}

// Raises the outgoing frame size for one send and then restores it. The size counts UTF-8 bytes,
// not characters: with a limit of 1000 and a text of 2500 bytes the limit is 2500 for this send,
// while a shorter text leaves it at 1000.
void BusinessFakeMessaging::sendOneFrame(const QString &text) {
    const quint64 size = quint64(text.toUtf8().size());
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients))
        if (client) {
            const quint64 frameSize = client->outgoingFrameSize();
            client->setOutgoingFrameSize(std::max(size, frameSize));
            client->sendTextMessage(text);
            client->setOutgoingFrameSize(frameSize);
        }
}

// Restores the scripted behaviour to its defaults and empties the logs. Open clients and the
// accepted subprotocols stay, so a connected client can go on calling.
void BusinessFakeMessaging::reset() {
    m_methods.clear();
    m_withheld.clear();
    m_frames.clear();
    m_handshakes.clear();
    m_refused = 0;
    m_hold = false;
    m_refuse = false;
    m_smsReceipt = SmsReceipt::AfterReply;
    m_smsReceiptStatus = 2;
    m_teamReceipts = true;
    m_history.reset();
    m_groups.reset();
}

// Skips the fake's own frames and replies without a method. Withheld calls are included, since
// onFrame() logs a frame before it decides on an answer.
QStringList BusinessFakeMessaging::calls() const {
    QStringList methods;
    for (const Frame &frame : m_frames)
        if (frame.incoming && !frame.method().isEmpty())
            methods.append(frame.method());
    return methods;
}

void BusinessFakeMessaging::onFrame(QWebSocket *client, const QString &text) {
    m_frames.append({true, text});
    emit frameReceived(text);
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString method = frame.value(QLatin1String("method")).toString();
    // Replies to the fake's own requests are only logged.
    if (method.isEmpty() || !frame.contains(QLatin1String("id")) || m_withheld.contains(method))
        return;
    const QJsonArray params = frame.value(QLatin1String("params")).toArray();

    std::optional<QJsonObject> members;
    // Receipts belong to the built-in answers only: a method set by the test for either send turns
    // its receipt off.
    const bool smsSend = method == QLatin1String("sendSmsMessage") && !m_methods.contains(method);
    const bool teamSend = method == QLatin1String("sendChatMessageVerified") && !m_methods.contains(method);
    // The first source that answers wins: the test's table, the groups, the histories, a fixture
    // file, and last the "Method not found" error. Only a table method can leave members empty,
    // which withholds the reply.
    if (const auto answer = m_methods.constFind(method); answer != m_methods.constEnd()) {
        members = (*answer)(params);
    } else if (std::optional<QJsonObject> answer = m_groups.answer(method, params)) {
        members = std::move(answer);
    } else if (std::optional<QJsonObject> answer = m_history.answer(method, params)) {
        members = std::move(answer);
    } else {
        // The method name becomes part of the path, so a name with a slash or ".." is never opened
        // and gets the error. A fixture that is neither an array nor an object yields an empty
        // object as its result.
        QFile fixture(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/%1/rpc/%2.json").arg(m_host, method));
        if (!method.contains(QLatin1Char('/')) && !method.contains(QLatin1String("..")) &&
            fixture.open(QIODevice::ReadOnly)) {
            const QJsonDocument document = QJsonDocument::fromJson(fixture.readAll());
            members = QJsonObject{{QStringLiteral("result"),
                                   document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object())}};
        } else {
            members = QJsonObject{{QStringLiteral("error"),
                                   QJsonObject{{QStringLiteral("code"), -32601},
                                               {QStringLiteral("message"), QStringLiteral("Method not found")}}}};
        }
    }
    if (!members)
        return;
    // The id goes back just as it came, number or string, so the client can match the reply to its
    // call.
    QJsonObject reply{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), frame.value("id")}};
    for (auto member = members->begin(); member != members->end(); ++member)
        reply.insert(member.key(), member.value());
    // An error reply means that no message was stored, so no receipt follows it.
    const bool stored = smsSend && members->contains(QLatin1String("result"));
    if (stored && m_smsReceipt == SmsReceipt::BeforeReply)
        pushSmsReceipt(client, params);
    write(client, reply);
    if (stored && m_smsReceipt == SmsReceipt::AfterReply)
        pushSmsReceipt(client, params);
    if (teamSend && m_teamReceipts && members->contains(QLatin1String("result")))
        pushTeamReceipt(client, params);
}

void BusinessFakeMessaging::pushSmsReceipt(QWebSocket *client, const QJsonArray &params) {
    const QJsonObject row =
        m_history.setSmsStatus(params.at(0).toString(), params.at(4).toString(), m_smsReceiptStatus);
    write(client, {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                   {QStringLiteral("method"), QStringLiteral("updateSmsMessage")},
                   {QStringLiteral("params"), QJsonArray{row}}});
}

void BusinessFakeMessaging::pushTeamReceipt(QWebSocket *client, const QJsonArray &params) {
    // The room may arrive as a string or a number. toString() on a JSON number gives an empty
    // string, so a number such as 17 goes through a variant to become "17".
    const QString room = params.at(0).isString() ? params.at(0).toString() : params.at(0).toVariant().toString();
    const QJsonObject row = m_history.setTeamStatus(room, params.at(3).toString(), 2);
    // An empty row means there is no message to report, so nothing is pushed.
    if (row.isEmpty())
        return;
    write(client, {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                   {QStringLiteral("method"), QStringLiteral("updateChatMessage")},
                   {QStringLiteral("params"), QJsonArray{row}}});
}

// Logs the very text that is sent, so the frame log and the client see the same compact JSON.
void BusinessFakeMessaging::write(QWebSocket *client, const QJsonObject &frame) {
    const QString text = QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
    m_frames.append({false, text});
    client->sendTextMessage(text);
}
