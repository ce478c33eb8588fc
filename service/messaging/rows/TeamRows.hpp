#pragma once

#include <QObject>
#include <QVariantMap>

#include "service/messaging/rows/AttachmentLinkRow.hpp"
#include "service/messaging/rows/ReactionBadgeRow.hpp"
#include "service/messaging/rows/TeamConversationRow.hpp"
#include "service/messaging/rows/TeamMessageRow.hpp"

// The team chat views' maps as typed rows: each field of its type, a missing one with its default, so that
// bindings read fields without fallbacks.
class TeamRows : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] static TeamMessageRow message(const QVariantMap &message);
    Q_INVOKABLE [[nodiscard]] static TeamConversationRow conversation(const QVariantMap &conversation);
    Q_INVOKABLE [[nodiscard]] static AttachmentLinkRow attachment(const QVariantMap &link);
    Q_INVOKABLE [[nodiscard]] static ReactionBadgeRow badge(const QVariantMap &badge);
};
