/*
 * Builds, reads and checks the JSON entry that stands for one outgoing message, from queueing to
 * delivery. create gives it its ids and body strips what is only for local use, while accept
 * decides whether an entry read back from saved state may be used.
 */
#include "service/supervisor/sending/SupervisorOutboxEntry.hpp"

#include <QDateTime>
#include <QJsonArray>

#include "framework/time/WallClock.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"

namespace SupervisorOutboxEntry {

// The message and the request get separate ids. Both stay in the entry, so sending it again
// repeats them and does not create a new message.
QJsonObject create(const QString &conversationId, const QString &text) {
    const QJsonObject message{
        {QStringLiteral("id"), newConversationUuid()},
        {QStringLiteral("role"), QStringLiteral("user")},
        {QStringLiteral("parts"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}}}}};
    return {{QStringLiteral("conversationId"), conversationId},
            {QStringLiteral("requestId"), newConversationUuid()},
            {QStringLiteral("message"), message},
            {QStringLiteral("queuedAt"), WallClock::nowUtc().toString(Qt::ISODateWithMs)}};
}

QJsonObject body(const QJsonObject &entry) {
    QJsonObject sent = entry;
    // The queue time serves only for showing and sorting rows here; the server does not get it.
    sent.remove(QLatin1String("queuedAt"));
    return sent;
}

QString requestId(const QJsonObject &entry) {
    return entry.value(QLatin1String("requestId")).toString();
}

QString messageId(const QJsonObject &entry) {
    return entry.value(QLatin1String("message")).toObject().value(QLatin1String("id")).toString();
}

qsizetype utf8Bytes(const QString &text) {
    return text.toUtf8().size();
}

// `seen` carries the ids from one call to the next, so one set must be used for all entries that
// may not share an id.
bool accept(const QJsonObject &entry, const QString &conversationId, bool needsText, QSet<QString> &seen) {
    const QJsonValue request = entry.value(QLatin1String("requestId"));
    if (!request.isString() || !validUuid(request.toString()) ||
        entry.value(QLatin1String("conversationId")) != QJsonValue(conversationId))
        return false;
    const QVariantMap message = normalizeMessage(entry.value(QLatin1String("message")).toObject());
    const QString id = message.value(QStringLiteral("id")).toString();
    const QString text = message.value(QStringLiteral("text")).toString();
    if (!validUuid(id) || message.value(QStringLiteral("role")).toString() != QLatin1String("user") ||
        utf8Bytes(text) > kMaxTextBytes || (needsText && text.trimmed().isEmpty()))
        return false;
    // Request and message ids share one set, so a request id equal to an earlier message id is
    // refused too.
    if (seen.contains(request.toString()) || seen.contains(id))
        return false;
    // Ids are recorded only after every check has passed, so a refused entry adds none.
    seen.insert(request.toString());
    seen.insert(id);
    return true;
}

} // namespace SupervisorOutboxEntry
