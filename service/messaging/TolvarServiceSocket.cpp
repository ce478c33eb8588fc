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
#include <QUuid>
#include <QWebSocketHandshakeOptions>

namespace {
const QString kUnavailable = QStringLiteral("Messaging is unavailable. Retrying…");
const QString kReconnecting = QStringLiteral("Messaging disconnected. Reconnecting…");
const QString kNotConnected = QStringLiteral("Messaging is disconnected.");
const QString kCallFailed = QStringLiteral("Tolvar could not complete the request.");
const QString kCallTimedOut = QStringLiteral("The message request timed out. Check the conversation before retrying.");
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
    m_teamPresence.clearRecords();
    m_directoryTimer.start();
    emit changed();
    directory(false);
    refreshPresence();
    m_presenceTimer.start();
    loadMessages();
}

void TolvarService::onSocketDisconnected() {
    m_teamPresence.dropSnapshot();
    m_presenceTimer.stop();
    m_directoryTimer.stop();

    // Signed out, the socket was aborted by the reset, which drops the calls without their completions.
    if (m_signedIn) {
        const QHash<QString, PendingCall> calls = std::exchange(m_pendingCalls, {});
        for (const PendingCall &call : calls) {
            call.timer->stop();
            call.timer->deleteLater();
        }
        for (const PendingCall &call : calls)
            call.done(false, QJsonValue(QJsonValue::Null));
    }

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
    const auto found = m_pendingCalls.find(jsonIdText(frame.value(QLatin1String("id"))));
    if (found == m_pendingCalls.end()) {
        onSocketNotification(frame);
        return;
    }
    const PendingCall call = found.value();
    m_pendingCalls.erase(found);
    call.timer->stop();
    call.timer->deleteLater();
    call.done(!frame.contains(QLatin1String("error")), frame.value(QLatin1String("result")));
}

void TolvarService::rpc(const QString &method, const QJsonArray &params, RpcCompletion done, bool report) {
    if (!isConnected()) {
        if (report) {
            m_error = kNotConnected;
            emit changed();
        }
        if (done)
            done(false, QJsonValue(QJsonValue::Null));
        return;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    RpcCompletion completion = [this, report, done = std::move(done)](bool ok, const QJsonValue &result) {
        if (!ok && report && m_error.isEmpty()) {
            m_error = kCallFailed;
            emit changed();
        }
        if (done)
            done(ok, result);
    };
    m_pendingCalls.insert(id, PendingCall{std::move(completion), timer});
    connect(timer, &QTimer::timeout, this, [this, id, report] { onRpcTimeout(id, report); });
    timer->start(m_config.timing.rpcTimeout);

    const QJsonObject frame{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void TolvarService::onRpcTimeout(const QString &id, bool report) {
    const auto found = m_pendingCalls.find(id);
    if (found == m_pendingCalls.end())
        return;
    const PendingCall call = found.value();
    m_pendingCalls.erase(found);
    call.timer->deleteLater();
    if (report) {
        m_error = kCallTimedOut;
        emit changed();
    }
    call.done(false, QJsonValue(QJsonValue::Null));
}

void TolvarService::stopSocketHealth() {
    m_health.stop();
}

void TolvarService::dropPendingCalls() {
    for (const PendingCall &call : std::exchange(m_pendingCalls, {})) {
        call.timer->stop();
        call.timer->deleteLater();
    }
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
