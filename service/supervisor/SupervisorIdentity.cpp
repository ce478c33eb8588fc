/*
 * Pure checks on JSON that settle whose supervisor a session or reply belongs to. Ids on both
 * sides pass through the same canonical text form, so an id sent as the number 42 and one sent as
 * "42" compare equal. Input that breaks a rule gives an empty string or false, and nothing is kept
 * between calls.
 */
#include "service/supervisor/SupervisorIdentity.hpp"

#include <cmath>

namespace {
constexpr qint64 kMaxCanonicalId = (qint64(1) << 53) - 1;

bool isRoleSet(const QJsonValue &value) {
    return !value.isUndefined() && !value.isNull();
}
} // namespace

QString canonicalId(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range is checked before the cast below, because converting a double outside qint64's
        // range is undefined. 12.5 fails the floor test.
        if (!std::isfinite(number) || number != std::floor(number) || number < 1 || number > double(kMaxCanonicalId))
            return QString();
        return QString::number(qint64(number));
    }
    if (!value.isString())
        return QString();
    const QString text = value.toString();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Only the text a number writes itself as: no sign, no leading zero, no spaces.
    if (!ok || number < 1 || number > kMaxCanonicalId || QString::number(number) != text)
        return QString();
    return text;
}

bool isClientOwner(const QJsonObject &session) {
    const QJsonObject crm = session.value(QLatin1String("crm")).toObject();
    const QJsonObject user = session.value(QLatin1String("user")).toObject();
    QJsonValue role = crm.value(QLatin1String("role"));
    // Only a missing or null role falls through. An empty string counts as set, so it ends the
    // search and the session is refused.
    if (!isRoleSet(role))
        role = user.value(QLatin1String("role"));
    if (!isRoleSet(role))
        role = user.value(QLatin1String("category"));
    return role.toString().trimmed().toLower() == QLatin1String("client") &&
           !canonicalId(crm.value(QLatin1String("user_id"))).isEmpty();
}

bool identityAccepted(const QJsonObject &reply, const QString &identity) {
    const QJsonValue operatorId = reply.value(QLatin1String("operatorId"));
    // The identity must be non-empty first: canonicalId gives an empty string for a bad id, which
    // would otherwise equal an empty identity.
    return !identity.isEmpty() && reply.value(QLatin1String("enabled")) == QJsonValue(true) &&
           reply.value(QLatin1String("ownerOnly")) == QJsonValue(true) &&
           reply.value(QLatin1String("supervisorAuth")) == QJsonValue(QStringLiteral("mobile_owner")) &&
           canonicalId(reply.value(QLatin1String("userId"))) == identity &&
           canonicalId(reply.value(QLatin1String("tenantId"))) == identity &&
           (operatorId.isUndefined() || operatorId.isNull());
}
