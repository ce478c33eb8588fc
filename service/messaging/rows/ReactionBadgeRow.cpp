/*
 * Turns a reaction badge map into a typed row value through the RowValue helpers, with the count
 * as a number and the users as a list of texts.
 */
#include "service/messaging/rows/ReactionBadgeRow.hpp"

#include "framework/list/RowValue.hpp"

ReactionBadgeRow ReactionBadgeRow::of(const QVariantMap &badge) {
    using namespace RowValue;
    ReactionBadgeRow row;
    row.m_emoji = text(badge, QStringLiteral("emoji"));
    row.m_count = number(badge, QStringLiteral("count"));
    row.m_mine = flag(badge, QStringLiteral("mine"));
    row.m_users = texts(badge, QStringLiteral("users"));
    return row;
}
