/*
 * Builds one row type for both rooms and SMS parties from a single set of keys, so a key that one
 * kind lacks simply leaves its field at the default.
 */
#include "service/messaging/rows/TeamConversationRow.hpp"

#include "framework/list/RowValue.hpp"
#include "service/messaging/rows/MessagingRows.hpp"

TeamConversationRow TeamConversationRow::of(const QVariantMap &conversation) {
    using namespace RowValue;
    TeamConversationRow row;
    row.m_id = text(conversation, QStringLiteral("id"));
    row.m_phone = text(conversation, QStringLiteral("phone"));
    row.m_name = text(conversation, QStringLiteral("name"));
    row.m_groupName = text(conversation, QStringLiteral("groupName"));
    row.m_users = texts(conversation, QStringLiteral("users"));
    row.m_roomType = number(conversation, QStringLiteral("roomType"));
    row.m_latest = text(conversation, QStringLiteral("latest"));
    row.m_lastMsg = text(conversation, QStringLiteral("lastMsg"));
    // Shares the rule of the list models, so a row and its model show the same count.
    row.m_unread = MessagingRows::unreadOf(conversation);
    return row;
}
