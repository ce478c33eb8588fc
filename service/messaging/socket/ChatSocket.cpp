/*
 * Runs the messaging web socket and the HTTP requests that share its token. `bootstrap` asks the
 * CRM for an address and a token, `open` checks them and connects, and incoming text goes to
 * `m_rpc` first and out as a notification when it answers no call. Errors and refused bootstraps
 * start one timer that leads back to `bootstrap`. `chatHttp` uses the stored token and fetches
 * another when it is empty or was rejected, provided it belongs to the user `open` recorded.
 */
#include "service/messaging/socket/ChatSocket.hpp"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QWebSocketHandshakeOptions>

#include "service/JsonIdText.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "service/account/CrmSession.hpp"

namespace {
// A larger message from the server closes the socket (it reconnects) before it is held in memory.
constexpr quint64 kMaxIncomingMessage = 8 * 1024 * 1024;
// Limits a single request, so a call repeated after a 401 can take longer in total.
constexpr int kChatApiTimeoutMs = 20000;
} // namespace

ChatSocket::ChatSocket(const TolvarServiceConfig &config, BusinessHttp &http, CrmSession &crm, Access access,
                       QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_http(http)
    , m_crm(crm)
    , m_access(std::move(access))
    , m_health(nullptr, nullptr, config.timing.pingInterval, config.timing.pongDeadline)
    , m_rpc(nullptr, config.timing.rpcTimeout, this)
    , m_reconnectDelay(config.timing.reconnectDelay) {
    // The health check and the RPC table start without a socket; `webSocket` gives them one on
    // first use.
    m_reconnectTimer.setInterval(m_reconnectDelay);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &ChatSocket::bootstrap);
    connect(&m_rpc, &ChatRpc::failed, this, &ChatSocket::failed);
}

ChatSocket::~ChatSocket() {
    if (m_socket) {
        // Signals are cut first, so that aborting does not call back into an object being
        // destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QWebSocket &ChatSocket::webSocket() {
    if (m_socket)
        return *m_socket;
    // Made on the first opening: a web socket starts the TLS library as it is made, which a client that is not
    // signed in never needs.
    m_socket = std::make_unique<QWebSocket>(QString(), QWebSocketProtocol::Version13);
    QWebSocket *socket = m_socket.get();
    m_health.setSocket(socket);
    m_rpc.setSocket(socket);
    connect(socket, &QWebSocket::connected, this, [this] {
        // A successful connection resets the delay that `scheduleReconnect` has been doubling.
        m_reconnectDelay = m_config.timing.reconnectDelay;
        emit connected();
    });
    connect(socket, &QWebSocket::disconnected, this, &ChatSocket::disconnected);
    connect(socket, &QWebSocket::textMessageReceived, this, &ChatSocket::onText);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &ChatSocket::onError);
    return *socket;
}

bool ChatSocket::isConnected() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void ChatSocket::bootstrap() {
    if (!m_access.signedIn() || isConnected())
        return;
    m_crm.api(
        QStringLiteral("mobile/chat/bootstrap"), [this](bool ok, const QJsonValue &data) { open(ok, data.toObject()); },
        true);
}

void ChatSocket::open(bool ok, const QJsonObject &answer) {
    const QUrl address(answer.value(QLatin1String("websocket_url")).toString(), QUrl::StrictMode);
    const QString token = answer.value(QLatin1String("token")).toString();
    if (!ok || !m_http.isTolvarHost(address, QStringLiteral("wss")) || token.isEmpty()) {
        emit unavailable();
        // A refused bootstrap is retried at its own fixed interval, not the growing reconnect
        // delay. The sign-in is asked after the signal, as a listener may have ended it.
        if (m_access.signedIn())
            m_reconnectTimer.start(m_config.timing.bootstrapRetry);
        return;
    }
    // Stored before `opening` is raised, so a listener can already use `settingsPrefix` and
    // `chatHttp` for the new user.
    m_userId = jsonIdText(answer.value(QLatin1String("user_id")));
    m_token = token;
    emit opening();

    QWebSocket &socket = webSocket();
    if (m_config.proxy.type() != QNetworkProxy::DefaultProxy)
        socket.setProxy(m_config.proxy);
    if (const auto tls = m_config.connectionTls())
        socket.setSslConfiguration(*tls);
    // The server takes the token only as the one subprotocol; it never reaches the log.
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({token + QLatin1Char('#') + m_access.deviceId()});
    qDebug().noquote() << logFormat().arg(
        QStringLiteral("Messaging socket opens to %1%2").arg(address.host(), address.path()));
    // Both limits are set because one message may arrive split over several frames.
    socket.setMaxAllowedIncomingMessageSize(kMaxIncomingMessage);
    socket.setMaxAllowedIncomingFrameSize(kMaxIncomingMessage);
    socket.open(QNetworkRequest(address), options);
}

void ChatSocket::onError() {
    // A timer already running is left alone, so repeated errors do not keep pushing the next
    // attempt back.
    if (m_access.signedIn() && !m_reconnectTimer.isActive())
        m_reconnectTimer.start(m_reconnectDelay);
}

void ChatSocket::onText(const QString &text) {
    // Text that is not a JSON object becomes an empty frame instead of stopping here.
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    if (!m_rpc.answer(frame))
        emit notification(frame);
}

void ChatSocket::send(const QJsonObject &frame) {
    if (!m_socket)
        return;
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void ChatSocket::scheduleReconnect() {
    m_reconnectTimer.start(m_reconnectDelay);
    // The delay is doubled after use. With a first delay of 1 s and a maximum of 5 s, successive
    // waits are 1, 2, 4, 5 and 5 s.
    m_reconnectDelay = std::min(m_reconnectDelay * 2, m_config.timing.reconnectDelayMax);
}

void ChatSocket::stop() {
    // The token and user id are kept, so `chatHttp` can still be used after a stop.
    m_reconnectTimer.stop();
    m_health.stop();
    if (m_socket)
        m_socket->abort();
}

QString ChatSocket::settingsPrefix(const QString &lineIdentity) const {
    // A member the session lacks is left out; QJsonObject serialises its keys in ascending order.
    QJsonObject identity{{QStringLiteral("identity"), lineIdentity}, {QStringLiteral("user"), m_userId}};
    // These session members are part of the hashed identity, so a change in one of them, in the
    // user or in the line leads to a different prefix.
    for (const char *key : {"crm", "services"})
        if (m_crm.session().contains(QLatin1String(key)))
            identity.insert(QLatin1String(key), m_crm.session().value(QLatin1String(key)));
    const QByteArray digest =
        QCryptographicHash::hash(QJsonDocument(identity).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
    return QStringLiteral("tolvar/chat/%1/").arg(QString::fromLatin1(digest.toHex()));
}

QUrl ChatSocket::apiUrl(const QString &path) const {
    QString base = m_crm.section(QStringLiteral("services")).value(QLatin1String("sms_chat_api")).toString();
    // Adds the slash only where it is absent: a base ending in `v1` and the path `messages` give
    // `v1/messages`. The path should not start with a slash, or there would be two.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QUrl(base + path, QUrl::TolerantMode);
}

void ChatSocket::chatHttp(const QString &path, const QJsonObject &body, const QByteArray &method,
                          BusinessHttp::Completion done, bool retry) {
    // Without a token, one is fetched and the same request starts over with its `retry` unchanged.
    // Before `open` has recorded a user there is nothing to compare with, so the request ends with
    // status 0.
    if (m_token.isEmpty()) {
        m_crm.api(
            QStringLiteral("mobile/chat/bootstrap"),
            [this, path, body, method, retry, done = std::move(done)](bool ok, const QJsonValue &data) mutable {
                const QJsonObject answer = data.toObject();
                const QString token = answer.value(QLatin1String("token")).toString();
                // A token issued for another chat user must never act for this one.
                if (!ok || token.isEmpty() || m_userId.isEmpty() ||
                    jsonIdText(answer.value(QLatin1String("user_id"))) != m_userId) {
                    if (done)
                        done(0, QByteArray());
                    return;
                }
                m_token = token;
                chatHttp(path, body, method, std::move(done), retry);
            },
            true);
        return;
    }
    m_http.request(
        apiUrl(path), body, method != "GET", m_token,
        [this, path, body, method, retry, done = std::move(done)](int status, const QByteArray &answer) mutable {
            if (status == 401 && retry) {
                // Clearing the token sends the repeated call through the bootstrap above. It goes
                // with `retry` false, so a second 401 reaches the completion instead of looping.
                m_token.clear();
                chatHttp(path, body, method, std::move(done), false);
                return;
            }
            if (done)
                done(status, answer);
        },
        method, kChatApiTimeoutMs);
}
