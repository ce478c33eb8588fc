#include "service/messaging/conversation/OpenConversation.hpp"

QVariantMap OpenConversation::row(const QString &id) const {
    for (const QVariant &entry : rows) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toString() == id)
            return map;
    }
    return {};
}

QString OpenConversation::messageKey(const QString &messageId, const QString &target, bool sms) {
    return channel(sms) + QLatin1Char(':') + QString::number(target.size()) + QLatin1Char(':') + target +
           QLatin1Char(':') + messageId;
}
