#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The canonical decimal text of an integer from 1 to 2^53 - 1, given as a JSON number or as text that
// reads back to the same number; empty for anything else.
[[nodiscard]] QString canonicalId(const QJsonValue &value);

// Whether the session belongs to the client's owner: its role ("role" of "crm", else "role" of "user",
// else "category" of "user"; trimmed, lower case) is "client" and "user_id" of "crm" is a canonical id.
[[nodiscard]] bool isClientOwner(const QJsonObject &session);

// Whether the "identity" reply confirms the context's identity as the enabled, owner-only supervisor
// of its own tenant, with no operator acting for it.
[[nodiscard]] bool identityAccepted(const QJsonObject &reply, const QString &identity);
