/*
 * Carries out one item of a conversation batch, a deletion or a mark-as-read, and reports the
 * result through that item's completion. A deletion takes one request; a read takes two in a row,
 * because the status reply supplies the position that the second one sends. The batch's epoch is
 * noted when an item starts, and a reply counts only while the batch is busy under that epoch.
 * Success needs a confirming reply body as well as a good status.
 */
#include "service/supervisor/conversation/SupervisorConversationActions.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include "service/ZarnithConversationBatch.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"

namespace {
const QString kSelectionAction = QStringLiteral("action");

// The shape of a conversation id in any case; braces and other forms are refused before anything is sent.
// Anchored on the whole text: "$" alone would let a trailing line feed through.
bool isSelectableConversation(const QString &id) {
    // The version and variant digits are free here, so this accepts ids that validUuid refuses.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-fA-F0-9]{8}(?:-[a-fA-F0-9]{4}){3}-[a-fA-F0-9]{12}")));
    return pattern.match(id).hasMatch();
}

// A read position as the server writes it: 1 to 18 decimal digits in a JSON string.
bool isSnapshotReadThrough(const QJsonValue &value) {
    // Eighteen digits fit a signed 64-bit integer, whose largest value has nineteen. A JSON number
    // is refused; as a double it would be exact only up to 9007199254740992, which has sixteen
    // digits.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    return value.isString() && pattern.match(value.toString()).hasMatch();
}

// The notification state that confirms a read: every member present in its form.
bool isConfirmedReadState(const QJsonObject &reply) {
    const QJsonValue unread = reply.value(QLatin1String("unread"));
    // A missing member reads as undefined and fails its type test. An unread count of 0 passes, -1
    // does not.
    return reply.value(QLatin1String("enabled")).isBool() && reply.value(QLatin1String("conversations")).isObject() &&
           unread.isDouble() && unread.toDouble() >= 0 && reply.value(QLatin1String("revision")).isString();
}
} // namespace

ConversationActionRunner SupervisorConversationActions::runner(ZarnithSupervisor *supervisor) {
    const QPointer<ZarnithSupervisor> guard(supervisor);
    return [guard](const QString &id, const QString &action, const Completion &done) {
        // The completion runs here at once, before the runner returns, so the caller must be ready
        // for a result during the call itself.
        if (!guard || !isSelectableConversation(id))
            return done(false, QStringLiteral("Invalid conversation."));
        if (action == QLatin1String("delete"))
            remove(guard, id, done);
        else
            read(guard, id, done);
    };
}

// A destroyed supervisor reads as null and is not current. The busy test drops replies that come
// after the run's end, the epoch test those of another run: an item begun under 4 is ignored once
// the epoch is 5.
bool SupervisorConversationActions::current(const ZarnithSupervisor *supervisor, quint64 generation) {
    return supervisor && supervisor->batch().isBusy() && supervisor->batch().epoch() == generation;
}

void SupervisorConversationActions::remove(ZarnithSupervisor *supervisor, const QString &id, const Completion &done) {
    const quint64 generation = supervisor->batch().epoch();
    const QPointer<ZarnithSupervisor> guard(supervisor);
    supervisor->request(QStringLiteral("history"),
                        {{kSelectionAction, QStringLiteral("delete")}, {QStringLiteral("conversationId"), id}}, true,
                        [guard, generation, id, done](int status, const QJsonObject &reply) {
                            // An item that timed out has been given up already.
                            if (!current(guard, generation) || !guard->batch().isInFlight(id))
                                return;
                            // The server must echo the id exactly as sent, and "deleted" must be
                            // the boolean true; the text "true" counts as unconfirmed.
                            if (!isSupervisorSuccess(status) ||
                                reply.value(QLatin1String("deleted")) != QJsonValue(true) ||
                                reply.value(QLatin1String("id")) != QJsonValue(id))
                                return done(false, QStringLiteral("Deletion was not confirmed. Try again."));
                            // Remembered first, so the recovery or save below already runs with
                            // the id known as deleted.
                            guard->rememberDeleted(id);
                            // Conversation ids are UUIDs: the open one may have been selected in another case.
                            if (id.compare(guard->getConversationId(), Qt::CaseInsensitive) == 0)
                                guard->recoverDeleted();
                            else
                                guard->persist();
                            done(true, QString());
                        });
}

void SupervisorConversationActions::read(ZarnithSupervisor *supervisor, const QString &id, const Completion &done) {
    const quint64 generation = supervisor->batch().epoch();
    const QPointer<ZarnithSupervisor> guard(supervisor);
    supervisor->request(QStringLiteral("notifications"), {{kSelectionAction, QStringLiteral("status")}}, true,
                        [guard, generation, id, done](int status, const QJsonObject &reply) {
                            if (!current(guard, generation))
                                return;
                            const QJsonValue readThrough = reply.value(QLatin1String("readThrough"));
                            // Without a usable position the item fails here, so no mark request
                            // goes out without a bound.
                            if (!isSupervisorSuccess(status) || !isSnapshotReadThrough(readThrough))
                                return done(false, QStringLiteral("Could not load the unread snapshot."));
                            markRead(guard, generation, id, readThrough.toString(), done);
                        });
}

void SupervisorConversationActions::markRead(ZarnithSupervisor *supervisor, quint64 generation, const QString &id,
                                             const QString &readThrough, const Completion &done) {
    const QPointer<ZarnithSupervisor> guard(supervisor);
    // One id per request, so the reply settles this item alone. The position travels on as the
    // text received, without conversion.
    const QJsonObject body{{kSelectionAction, QStringLiteral("read_conversations")},
                           {QStringLiteral("conversationIds"), QJsonArray{id}},
                           {QStringLiteral("through"), readThrough}};
    supervisor->request(QStringLiteral("notifications"), body, true,
                        [guard, generation, done](int status, const QJsonObject &reply) {
                            if (!current(guard, generation))
                                return;
                            const bool ok = isSupervisorSuccess(status) && isConfirmedReadState(reply);
                            done(ok, ok ? QString() : QStringLiteral("Mark as read was not confirmed."));
                        });
}
