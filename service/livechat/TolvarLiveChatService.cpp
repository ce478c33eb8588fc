#include "service/livechat/TolvarLiveChatService.hpp"

#include <QJsonArray>
#include <QRegularExpression>

#include "service/ZarnithConversationBatch.hpp"

TolvarLiveChatService::TolvarLiveChatService(QObject *parent)
    : QObject(parent)
    , m_batch(new ZarnithConversationBatch(this)) {}

QObject *TolvarLiveChatService::getConversationBatch() const {
    return m_batch;
}

void TolvarLiveChatService::setContext(const QString &scope, const QUrl &portal, const QString &deviceId,
                                       const QString &dataFolder, ChannelTransport transport) {
    if (!m_context.set(scope, std::move(transport)))
        return;
    m_portal = portal;
    m_deviceId = deviceId;
    m_dataFolder = dataFolder;
    resetState();
}

void TolvarLiveChatService::resetState() {
    m_batch->reset();
    m_ready = m_accessBlocked = m_away = false;
    m_actionBusy = m_sending = m_inboxBusy = false;
    m_capabilities = {};
    m_threadId.clear();
    m_conversations.clear();
    m_unreadCounts.clear();
    updateState();
}

void TolvarLiveChatService::leave() {
    if (!m_context.isReady() || m_away)
        return;
    if (permits(QStringLiteral("presence"))) {
        m_away = true;
        request(QStringLiteral("presence"), {}, {{QStringLiteral("status"), QStringLiteral("away")}}, true,
                [](int, const QJsonObject &) {});
    }
}

void TolvarLiveChatService::openThread(const QString &id) {
    if (validUuid(id))
        m_threadId = id;
}

void TolvarLiveChatService::request(const QString &operation, const QUrlQuery &query, const QJsonObject &body,
                                    bool post, JsonCompletion callback) {
    m_context.request(this, operation, query, body, post, std::move(callback));
}

bool TolvarLiveChatService::permits(const QString &operation) const {
    return m_ready && !m_accessBlocked &&
           m_capabilities.value(QLatin1String("operations")).toArray().contains(QJsonValue(operation));
}

bool TolvarLiveChatService::validUuid(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^[a-fA-F0-9]{8}(-[a-fA-F0-9]{4}){3}-[a-fA-F0-9]{12}$"));
    return pattern.match(text).hasMatch();
}

void TolvarLiveChatService::clearThread(bool) {
    m_threadId.clear();
}

void TolvarLiveChatService::alerts(const QString &, const QString &) {
    // Unread alerts are counted once the console loads its conversations.
}

void TolvarLiveChatService::inbox(bool, bool) {
    // The conversation list is loaded by the console itself.
}

void TolvarLiveChatService::updateState() {
    int unread = 0;
    for (const int count : std::as_const(m_unreadCounts))
        unread += count;
    m_state = {{QStringLiteral("actionBusy"), m_actionBusy},
               {QStringLiteral("sending"), m_sending},
               {QStringLiteral("inboxBusy"), m_inboxBusy},
               {QStringLiteral("unreadCount"), unread}};
    emit changed();
}
