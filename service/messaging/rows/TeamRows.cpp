/*
 * Gives bindings one invokable entry point per row type; each call only forwards to that type's
 * own `of` and keeps no state.
 */
#include "service/messaging/rows/TeamRows.hpp"

TeamMessageRow TeamRows::message(const QVariantMap &message) {
    return TeamMessageRow::of(message);
}

TeamConversationRow TeamRows::conversation(const QVariantMap &conversation) {
    return TeamConversationRow::of(conversation);
}

AttachmentLinkRow TeamRows::attachment(const QVariantMap &link) {
    return AttachmentLinkRow::of(link);
}

ReactionBadgeRow TeamRows::badge(const QVariantMap &badge) {
    return ReactionBadgeRow::of(badge);
}
