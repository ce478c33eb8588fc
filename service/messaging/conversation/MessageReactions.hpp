#pragma once

#include <QVariantMap>

// The reaction state of a team or SMS message row: its reactions ("reactions", emoji to user ids), their
// version ("reactionVersion", or the older "version") and what reactions it accepts ("reactionCapabilities",
// or the older "capabilities"). Pure functions.
namespace MessageReactions {
// The version as an integer; missing, not a number or negative gives 0.
[[nodiscard]] int versionOf(const QVariantMap &map);
// The capabilities as a map; empty when they are not one.
[[nodiscard]] QVariantMap capabilitiesOf(const QVariantMap &map);
// Per emoji, the distinct whole-number user ids from 1 to 2^31 - 1, ascending, as int; emoji left
// without an id, empty emoji and values that are not lists are dropped.
[[nodiscard]] QVariantMap normalize(const QVariantMap &reactions);
// `target` with the reaction state of `source`, unless `source` is older; an equal version takes `source`.
[[nodiscard]] QVariantMap merge(QVariantMap target, const QVariantMap &source);
// merge for a `state` that merge produced, whose reactions are normalised already: they are shared, not
// normalised again.
[[nodiscard]] QVariantMap applyState(QVariantMap row, const QVariantMap &state);
// Whether `row` already carries the reaction state `state` as merge would set it: same version, same
// normalised reactions, and the capabilities of the state when it has any.
[[nodiscard]] bool holdsState(const QVariantMap &row, const QVariantMap &state);
// One badge per emoji of the message, in ascending emoji order: "emoji", "count", "mine", "users".
[[nodiscard]] QVariantList badges(const QVariantMap &message, const QString &currentUserId);
// Whether the message accepts a reaction in a team room (`sms` false) or an SMS conversation.
[[nodiscard]] bool canReact(const QVariantMap &message, bool sms);
} // namespace MessageReactions
