/*
 * Lets a conversation deletion be repeated under one request id until the server's answer matches
 * it. The key names a settings entry, the id saved there goes into the body, and the reply tests
 * compare the answer with channel, conversation and id. Dropping the entry afterwards is a
 * separate call, left to the caller.
 */
#include "service/ConversationCommands.hpp"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QSettings>
#include <QUuid>

QString conversationCommandKey(const QString &scope, const QString &channel, const QString &conversationId) {
    // The newlines keep the fields apart: "ab" with "c" and "a" with "bc" would otherwise hash
    // alike. The hash also gives a key of fixed length, whatever characters the ids contain.
    const QByteArray digest =
        QCryptographicHash::hash((scope + QLatin1Char('\n') + channel + QLatin1Char('\n') + conversationId).toUtf8(),
                                 QCryptographicHash::Sha256);
    return QStringLiteral("zarnith/conversation-command/") + QString::fromLatin1(digest.toHex());
}

QString savedRequestId(const QString &key) {
    QSettings settings;
    QString requestId = settings.value(key).toString();
    if (requestId.isEmpty())
        requestId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // Written on every attempt: a store that can no longer be written must not send a deletion it
    // could not repeat.
    settings.setValue(key, requestId);
    // setValue may only change memory; sync attempts the write, so the status read after it tells
    // whether the id is stored.
    settings.sync();
    return settings.status() == QSettings::NoError ? requestId : QString();
}

QJsonObject conversationDeleteBody(const QString &conversationId, const QString &requestId) {
    return {{QStringLiteral("conversationIds"), QJsonArray{conversationId}},
            {QStringLiteral("hide"), true},
            {QStringLiteral("requestId"), requestId}};
}

void removeSavedCommands(const QStringList &keys) {
    QSettings settings;
    for (const QString &key : keys)
        settings.remove(key);
    settings.sync();
}

bool conversationDeleteCleared(int status, const QJsonObject &reply, const QString &channel,
                               const QString &conversationId, const QString &requestId) {
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QJsonArray one{conversationId};
    // The comparisons are by JSON type as well as value: the text "true" is no success, and a
    // second id in either array fails the match.
    return status >= 200 && status <= 299 && reply.value(QLatin1String("success")) == QJsonValue(true) &&
           data.value(QLatin1String("scope")) == QJsonValue(QStringLiteral("user")) &&
           data.value(QLatin1String("channel")) == QJsonValue(channel) &&
           data.value(QLatin1String("state")) == QJsonValue(QStringLiteral("succeeded")) &&
           data.value(QLatin1String("requestId")) == QJsonValue(requestId) &&
           data.value(QLatin1String("conversationIds")) == QJsonValue(one) &&
           data.value(QLatin1String("clearedConversationIds")) == QJsonValue(one);
}

bool conversationDeleteConfirmed(int status, const QJsonObject &reply, const QString &channel,
                                 const QString &conversationId, const QString &requestId) {
    if (!conversationDeleteCleared(status, reply, channel, conversationId, requestId))
        return false;
    // A missing field reads as undefined, which is no array, so it fails here although
    // conversationDeleteCleared accepts it.
    const QJsonValue hidden =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("hiddenConversationIds"));
    return hidden.isArray() && (hidden.toArray().isEmpty() || hidden.toArray() == QJsonArray{conversationId});
}
