#pragma once

#include <QJsonObject>
#include <QString>

// The saved command of a conversation deletion, shared by team chat, SMS, the social inbox and live
// chat: its settings key, its request id (kept until a reply confirms the deletion, so that a retry,
// also after a restart, repeats the same id) and the rule by which a reply confirms it.

// "zarnith/conversation-command/" + the hexadecimal SHA-256 of scope, channel and id joined by newlines.
[[nodiscard]] QString conversationCommandKey(const QString &scope, const QString &channel,
                                             const QString &conversationId);
// The request id saved under the key, created when there is none; written back and synced on every
// call. Empty when the settings store cannot be written.
[[nodiscard]] QString savedRequestId(const QString &key);
// The body of a deletion: {"conversationIds": [id], "hide": true, "requestId"}.
[[nodiscard]] QJsonObject conversationDeleteBody(const QString &conversationId, const QString &requestId);
// Removes the entries and syncs the settings store.
void removeSavedCommands(const QStringList &keys);
// Whether the reply confirms hiding exactly this one conversation for the user under this request id,
// with "hiddenConversationIds" either empty or exactly the conversation.
[[nodiscard]] bool conversationDeleteConfirmed(int status, const QJsonObject &reply, const QString &channel,
                                               const QString &conversationId, const QString &requestId);
// The tests of conversationDeleteConfirmed but the last: the reply may leave "hiddenConversationIds" out.
[[nodiscard]] bool conversationDeleteCleared(int status, const QJsonObject &reply, const QString &channel,
                                             const QString &conversationId, const QString &requestId);
