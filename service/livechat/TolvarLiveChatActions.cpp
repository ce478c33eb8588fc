// The live chat's side of the selection bar's actions: when a batch may start, the snapshot it reads,
// and the list changes a confirmed item makes.
#include "service/ZarnithConversationBatch.hpp"
#include "service/livechat/LiveChatConversationActions.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"

void TolvarLiveChatService::conversationAction(const QVariantList &ids, const QString &action) {
    if (!canStartAction())
        return;
    // The last message ids are taken once, as the batch starts, so the runner works with what the
    // list showed then.
    m_batch->start(ids, action, LiveChatConversationActions::runner(this, m_context.scope(), lastMessageSnapshot()), 1);
}

bool TolvarLiveChatService::canStartAction() const {
    return m_ready && !m_locked && !m_actionBusy && !m_sending;
}

QHash<QString, qint64> TolvarLiveChatService::lastMessageSnapshot() const {
    QHash<QString, qint64> snapshot;
    for (const QJsonValue &row : std::as_const(m_threads)) {
        const QJsonObject conversation = row.toObject();
        snapshot.insert(conversation.value(QLatin1String("id")).toString(),
                        jsonInteger(conversation.value(QLatin1String("last_message_id"))));
    }
    return snapshot;
}

void TolvarLiveChatService::beginConversationChange(bool unread) {
    // Makes an unread snapshot under way obsolete: alertsReply() sees that the generation moved
    // and leaves m_unreadCounts alone.
    if (unread)
        ++m_snapshotGeneration;
    // inboxReply() drops an answer of an older generation before it clears the busy flag, so the
    // flag must be cleared here or the list could not load again.
    ++m_listGeneration;
    m_listBusy = false;
}

void TolvarLiveChatService::forgetConversation(const QString &id) {
    // Comes first, so that no answer already under way can put the removed row or its count back.
    beginConversationChange(true);
    QJsonArray kept;
    for (const QJsonValue &row : std::as_const(m_threads))
        if (row.toObject().value(QLatin1String("id")).toString() != id)
            kept.append(row);
    m_threads = kept;
    m_unreadCounts.remove(id);
}
