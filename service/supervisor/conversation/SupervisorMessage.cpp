/*
 * Turns a server message into a bounded row and supplies the id rules used with it. A message is
 * refused whole when its id, role, parts or text break the rules, while surplus or malformed
 * attachments, action ids and a bad request id are merely left out. A message thus stays readable
 * when only its extras are unusable.
 */
#include "service/supervisor/conversation/SupervisorMessage.hpp"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>
#include <QVariantList>

#include "service/supervisor/replies/WorkflowPlan.hpp"

namespace {
constexpr int kMessageMaxId = 200;
constexpr int kMessageMaxText = 80000;
constexpr int kMessageMaxCreatedAt = 100;
constexpr int kMessageMaxAttachments = 3;
constexpr int kMessageMaxAttachmentName = 240;
constexpr int kMessageMaxMime = 100;
constexpr double kMessageMaxAttachmentSize = 500000000;
constexpr int kMessageMaxActions = 30;

QVariantMap messageAttachmentOf(const QJsonObject &part) {
    QVariantMap attachment{
        {QStringLiteral("id"), part.value(QLatin1String("id")).toString()},
        {QStringLiteral("name"), part.value(QLatin1String("name")).toString().left(kMessageMaxAttachmentName)},
        {QStringLiteral("mime"), part.value(QLatin1String("mime")).toString().left(kMessageMaxMime)}};
    const QJsonValue size = part.value(QLatin1String("size"));
    // A size that is missing, zero or too large is left off, and the attachment itself stays.
    if (size.isDouble() && size.toDouble() > 0 && size.toDouble() <= kMessageMaxAttachmentSize)
        attachment.insert(QStringLiteral("size"), size.toDouble());
    return attachment;
}
} // namespace

bool validUuid(const QString &text) {
    // The third group must begin with 1 to 8 and the fourth with 8, 9, a or b, so an all-zero id
    // is refused.
    static const QRegularExpression pattern(
        QStringLiteral("^[a-f0-9]{8}-[a-f0-9]{4}-[1-8][a-f0-9]{3}-[89ab][a-f0-9]{3}-[a-f0-9]{12}$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

QString newConversationUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QVariantMap normalizeMessage(const QJsonObject &message) {
    const QJsonValue idValue = message.value(QLatin1String("id"));
    const QString id = idValue.toString();
    const QString role = message.value(QLatin1String("role")).toString();
    const QJsonValue partsValue = message.value(QLatin1String("parts"));
    if (!idValue.isString() || id.isEmpty() || id.size() > kMessageMaxId ||
        (role != QLatin1String("user") && role != QLatin1String("assistant")) || !partsValue.isArray())
        return {};

    QStringList texts;
    qsizetype textLength = 0;
    QVariantList attachments;
    for (const QJsonValue &partValue : partsValue.toArray()) {
        const QJsonObject part = partValue.toObject();
        // Part types other than text and attachment are ignored, as are a fourth attachment and
        // one with an invalid id.
        const QString type = part.value(QLatin1String("type")).toString();
        if (type == QLatin1String("text")) {
            const QJsonValue text = part.value(QLatin1String("text"));
            if (!text.isString())
                return {};
            // The limit covers all text parts together: 50000 and 30001 units make 80001, and the
            // whole message is refused instead of being cut. The line feeds that join the parts
            // are not counted.
            textLength += text.toString().size();
            if (textLength > kMessageMaxText)
                return {};
            texts.append(text.toString());
        } else if (type == QLatin1String("attachment") && attachments.size() < kMessageMaxAttachments &&
                   validUuid(part.value(QLatin1String("id")).toString())) {
            attachments.append(messageAttachmentOf(part));
        }
    }

    const QJsonObject metadata = message.value(QLatin1String("metadata")).toObject();
    QStringList actions;
    for (const QJsonValue &action : metadata.value(QLatin1String("actionIds")).toArray()) {
        const QString actionId = action.toString();
        // Order is kept and repeats are dropped; past 30 the rest is ignored.
        if (actions.size() < kMessageMaxActions && validUuid(actionId) && !actions.contains(actionId))
            actions.append(actionId);
    }
    const QString requestId = metadata.value(QLatin1String("requestId")).toString();
    // The workflow is filled only for an assistant message, so a user's message cannot carry a
    // plan.
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("role"), role},
        {QStringLiteral("text"), texts.join(QLatin1Char('\n'))},
        {QStringLiteral("createdAt"), metadata.value(QLatin1String("createdAt")).toString().left(kMessageMaxCreatedAt)},
        {QStringLiteral("requestId"), validUuid(requestId) ? requestId : QString()},
        {QStringLiteral("attachments"), attachments},
        {QStringLiteral("actions"), QVariant(actions)},
        {QStringLiteral("workflow"),
         role == QLatin1String("assistant")
             ? normalisePlan(metadata.value(QLatin1String("workflowDesign")).toObject()).toVariantMap()
             : QVariantMap()}};
}
