#include "service/messaging/conversation/OpenConversation.hpp"

#include <algorithm>

namespace {
constexpr qint64 kMaxSafeInteger = (qint64(1) << 53) - 1;

bool isCanonicalDecimal(const QString &text) {
    if (text.isEmpty() || text.front() == QLatin1Char('0'))
        return false;
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}
} // namespace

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

QJsonValue OpenConversation::roomId(const QString &text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || !isCanonicalDecimal(text) || value < 1 || value > kMaxSafeInteger)
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(value);
}
