/*
 * Checks a conversation id by its shape alone; the UUID's version and variant digits are not
 * examined.
 */
#include "service/livechat/LiveChatConversations.hpp"

#include <QRegularExpression>

bool LiveChatConversations::validUuid(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^[a-fA-F0-9]{8}(-[a-fA-F0-9]{4}){3}-[a-fA-F0-9]{12}$"));
    return pattern.match(text).hasMatch();
}
