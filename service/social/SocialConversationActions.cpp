/*
 * Carries out one conversation action of a batch on the social service and reports the outcome
 * through the completion. A deletion is one post under a saved request id; a read mark takes two
 * requests, the first to learn the read position and the second to confirm it. Local lists change
 * only after the server's reply has been checked field by field, and then a new unread snapshot
 * and list are requested.
 */
#include "service/social/SocialConversationActions.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>
#include <cmath>

#include "service/ConversationCommands.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/social/SocialInboxAccess.hpp"
#include "service/social/TolvarSocialService.hpp"

namespace {
// A JSON number holding a whole value of at least zero.
bool isReadPosition(const QJsonValue &value) {
    // The default of -1 turns anything that isn't a number into a refusal: the string "5" gives
    // -1, and 3.5 fails because its floor is 3. Zero passes and is handled by read().
    const double number = value.toDouble(-1);
    return value.isDouble() && std::isfinite(number) && number >= 0 && number == std::floor(number);
}
} // namespace

ConversationActionRunner SocialConversationActions::runner(TolvarSocialService *service,
                                                           ZarnithConversationBatch *batch) {
    const QPointer<TolvarSocialService> guard(service);
    const QPointer<ZarnithConversationBatch> batchGuard(batch);
    return [guard, batchGuard](const QString &id, const QString &action, const Completion &done) {
        // With the service or batch gone the action still completes, as failed and without an
        // error text.
        if (!guard || !batchGuard)
            return done(false, QString());
        // Every action other than "read" ends in a deletion, so a new action needs its own branch
        // before the else.
        if (action == QLatin1String("read"))
            read(guard, batchGuard, id, done);
        else
            remove(guard, id, done);
    };
}

void SocialConversationActions::remove(TolvarSocialService *service, const QString &id, const Completion &done) {
    const QString key = conversationCommandKey(service->scope(), QStringLiteral("social"), id);
    // The request id has to exist before anything is sent, because both the body and the check of
    // the reply use it. An empty one ends the action with no request made.
    const QString requestId = savedRequestId(key);
    if (requestId.isEmpty())
        return done(false, QStringLiteral("Could not save the deletion request."));
    SocialInboxAccess(*service).beginConversationChange();
    const QPointer<TolvarSocialService> guard(service);
    const QJsonObject body = conversationDeleteBody(id, requestId);
    service->request(
        QStringLiteral("inbox-conversation-visibility"), QUrlQuery(), body, true,
        [guard, id, key, requestId, done](int status, const QJsonObject &reply) {
            // The guard is tested first: if the service is gone, the deletion counts as
            // unconfirmed and done still runs.
            const bool ok =
                guard && conversationDeleteConfirmed(status, reply, QStringLiteral("social"), id, requestId);
            if (ok) {
                // Skipped when the reply doesn't confirm the deletion, so this code leaves the
                // saved command in place for the retry that the error text speaks of.
                removeSavedCommands({key});
                SocialInboxAccess access(*guard);
                // The message ids come from the open thread, so they are read and stored as hidden
                // before the thread is closed. Deleting a conversation that isn't open leaves the
                // open one alone.
                if (access.threadId() == id) {
                    const QStringList messages = access.messageIds();
                    access.storeHiddenMessages(id, QSet<QString>(messages.begin(), messages.end()));
                    access.clearOpenThread();
                }
                // This invalidates the list and unread requests, so it must come before
                // unreadSnapshot() and inbox(); after them it would make their new replies stale.
                access.forgetConversation(id);
                access.updateState();
                access.unreadSnapshot(QString());
                access.inbox(false);
            }
            done(ok, ok ? QString() : QStringLiteral("Deletion was not confirmed. Retry checks the saved request."));
        });
}

void SocialConversationActions::read(TolvarSocialService *service, ZarnithConversationBatch *batch, const QString &id,
                                     const Completion &done) {
    // The batch's epoch at the time of asking; the reply is compared with it to tell whether it
    // still belongs to the same run.
    const quint64 generation = batch->epoch();
    const QPointer<TolvarSocialService> guard(service);
    const QPointer<ZarnithConversationBatch> batchGuard(batch);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id);
    service->request(QStringLiteral("inbox-detail"), query, QJsonObject(), false,
                     [guard, batchGuard, generation, id, done](int status, const QJsonObject &reply) {
                         // A batch that has ended or moved to another epoch gets no completion at
                         // all, since done would otherwise report an old result into a newer run.
                         if (!guard || !batchGuard || !batchGuard->isBusy() || batchGuard->epoch() != generation)
                             return;
                         const QJsonObject data = TolvarSocialService::replyData(reply);
                         const QJsonValue readThrough = data.value(QLatin1String("readThrough"));
                         if (!TolvarSocialService::replySucceeded(status, reply) ||
                             data.value(QLatin1String("id")) != QJsonValue(id) || !isReadPosition(readThrough))
                             return done(false, QStringLiteral("Could not load the conversation’s read position."));
                         // Position 0 leaves nothing to mark, so the action succeeds without a
                         // post.
                         if (readThrough.toDouble() == 0)
                             return done(true, QString());
                         markRead(guard, id, readThrough, done);
                     });
}

void SocialConversationActions::markRead(TolvarSocialService *service, const QString &id, const QJsonValue &readThrough,
                                         const Completion &done) {
    const QPointer<TolvarSocialService> guard(service);
    // The request id is new for each call and isn't saved, unlike that of a deletion. The position
    // is passed on as the JSON value the server gave.
    const QJsonObject body{{QStringLiteral("id"), id},
                           {QStringLiteral("requestId"), TolvarSocialService::newRequestId()},
                           {QStringLiteral("readThrough"), readThrough}};
    service->request(QStringLiteral("inbox-read"), QUrlQuery(), body, true,
                     [guard, id, readThrough, done](int status, const QJsonObject &reply) {
                         const QJsonObject data = TolvarSocialService::replyData(reply);
                         const QJsonValue confirmed = data.value(QLatin1String("readThrough"));
                         // The server may confirm a later position than asked, but not an earlier
                         // one: for 12, a reply of 15 passes and 11 fails. "unread" only has to be
                         // a boolean; either value is accepted.
                         const bool ok = guard && TolvarSocialService::replySucceeded(status, reply) &&
                                         data.value(QLatin1String("id")) == QJsonValue(id) &&
                                         data.value(QLatin1String("unread")).isBool() && confirmed.isDouble() &&
                                         std::floor(confirmed.toDouble()) >= readThrough.toDouble();
                         if (ok) {
                             SocialInboxAccess access(*guard);
                             // Invalidates first, then asks again, for the same reason as after a
                             // deletion.
                             access.conversationRead();
                             access.unreadSnapshot(QString());
                             access.inbox(false);
                         }
                         done(ok, ok ? QString() : QStringLiteral("Mark as read was not confirmed."));
                     });
}
