/*
 * Plays the server side of the voice stream in two steps that share the ticket table. ticket()
 * answers an HTTP request and files the new ticket with the Authorization header that asked;
 * take() accepts an upgrade only from a bearer with a ticket outstanding, and onText() uses that
 * ticket up when the client authenticates. The WebSocket server never listens on a port itself:
 * its sockets come in through take(). What clients send is kept in logs for tests to read until
 * reset() empties them.
 */
#include "support/business/BusinessFakeVoice.hpp"

#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QWebSocket>
#include <QtMath>

#include "support/TestBuildPaths.hpp"
#include "support/business/BusinessFakeServer.hpp"

namespace {
QJsonObject pcmFormat(int rate) {
    return {{QStringLiteral("encoding"), QStringLiteral("pcm_s16le")},
            {QStringLiteral("sampleRate"), rate},
            {QStringLiteral("channels"), 1}};
}

QByteArray compact(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

// The host is lowercased because take() compares it with a lowercased Host header. The server runs
// in non-secure mode since the sockets handed to it have their encryption handled already.
BusinessFakeVoice::BusinessFakeVoice(const QString &host, QObject *parent)
    : QObject(parent)
    , m_host(host.toLower())
    , m_server(QStringLiteral("fake voice"), QWebSocketServer::NonSecureMode) {
    m_script = {{{QStringLiteral("type"), QStringLiteral("ready")}}};
    connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *client = m_server.nextPendingConnection()) {
            // The pending socket belongs to the server at first; as a child of this object it
            // lives until it disconnects or the fake is destroyed.
            client->setParent(this);
            m_clients.append(client);
            connect(client, &QWebSocket::textMessageReceived, this,
                    [this, client](const QString &text) { onText(client, text); });
            // Frames that arrive before authentication are dropped, unlike text messages, which
            // onText() logs in either case.
            connect(client, &QWebSocket::binaryMessageReceived, this, [this, client](const QByteArray &frame) {
                if (m_authenticatedClients.contains(client))
                    m_frames.append(frame);
            });
            connect(client, &QWebSocket::disconnected, this, [this, client] {
                // Recorded whichever side ended the connection, so a refusal in onText() leaves an
                // entry too.
                m_closeCodes.append(int(client->closeCode()));
                m_clients.removeAll(client);
                m_authenticatedClients.remove(client);
                client->deleteLater();
            });
        }
    });
}

void BusinessFakeVoice::install(BusinessFakeServer &server) {
    server.setHandler(m_host, QString::fromLatin1(kTicketPath), [this](const BusinessFakeServer::Request &request) {
        return ticket(request.header("Authorization"));
    });
}

HttpResponse BusinessFakeVoice::ticket(const QByteArray &authorization) {
    // The recorded reply is looked up by host and path, and its fields outside "data" go out as
    // they are.
    QFile file(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/%1%2.post.json").arg(m_host, QLatin1String(kTicketPath)));
    file.open(QIODevice::ReadOnly);
    QJsonObject reply = QJsonDocument::fromJson(file.readAll()).object();
    // 32 random bytes are 43 characters of unpadded base64url.
    QByteArray bytes(32, Qt::Uninitialized);
    // Eight 32-bit words fill the 32 bytes exactly; the count must change along with the array
    // size.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 8);
    const QString issued =
        QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    QJsonObject session = reply.value(QLatin1String("data")).toObject();
    session.insert(QStringLiteral("authentication"), QStringLiteral("bearer_header_and_one_use_ticket"));
    session.insert(QStringLiteral("websocketPath"), QLatin1String(kPath));
    session.insert(QStringLiteral("ticket"), issued);
    session.insert(QStringLiteral("inputAudio"), pcmFormat(16000));
    session.insert(QStringLiteral("outputAudio"), pcmFormat(kOutputRate));
    // Merged last, so a test's field wins over the ones set above. The merge is shallow: a changed
    // "inputAudio" replaces the whole format object.
    for (auto field = m_sessionChange.begin(); field != m_sessionChange.end(); ++field)
        session.insert(field.key(), field.value());
    // The ticket is read back from the session because the change may have replaced it, and the
    // client will present the replaced one. A fixed ticket issued twice stays one entry, held by
    // the latest bearer.
    m_tickets.insert(session.value(QLatin1String("ticket")).toString(), authorization);
    reply.insert(QStringLiteral("data"), session);
    return BusinessFakeServer::json(200, reply);
}

// Returns true once the socket has been dealt with, whether upgraded or refused, so the caller
// must not touch it afterwards.
bool BusinessFakeVoice::take(QTcpSocket *socket, const HttpRequest &request) {
    QByteArray host = request.header("Host");
    // Drops the port, so that "name:443" compares as "name".
    if (const qsizetype colon = host.lastIndexOf(':'); colon > 0)
        host.truncate(colon);
    if (QString::fromUtf8(host).toLower() != m_host || request.path() != QLatin1String(kPath) ||
        request.header("Upgrade").toLower() != "websocket")
        return false;
    const QByteArray authorization = request.header("Authorization");
    // Logged before the check, so refused upgrades are counted as well.
    m_authorizations.append(authorization);
    // The ticket itself is not known yet at this point, so having some unused ticket for the same
    // header is enough. A bearer whose only ticket is spent gets a 401 here.
    const auto issuedTo = [&authorization](const QByteArray &bearer) { return bearer == authorization; };
    if (!authorization.startsWith("Bearer ") || std::none_of(m_tickets.begin(), m_tickets.end(), issuedTo)) {
        HttpResponse refusal;
        refusal.status = 401;
        refusal.close = true;
        HttpResponder::write(socket, refusal);
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        return true;
    }
    // From here on the server owns the socket and does the handshake; the client turns up later
    // through newConnection.
    m_server.handleConnection(socket);
    // The request is already buffered: the server reads it when told so.
    emit socket->readyRead();
    return true;
}

// The message is logged and signalled before any check, so tests also see the ones that get
// refused. Text that isn't a JSON object is logged as an empty object.
void BusinessFakeVoice::onText(QWebSocket *client, const QString &text) {
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    m_messages.append(message);
    emit messageReceived(message);
    if (m_authenticatedClients.contains(client))
        return;
    const QString ticket = message.value(QLatin1String("ticket")).toString();
    // Only the first message may authenticate, with an unused ticket issued to the connection's bearer.
    if (message.value(QLatin1String("type")).toString() != QLatin1String("authenticate") ||
        !m_tickets.contains(ticket) || m_tickets.value(ticket) != client->request().rawHeader("Authorization")) {
        client->sendTextMessage(QString::fromUtf8(compact({{QStringLiteral("type"), QStringLiteral("closed")},
                                                           {QStringLiteral("code"), QStringLiteral("unauthorized")}})));
        client->close(QWebSocketProtocol::CloseCodePolicyViolated);
        return;
    }
    // Spent only on success: a refused attempt with the wrong bearer leaves the ticket usable by
    // its rightful one.
    m_tickets.remove(ticket);
    m_authenticatedClients.insert(client);
    ++m_authenticated;
    // Emitted before the script goes out, so a directly connected slot that calls setScript()
    // still affects this connection.
    emit authenticated();
    for (const QJsonObject &event : std::as_const(m_script))
        client->sendTextMessage(QString::fromUtf8(compact(event)));
}

// Nothing is queued: a connection that authenticates later doesn't get the event.
void BusinessFakeVoice::send(const QJsonObject &event) {
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients))
        if (client && m_authenticatedClients.contains(client))
            client->sendTextMessage(QString::fromUtf8(compact(event)));
}

// Builds a 440 Hz sine as 16-bit little-endian mono, peaking at 16000 of 32767. For 20 ms at 24000
// Hz that is 480 samples, or 960 bytes before base64. The product of rate and duration must fit in
// an int.
QJsonObject BusinessFakeVoice::audio(int ms, int rate) {
    const int samples = rate * ms / 1000;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int index = 0; index < samples; ++index) {
        const auto sample = qint16(16000 * qSin(2 * M_PI * 440 * index / rate));
        pcm[2 * index] = char(sample & 0xff);
        pcm[2 * index + 1] = char((sample >> 8) & 0xff);
    }
    return {{QStringLiteral("type"), QStringLiteral("audio")},
            {QStringLiteral("sampleRate"), rate},
            {QStringLiteral("pcm"), QString::fromLatin1(pcm.toBase64())}};
}

// A message without a type yields an empty string, which keeps positions in step with messages().
QStringList BusinessFakeVoice::messageTypes() const {
    QStringList types;
    for (const QJsonObject &message : m_messages)
        types.append(message.value(QLatin1String("type")).toString());
    return types;
}

// The state is checked as well, because a socket that is still closing stays in the list until it
// disconnects.
int BusinessFakeVoice::openConnections() const {
    return int(std::count_if(m_clients.begin(), m_clients.end(), [](const QPointer<QWebSocket> &client) {
        return client && client->state() == QAbstractSocket::ConnectedState;
    }));
}

void BusinessFakeVoice::reset() {
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients))
        if (client)
            client->abort();
    m_sessionChange = QJsonObject();
    m_script = {{{QStringLiteral("type"), QStringLiteral("ready")}}};
    // The logs are emptied after the aborts, so a close code recorded during an abort doesn't
    // survive into the next test.
    m_tickets.clear();
    m_authorizations.clear();
    m_messages.clear();
    m_frames.clear();
    m_closeCodes.clear();
    m_authenticated = 0;
}
