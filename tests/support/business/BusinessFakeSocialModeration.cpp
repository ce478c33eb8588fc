// The fake's "inbox-moderate": the operator's own reaction on a message of a conversation.
#include "support/business/BusinessFakeSocial.hpp"

// Checks the request, then the thread, then the message, and changes the reaction last, so a
// refused request leaves the message as it was.
QJsonObject BusinessFakeSocial::moderate(const Received &request, int &status) {
    const QJsonObject &body = request.body;
    const QString action = body.value(QLatin1String("action")).toString();
    const QJsonValue messageId = body.value(QLatin1String("messageId"));
    const QJsonValue requestId = body.value(QLatin1String("requestId"));
    const bool react = action == QLatin1String("react");
    // The last test ties the emoji to the action: "react" needs a string emoji, and "unreact" must
    // come without one.
    if (request.method != "POST" || !messageId.isDouble() || !requestId.isString() ||
        (!react && action != QLatin1String("unreact")) || react != body.value(QLatin1String("emoji")).isString())
        return refused(status, 400, QStringLiteral("invalid_request"));
    const QString thread = body.value(QLatin1String("id")).toVariant().toString();
    if (detail(thread).isEmpty())
        return refused(status, 404, QStringLiteral("not_found"));
    // A reference, so that replace() below changes the stored conversation and not a copy.
    QJsonArray &messages = m_messages[thread];
    qsizetype found = -1;
    for (qsizetype i = 0; i < messages.size(); ++i)
        if (messages.at(i).toObject().value(QLatin1String("id")).toVariant().toLongLong() == messageId.toInteger())
            found = i;
    if (found < 0)
        return refused(status, 404, QStringLiteral("message_not_found"));
    // The request id is recorded only once the checks have passed, so a refused request may be
    // retried under the same id. A repeat skips the change but still gets a success that echoes
    // its own fields.
    if (!m_moderated.contains(requestId.toString())) {
        m_moderated.insert(requestId.toString());
        QJsonObject message = messages.at(found).toObject();
        // Other reactions on the message are kept. There is one "self" entry, so a second emoji
        // replaces the first.
        QJsonObject reactions = message.value(QLatin1String("reactions")).toObject();
        if (react)
            reactions.insert(QStringLiteral("self"),
                             QJsonObject{{QStringLiteral("action"), QStringLiteral("added")},
                                         {QStringLiteral("fromMe"), true},
                                         {QStringLiteral("emoji"), body.value(QLatin1String("emoji"))}});
        else
            reactions.remove(QStringLiteral("self"));
        message.insert(QStringLiteral("reactions"), reactions);
        messages.replace(found, message);
    }
    return succeeded({{QStringLiteral("id"), body.value(QLatin1String("id"))},
                      {QStringLiteral("messageId"), messageId},
                      {QStringLiteral("action"), action},
                      {QStringLiteral("requestId"), requestId},
                      {QStringLiteral("state"), QStringLiteral("succeeded")}});
}
