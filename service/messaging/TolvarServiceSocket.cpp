// What the business service does when the messaging socket connects or is lost, and the account's chat settings.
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
const QString kReconnecting = QStringLiteral("Messaging disconnected. Reconnecting…");
} // namespace

void TolvarService::onSocketConnected() {
    m_toasts.applyIdentity();
    m_account.setError(QString());
    m_presence.connected();
    m_directory.startPolling();
    emit changed();
    directory(false);
    refreshPresence();
    loadMessages();
}

void TolvarService::onSocketDisconnected() {
    m_presence.disconnected();
    m_directory.stopPolling();

    // Signed out, the socket was aborted by the reset, which drops the calls without their completions.
    if (m_account.isSignedIn())
        m_chat.failCalls();

    // Every later step of an interrupted send is ignored; an SMS left without its receipt says so
    // rather than the reconnection notice.
    advanceSendGeneration();
    const bool smsUnconfirmed = dropAwaitedSms(true);
    m_send.stop();
    m_send.uploadProgress = 0;
    if (m_account.isSignedIn()) {
        if (!smsUnconfirmed)
            m_account.setError(kReconnecting);
        m_chat.scheduleReconnect();
    }
    emit changed();
}

void TolvarService::resetConversationState() {
    m_chat.forgetToken();
    m_hidden.clear();
    m_directory.clearViews();
}

QString TolvarService::chatSettingsPrefix() const {
    // A member the session lacks is left out; QJsonObject serialises its keys in ascending order.
    QJsonObject identity{{QStringLiteral("identity"), m_line.identity()}, {QStringLiteral("user"), m_chat.userId()}};
    for (const char *key : {"crm", "services"})
        if (m_crm.session().contains(QLatin1String(key)))
            identity.insert(QLatin1String(key), m_crm.session().value(QLatin1String(key)));
    const QByteArray digest =
        QCryptographicHash::hash(QJsonDocument(identity).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
    return QStringLiteral("tolvar/chat/%1/").arg(QString::fromLatin1(digest.toHex()));
}
