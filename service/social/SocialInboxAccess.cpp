#include "service/social/SocialInboxAccess.hpp"

#include "service/social/TolvarSocialService.hpp"

bool SocialInboxAccess::canStart() const {
    return !m_service.m_scope.isEmpty() && !m_service.m_actionBusy && !m_service.m_sending;
}

void SocialInboxAccess::request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                                JsonCompletion callback) {
    m_service.request(operation, query, body, post, std::move(callback));
}

QString SocialInboxAccess::threadId() const {
    return m_service.threadId();
}

QStringList SocialInboxAccess::messageIds() const {
    QStringList ids;
    for (const QJsonValue &message : std::as_const(m_service.m_messages))
        ids.append(message.toObject().value(QLatin1String("id")).toVariant().toString());
    return ids;
}

void SocialInboxAccess::inbox(bool more) {
    m_service.inbox(more);
}

void SocialInboxAccess::unreadSnapshot(const QString &before) {
    m_service.unreadSnapshot(before);
}

void SocialInboxAccess::updateState() {
    m_service.updateState();
}

void SocialInboxAccess::storeHiddenMessages(const QString &threadId, const QSet<QString> &ids) {
    m_service.storeHiddenMessages(threadId, ids);
}

void SocialInboxAccess::clearOpenThread() {
    m_service.clearOpenThread();
}

void SocialInboxAccess::beginConversationChange() {
    ++m_service.m_inboxGeneration;
    m_service.m_inboxBusy = false;
}

void SocialInboxAccess::forgetConversation(const QString &id) {
    ++m_service.m_historyGeneration;
    ++m_service.m_unreadGeneration;
    ++m_service.m_inboxGeneration;
    m_service.m_inboxBusy = false;
    QJsonArray kept;
    for (const QJsonValue &row : std::as_const(m_service.m_threads))
        if (row.toObject().value(QLatin1String("id")).toVariant().toString() != id)
            kept.append(row);
    m_service.m_threads = kept;
    m_service.m_unreadCounts.remove(id);
}

void SocialInboxAccess::conversationRead() {
    ++m_service.m_unreadGeneration;
    ++m_service.m_inboxGeneration;
    m_service.m_inboxBusy = false;
}
