// The messaging socket: its bootstrap through the CRM, the reconnection after a loss, and the JSON-RPC
// calls carried on it.
#include "service/JsonIdText.hpp"
#include "service/TolvarService.hpp"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QSettings>
#include <QWebSocketHandshakeOptions>

namespace {
const QString kUnavailable = QStringLiteral("Messaging is unavailable. Retrying…");
const QString kReconnecting = QStringLiteral("Messaging disconnected. Reconnecting…");
// A larger message from the server closes the socket (it reconnects) before it is held in memory.
constexpr quint64 kMaxIncomingMessage = 8 * 1024 * 1024;
} // namespace

QString TolvarService::jsonIdText(const QJsonValue &value) {
    return ::jsonIdText(value);
}

void TolvarService::bootstrap() {
    if (!m_signedIn || isConnected())
        return;
    api(
        QStringLiteral("mobile/chat/bootstrap"),
        [this](bool ok, const QJsonValue &data) { openSocket(ok, data.toObject()); }, true);
}

void TolvarService::openSocket(bool ok, const QJsonObject &answer) {
    const QUrl address(answer.value(QLatin1String("websocket_url")).toString(), QUrl::StrictMode);
    const QString token = answer.value(QLatin1String("token")).toString();
    if (!ok || !isTolvarHost(address, QStringLiteral("wss")) || token.isEmpty()) {
        m_error = kUnavailable;
        m_busy = false;
        emit changed();
        if (m_signedIn)
            m_reconnectTimer.start(m_config.timing.bootstrapRetry);
        return;
    }
    m_currentUserId = jsonIdText(answer.value(QLatin1String("user_id")));
    m_messagingToken = token;
    reloadHiddenConversations();

    if (m_config.proxy.type() != QNetworkProxy::DefaultProxy)
        m_socket.setProxy(m_config.proxy);
    if (m_config.hasExtraAuthorities())
        m_socket.setSslConfiguration(m_config.sslConfiguration());
    // The server takes the token only as the one subprotocol; it never reaches the log.
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({token + QLatin1Char('#') + m_deviceId});
    qDebug().noquote() << logFormat().arg(
        QStringLiteral("Messaging socket opens to %1%2").arg(address.host(), address.path()));
    m_socket.setMaxAllowedIncomingMessageSize(kMaxIncomingMessage);
    m_socket.setMaxAllowedIncomingFrameSize(kMaxIncomingMessage);
    m_socket.open(QNetworkRequest(address), options);
}

void TolvarService::onSocketConnected() {
    applyToastIdentity();
    m_reconnectDelay = m_config.timing.reconnectDelay;
    m_error.clear();
    m_presence.connected();
    m_directoryTimer.start();
    emit changed();
    directory(false);
    refreshPresence();
    loadMessages();
}

void TolvarService::onSocketDisconnected() {
    m_presence.disconnected();
    m_directoryTimer.stop();

    // Signed out, the socket was aborted by the reset, which drops the calls without their completions.
    if (m_signedIn)
        m_rpc.failAll();

    // Every later step of an interrupted send is ignored; an SMS left without its receipt says so
    // rather than the reconnection notice.
    advanceSendGeneration();
    const bool smsUnconfirmed = dropAwaitedSms(true);
    m_sending = false;
    m_uploadStatus.clear();
    m_uploadProgress = 0;
    if (m_signedIn) {
        if (!smsUnconfirmed)
            m_error = kReconnecting;
        m_reconnectTimer.start(m_reconnectDelay);
        m_reconnectDelay = std::min(m_reconnectDelay * 2, m_config.timing.reconnectDelayMax);
    }
    emit changed();
}

void TolvarService::onSocketError() {
    if (m_signedIn && !m_reconnectTimer.isActive())
        m_reconnectTimer.start(m_reconnectDelay);
}

void TolvarService::onSocketText(const QString &text) {
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    if (!m_rpc.answer(frame))
        onSocketNotification(frame);
}

void TolvarService::rpc(const QString &method, const QJsonArray &params, RpcCompletion done, bool report) {
    m_rpc.call(method, params, std::move(done), report);
}

void TolvarService::stopSocketHealth() {
    m_health.stop();
}

void TolvarService::dropPendingCalls() {
    m_rpc.dropAll();
    // Rooms and SMS-party answers still under way are dropped too.
    ++m_directoryGeneration;
}

void TolvarService::resetConversationState() {
    m_messagingToken.clear();
    m_hiddenConversations.clear();
    // A visibility walk under way must not fill the set of the next sign-in.
    ++m_visibilityGeneration;
    clearDirectoryViews();
}

QString TolvarService::chatSettingsPrefix() const {
    // A member the session lacks is left out; QJsonObject serialises its keys in ascending order.
    QJsonObject identity{{QStringLiteral("identity"), m_lineIdentity}, {QStringLiteral("user"), m_currentUserId}};
    for (const char *key : {"crm", "services"})
        if (m_session.contains(QLatin1String(key)))
            identity.insert(QLatin1String(key), m_session.value(QLatin1String(key)));
    const QByteArray digest =
        QCryptographicHash::hash(QJsonDocument(identity).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
    return QStringLiteral("tolvar/chat/%1/").arg(QString::fromLatin1(digest.toHex()));
}

void TolvarService::reloadHiddenConversations() {
    const QStringList hidden =
        QSettings().value(chatSettingsPrefix() + QStringLiteral("hiddenConversations")).toStringList();
    m_hiddenConversations = QSet<QString>(hidden.begin(), hidden.end());
}
