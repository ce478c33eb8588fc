#pragma once

#include <QJsonObject>
#include <QString>

// The saved copy of a team message that is sent only once its arrival is confirmed: its store key, its check, and
// how a server row is recognised as the same message. Pure functions.
namespace SavedTeamMessage {
// The secure-store key of a room's saved message: per CRM API base, chat user and room.
[[nodiscard]] QString key(const QString &apiBase, const QString &userId, const QString &room);
// Whether a server row is the saved message: same id, text, room, sender and files.
[[nodiscard]] bool same(const QJsonObject &saved, const QJsonObject &row);
// Whether a saved copy belongs to this room and user and may be sent as it is.
[[nodiscard]] bool valid(const QJsonObject &saved, const QString &room, const QString &userId);
} // namespace SavedTeamMessage
