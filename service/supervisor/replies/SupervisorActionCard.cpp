/*
 * Checks an action reply against the requested id and the size limits, then builds the card from
 * its recap; one field out of bounds empties the whole card, so no card shows only part of the
 * settings.
 */
#include "service/supervisor/replies/SupervisorActionCard.hpp"

#include <QJsonArray>
#include <QRegularExpression>

namespace SupervisorActionCard {
namespace {
bool isTextOfAtMost(const QJsonValue &value, qsizetype most) {
    return value.isString() && value.toString().size() <= most;
}
} // namespace

QVariantMap build(const QJsonObject &reply, const QString &requestedId) {
    const QJsonObject recap = reply.value(QLatin1String("recap")).toObject();
    const QJsonValue fields = recap.value(QLatin1String("fields"));
    if (reply.value(QLatin1String("id")) != QJsonValue(requestedId) ||
        !isTextOfAtMost(recap.value(QLatin1String("title")), kMaxTitle) || !fields.isArray() ||
        fields.toArray().size() > kMaxFields)
        return {};
    for (const QJsonValue &field : fields.toArray()) {
        const QJsonObject entry = field.toObject();
        if (!field.isObject() || !isTextOfAtMost(entry.value(QLatin1String("label")), kMaxLabel) ||
            !isTextOfAtMost(entry.value(QLatin1String("value")), kMaxValue))
            return {};
    }
    static const QRegularExpression digestPattern(QStringLiteral("^[a-f0-9]{64}$"));
    const QString state = reply.value(QLatin1String("state")).toString();
    const QString digest = reply.value(QLatin1String("approvalDigest")).toString();
    // The recap goes in first, so the inserts below overwrite recap members named id, state,
    // digest or canApply. In the reverse order the recap could decide whether the card may be
    // applied.
    QVariantMap card = recap.toVariantMap();
    card.insert(QStringLiteral("id"), requestedId);
    card.insert(QStringLiteral("state"), state);
    card.insert(QStringLiteral("digest"), digest);
    // A missing or malformed digest leaves the card readable but not applicable. A reply without
    // "summaryOnly" counts as complete.
    card.insert(QStringLiteral("canApply"), state == QLatin1String("PENDING_APPROVAL") &&
                                                reply.value(QLatin1String("summaryOnly")) != QJsonValue(true) &&
                                                digestPattern.match(digest).hasMatch());
    return card;
}
} // namespace SupervisorActionCard
