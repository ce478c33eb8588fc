#include "service/social/TolvarSocialService.hpp"

#include "service/ZarnithConversationBatch.hpp"

TolvarSocialService::TolvarSocialService(QObject *parent)
    : QObject(parent)
    , m_batch(new ZarnithConversationBatch(this)) {}

QObject *TolvarSocialService::getConversationBatch() const {
    return m_batch;
}

void TolvarSocialService::setContext(const QString &scope, const QString &dataFolder, ChannelTransport transport) {
    if (!m_context.set(scope, std::move(transport)))
        return;
    m_dataFolder = dataFolder;
    resetState();
}

void TolvarSocialService::resetState() {
    m_batch->reset();
    m_actionBusy = m_sending = m_inboxBusy = false;
    m_threadId.clear();
    m_threads.clear();
    m_messages.clear();
    m_unreadCounts.clear();
    m_hiddenMessages.clear();
    updateState();
}

void TolvarSocialService::request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                                  JsonCompletion callback) {
    m_context.request(this, operation, query, body, post, std::move(callback));
}

void TolvarSocialService::storeHiddenMessages(const QString &threadId, const QSet<QString> &ids) {
    m_hiddenMessages[threadId].unite(ids);
}

void TolvarSocialService::clearOpenThread() {
    m_threadId.clear();
    m_messages.clear();
}

void TolvarSocialService::unreadSnapshot(const QString &) {
    // The unread count of the inbox comes with the inbox itself.
}

void TolvarSocialService::inbox(bool) {
    // Loading the thread list comes with the inbox itself.
}

void TolvarSocialService::updateState() {
    int unread = 0;
    for (const int count : std::as_const(m_unreadCounts))
        unread += count;
    m_state = {{QStringLiteral("actionBusy"), m_actionBusy},
               {QStringLiteral("sending"), m_sending},
               {QStringLiteral("inboxBusy"), m_inboxBusy},
               {QStringLiteral("unreadCount"), unread}};
    emit changed();
}
