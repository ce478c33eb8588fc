#include "service/messaging/conversation/OpenConversation.hpp"

QVariantMap OpenConversation::row(const QString &id) const {
    for (const QVariant &entry : rows) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toString() == id)
            return map;
    }
    return {};
}
