#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>

// Outbox entries of the supervisor: the unit of the outbox, of the delivery under way and of the saved
// state. {"conversationId", "requestId", "message": {"id", "role": "user", "parts": [text]}, "queuedAt"}.
namespace SupervisorOutboxEntry {
// Longest message text in UTF-8 bytes.
inline constexpr qsizetype kMaxTextBytes = 8000;

// A new entry for the trimmed text, with a new request id and message id.
[[nodiscard]] QJsonObject create(const QString &conversationId, const QString &text);
// The body of its "chat" request: the entry without "queuedAt".
[[nodiscard]] QJsonObject body(const QJsonObject &entry);
[[nodiscard]] QString requestId(const QJsonObject &entry);
[[nodiscard]] QString messageId(const QJsonObject &entry);
[[nodiscard]] qsizetype utf8Bytes(const QString &text);
// A saved entry is taken again only when it belongs to the conversation, both of its ids are UUIDs not
// seen before (they are added to `seen`) and its message is the user's, within the length limit;
// `needsText` also refuses a message whose text is blank.
[[nodiscard]] bool accept(const QJsonObject &entry, const QString &conversationId, bool needsText, QSet<QString> &seen);
} // namespace SupervisorOutboxEntry
