#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// The card of an action awaiting the user's approval: every key of the reply's "recap", plus "id",
// "state", "digest" and "canApply".
namespace SupervisorActionCard {
inline constexpr qsizetype kMaxTitle = 300;
inline constexpr qsizetype kMaxFields = 200;
inline constexpr qsizetype kMaxLabel = 500;
inline constexpr qsizetype kMaxValue = 8000;

// The card of the server's action reply for the requested id; empty when the reply names another
// action or its recap is out of bounds.
[[nodiscard]] QVariantMap build(const QJsonObject &reply, const QString &requestedId);
} // namespace SupervisorActionCard
