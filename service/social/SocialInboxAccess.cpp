/*
 * Passes the conversation actions' calls on to the social service and to its channel, thread, list
 * and unread parts. It holds a plain reference, so it is made on the spot from a service known to
 * exist and must not be kept beyond it.
 */
#include "service/social/SocialInboxAccess.hpp"

#include "service/social/TolvarSocialService.hpp"

bool SocialInboxAccess::canStart() const {
    return m_service.m_channel.isSignedIn() && m_service.m_thread.isIdle();
}

void SocialInboxAccess::request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                                JsonCompletion callback) {
    m_service.request(operation, query, body, post, std::move(callback));
}

QString SocialInboxAccess::threadId() const {
    return m_service.threadId();
}

QStringList SocialInboxAccess::messageIds() const {
    return m_service.m_thread.messageIds();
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
    m_service.m_thread.close();
}

void SocialInboxAccess::beginConversationChange() {
    m_service.m_inbox.invalidate();
}

void SocialInboxAccess::forgetConversation(const QString &id) {
    // Replies requested before the deletion may still name the conversation. Without the
    // invalidation they could bring back what remove() and forget() take out.
    m_service.m_thread.hidden().overtake();
    m_service.m_unread.invalidate();
    m_service.m_inbox.invalidate();
    m_service.m_inbox.remove(id);
    m_service.m_unread.forget(id);
}

void SocialInboxAccess::conversationRead() {
    // Nothing is removed here: the conversation stays listed, and the caller requests the new
    // counts and list next.
    m_service.m_unread.invalidate();
    m_service.m_inbox.invalidate();
}
