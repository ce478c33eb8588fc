#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// The id rule of assistant conversations, messages, requests, actions and attachments: a UUID of
// versions 1 to 8 in any case.
[[nodiscard]] bool validUuid(const QString &text);

// A new random conversation id: 36 lower-case characters without braces.
[[nodiscard]] QString newConversationUuid();

// A server message object as a `SupervisorMessage` row ("id", "role", "text", "createdAt", "requestId",
// "attachments", "actions", "workflow"); an empty map when the object is not acceptable.
[[nodiscard]] QVariantMap normalizeMessage(const QJsonObject &message);

// A status of 200 to 299: the only success of an assistant request.
[[nodiscard]] inline bool isSupervisorSuccess(int status) {
    return status >= 200 && status <= 299;
}
