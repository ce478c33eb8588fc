/*
 * Reads server replies strictly and brings ids to one text form, so that the social parts compare
 * like with like. succeeded() and dataOf() are the base; confirmedForUser() adds the checks of a
 * change, and confirmsConversationCheck() adds the comparison of id sets. The functions keep no
 * state, and missing or wrongly typed fields turn into empty values that fail the checks.
 */
#include "service/social/SocialReplies.hpp"

#include <QUuid>
#include <map>

#include "service/HttpsLinkHost.hpp"

namespace SocialReplies {

bool succeeded(int status, const QJsonObject &reply) {
    // Compared as JSON values, so a "success" of 1 or "true" doesn't count.
    return status >= 200 && status <= 299 && reply.value(QLatin1String("success")) == QJsonValue(true);
}

QJsonObject dataOf(const QJsonObject &reply) {
    return reply.value(QLatin1String("data")).toObject();
}

bool confirmedForUser(int status, const QJsonObject &reply) {
    const QJsonObject body = dataOf(reply);
    return succeeded(status, reply) && body.value(QLatin1String("scope")) == QJsonValue(QStringLiteral("user")) &&
           body.value(QLatin1String("channel")) == QJsonValue(QStringLiteral("social")) &&
           body.value(QLatin1String("state")) == QJsonValue(QStringLiteral("succeeded"));
}

QString threadTitle(const QJsonObject &thread) {
    for (const QLatin1String key : {QLatin1String("name"), QLatin1String("participantHandle")}) {
        const QString text = thread.value(key).toString();
        // Trimming only decides whether the text is blank; the text is returned with its spaces.
        if (!text.trimmed().isEmpty())
            return text;
    }
    return QStringLiteral("Social conversation");
}

QString newRequestId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString idText(const QJsonValue &value) {
    // The number 42 and the string "42" both give "42". Null and missing values give an empty
    // text, which mergeById() takes as no id.
    return value.toVariant().toString();
}

QSet<QString> idSet(const QJsonArray &values) {
    QSet<QString> set;
    set.reserve(values.size());
    for (const QJsonValue &value : values)
        set.insert(idText(value));
    return set;
}

QJsonArray mergeById(const QJsonArray &first, const QJsonArray &second) {
    // The map replaces duplicates and sorts in one go. Its keys are texts, so "10" comes before
    // "9"; the order isn't numeric.
    std::map<QString, QJsonValue> rows;
    for (const QJsonArray &list : {first, second})
        for (const QJsonValue &row : list) {
            const QString id = idText(row.toObject().value(QLatin1String("id")));
            // Rows without an id, or that aren't objects, are dropped. A row of the second array
            // overwrites one of the first with the same id, so fresher rows belong in the second.
            if (!id.isEmpty())
                rows[id] = row.toObject();
        }
    QJsonArray merged;
    for (const auto &[id, row] : rows)
        merged.append(row);
    return merged;
}

QJsonArray withoutIds(const QJsonArray &rows, const QSet<QString> &ids) {
    QJsonArray kept;
    // A row without an id has an empty text and is kept, unless the set itself holds an empty
    // text.
    for (const QJsonValue &row : rows)
        if (!ids.contains(idText(row.toObject().value(QLatin1String("id")))))
            kept.append(row);
    return kept;
}

bool isSentState(const QString &state) {
    return state == QLatin1String("sent") || state == QLatin1String("confirmed_sent");
}

bool isFinalState(const QString &state) {
    return isSentState(state) || state == QLatin1String("failed") || state == QLatin1String("confirmed_unsent");
}

bool isSafeHttpsUrl(const QUrl &url) {
    // QUrl reports -1 when the link names no port.
    return !httpsLinkHost(url).isEmpty() && (url.port() == -1 || url.port() == 443);
}

QString previewLine(const QJsonObject &message) {
    if (message.value(QLatin1String("unavailable")) == QJsonValue(true))
        return QStringLiteral("Content unavailable");
    const QString text = message.value(QLatin1String("text")).toString();
    return text.isEmpty() ? QStringLiteral("Attachment") : text;
}

QString cursorText(const QJsonValue &value) {
    // A cursor of 0 becomes "0" and so stays distinct from no cursor.
    return value.isNull() || value.isUndefined() ? QString() : value.toVariant().toString();
}

QJsonObject conversationCheck(const QJsonArray &ids) {
    return {{QStringLiteral("conversationIds"), ids}, {QStringLiteral("hide"), false}};
}

bool confirmsConversationCheck(int status, const QJsonObject &reply, const QSet<QString> &sent) {
    const QJsonObject body = dataOf(reply);
    const QSet<QString> hidden = idSet(body.value(QLatin1String("hiddenConversationIds")).toArray());
    const QSet<QString> cleared = idSet(body.value(QLatin1String("clearedConversationIds")).toArray());
    // For the ids 1, 2 and 3, hidden {2} with cleared {2, 3} passes. Hidden {2} with cleared {3}
    // fails, since 2 wasn't cleared, and cleared {4} fails because it wasn't asked for. Order and
    // duplicates don't matter, as sets are compared.
    return confirmedForUser(status, reply) && idSet(body.value(QLatin1String("conversationIds")).toArray()) == sent &&
           (hidden - cleared).isEmpty() && (cleared - sent).isEmpty();
}

// Doesn't look at the status or "success"; it is meaningful only after confirmsConversationCheck()
// has accepted the same reply.
QSet<QString> hiddenConversations(const QJsonObject &reply) {
    return idSet(dataOf(reply).value(QLatin1String("hiddenConversationIds")).toArray());
}

} // namespace SocialReplies
