/*
 * Carries out one item of a conversation batch, a deletion or a mark-as-read, and reports the
 * outcome through done. runner() checks the id and picks the path; remove() posts under a saved
 * request id, read() posts the message id from the snapshot. Both take a reply as success only
 * when its content confirms the change, and then have the service reload alerts and inbox.
 */
#include "service/livechat/LiveChatConversationActions.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include "service/ConversationCommands.hpp"
#include "service/livechat/LiveChatConversations.hpp"
#include "service/livechat/LiveChatJson.hpp"

ConversationActionRunner LiveChatConversationActions::runner(LiveChatConversations *service, const QString &scope,
                                                             QHash<QString, qint64> lastMessages) {
    return [service, scope, lastMessages = std::move(lastMessages)](const QString &id, const QString &action,
                                                                    const Completion &done) {
        if (!LiveChatConversations::validUuid(id))
            return done(false, QStringLiteral("Invalid conversation."));
        // Every action other than "read" is treated as a deletion, so a new action name needs its
        // own branch before this line.
        if (action != QLatin1String("read"))
            return remove(service, scope, id, done);
        // A conversation absent from the snapshot has no message id to read up to, so it fails
        // here; one present with 0 goes on to read().
        const auto found = lastMessages.constFind(id);
        if (found == lastMessages.cend() || !service->permits(QStringLiteral("read")))
            return done(false, QStringLiteral("Refresh the conversation list and try again."));
        read(service, id, found.value(), done);
    };
}

void LiveChatConversationActions::remove(LiveChatConversations *service, const QString &scope, const QString &id,
                                         const Completion &done) {
    if (!service->permits(QStringLiteral("conversation-visibility")))
        return done(false,
                    QStringLiteral("Conversation deletion is unavailable on this server. Refresh and try again."));
    const QString key = conversationCommandKey(scope, QStringLiteral("livechat"), id);
    const QString requestId = savedRequestId(key);
    if (requestId.isEmpty())
        return done(false, QStringLiteral("Could not save the deletion request."));
    // Called before the post, so a list reply under way, which may still contain the conversation,
    // is already stale when the deletion is answered.
    service->beginConversationChange(false);
    const QJsonObject body = conversationDeleteBody(id, requestId);
    service->request(
        QStringLiteral("conversation-visibility"), QUrlQuery(), body, true,
        [service, id, key, requestId, done](int status, const QJsonObject &reply) {
            const bool ok = conversationDeleteConfirmed(status, reply, QStringLiteral("livechat"), id, requestId);
            if (ok) {
                // The saved command goes only after confirmation; a failed or unclear reply leaves
                // it in place for the retry that the error text mentions.
                removeSavedCommands({key});
                // Compared when the reply arrives, since another conversation may have been opened
                // in the meantime.
                if (service->threadId() == id)
                    service->clearThread(true);
                service->forgetConversation(id);
                service->updateState();
                service->alerts(QString(), QString());
                service->inbox(false);
            }
            done(ok, ok ? QString() : QStringLiteral("Deletion was not confirmed. Retry checks the saved request."));
        });
}

void LiveChatConversationActions::read(LiveChatConversations *service, const QString &id, qint64 lastMessage,
                                       const Completion &done) {
    // 0 stands for no last message id, so nothing is posted and the item counts as done.
    if (lastMessage == 0)
        return done(true, QString());
    service->request(QStringLiteral("read"), QUrlQuery(),
                     {{QStringLiteral("id"), id}, {QStringLiteral("messageId"), lastMessage}}, true,
                     [service, done](int status, const QJsonObject &reply) {
                         const bool ok = livechatjson::replySucceeded(status, reply) &&
                                         livechatjson::data(reply).value(QLatin1String("read")) == QJsonValue(true);
                         if (ok) {
                             // A list or unread snapshot under way may predate the confirmed read,
                             // so both are made stale before alerts() and inbox() ask again.
                             service->beginConversationChange(true);
                             service->alerts(QString(), QString());
                             service->inbox(false);
                         }
                         done(ok, ok ? QString() : QStringLiteral("Mark as read was not confirmed."));
                     });
}
