/*
 * Reads, cleans and merges the reaction members of message maps, with the version deciding which
 * side stands. Merging normalises incoming reactions once and stores them under the current member
 * names; applying such a state to a row then reuses them as they are. Badges and the permission
 * check read a message map directly and change nothing.
 */
#include "service/messaging/conversation/MessageReactions.hpp"

#include <QMetaType>
#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
const QString kReactionsKey = QStringLiteral("reactions");
const QString kReactionVersionKey = QStringLiteral("reactionVersion");
const QString kOlderVersionKey = QStringLiteral("version");
const QString kReactionCapabilitiesKey = QStringLiteral("reactionCapabilities");
const QString kOlderCapabilitiesKey = QStringLiteral("capabilities");
constexpr double kMaxUserId = 2147483647.0;

// The user id of a list element: a positive whole number up to 2^31 - 1 of a numeric type, else 0.
int userIdOf(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const double number = value.toDouble();
        // The range test comes before the conversion to int, which would be undefined for larger
        // doubles. 7.0 gives 7, while 7.5, 0 and NaN give 0.
        if (number > 0 && number <= kMaxUserId && std::trunc(number) == number)
            return int(number);
        return 0;
    }
    default:
        return 0;
    }
}

// The current name wins whenever it is present, even with an unusable value; the older name is
// read only when it is absent.
const QVariant &reactionMember(const QVariantMap &map, const QString &key, const QString &older) {
    // Static, so that the reference returned for a missing member stays valid.
    static const QVariant none;
    auto found = map.constFind(key);
    if (found == map.constEnd())
        found = map.constFind(older);
    return found == map.constEnd() ? none : *found;
}
} // namespace

namespace MessageReactions {

int versionOf(const QVariantMap &map) {
    return std::max(0, reactionMember(map, kReactionVersionKey, kOlderVersionKey).toInt());
}

QVariantMap capabilitiesOf(const QVariantMap &map) {
    const QVariant &value = reactionMember(map, kReactionCapabilitiesKey, kOlderCapabilitiesKey);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// A list of 7, 3, 7.0 and the text "9" becomes 3, 7: the double equals the integer and the text is
// no numeric type.
QVariantMap normalize(const QVariantMap &reactions) {
    QVariantMap result;
    std::vector<int> ids;
    for (auto it = reactions.cbegin(); it != reactions.cend(); ++it) {
        if (it.key().isEmpty() || it.value().typeId() != QMetaType::QVariantList)
            continue;
        ids.clear();
        for (const QVariant &element : it.value().toList())
            if (const int id = userIdOf(element))
                ids.push_back(id);
        if (ids.empty())
            continue;
        std::sort(ids.begin(), ids.end());
        // unique removes only neighbouring duplicates and therefore relies on the sort before it.
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        QVariantList list;
        list.reserve(qsizetype(ids.size()));
        for (const int id : ids)
            list.append(id);
        result.insert(it.key(), list);
    }
    return result;
}

// The newer reactions replace the older ones and are not united with them, so a withdrawn reaction
// disappears. Source version 3 against target version 4 changes nothing; two maps without a
// version both count as 0, and the source wins.
QVariantMap merge(QVariantMap target, const QVariantMap &source) {
    const int version = versionOf(source);
    if (version < versionOf(target))
        return target;
    // A source without reactions clears those of the target.
    target.insert(kReactionsKey, normalize(source.value(kReactionsKey).toMap()));
    target.insert(kReactionVersionKey, version);
    // Updates may leave the capabilities out; those known before then stay.
    if (const QVariantMap capabilities = capabilitiesOf(source); !capabilities.isEmpty())
        target.insert(kReactionCapabilitiesKey, capabilities);
    return target;
}

// Takes reactions from the state unchecked, so passing a raw server map would put unnormalised
// lists into the row.
QVariantMap applyState(QVariantMap row, const QVariantMap &state) {
    const int version = versionOf(state);
    if (version < versionOf(row))
        return row;
    row.insert(kReactionsKey, state.value(kReactionsKey, QVariantMap()));
    row.insert(kReactionVersionKey, version);
    if (const auto capabilities = state.constFind(kReactionCapabilitiesKey); capabilities != state.constEnd())
        row.insert(kReactionCapabilitiesKey, *capabilities);
    return row;
}

// Reads only the current member names. A row that has just the older "version" counts as different
// and gets the state applied, which also gives it the current names.
bool holdsState(const QVariantMap &row, const QVariantMap &state) {
    if (row.value(kReactionVersionKey) != state.value(kReactionVersionKey) ||
        row.value(kReactionsKey) != state.value(kReactionsKey))
        return false;
    const auto capabilities = state.constFind(kReactionCapabilitiesKey);
    return capabilities == state.constEnd() || row.value(kReactionCapabilitiesKey) == *capabilities;
}

// Normalises first because the message may be a raw row; the count is thus of distinct valid
// users.
QVariantList badges(const QVariantMap &message, const QString &currentUserId) {
    // QVariantMap keeps its keys in ascending order of their UTF-16 code units.
    const QVariantMap reactions = normalize(message.value(kReactionsKey).toMap());
    QVariantList rows;
    rows.reserve(reactions.size());
    for (auto it = reactions.cbegin(); it != reactions.cend(); ++it) {
        const QVariantList users = it.value().toList();
        // Ids are compared as text, so the integer 7 matches the user id "7".
        const bool mine = std::any_of(users.cbegin(), users.cend(),
                                      [&currentUserId](const QVariant &id) { return id.toString() == currentUserId; });
        rows.append(QVariantMap{{QStringLiteral("emoji"), it.key()},
                                {QStringLiteral("count"), qint64(users.size())},
                                {QStringLiteral("mine"), mine},
                                {QStringLiteral("users"), users}});
    }
    return rows;
}

// A message without capabilities accepts no reaction, since a missing "supported" reads as false.
bool canReact(const QVariantMap &message, bool sms) {
    const QVariantMap caps = capabilitiesOf(message);
    if (!caps.value(QStringLiteral("supported")).toBool() || caps.value(QStringLiteral("textFallback")).toBool())
        return false;
    const QString scope = caps.value(QStringLiteral("scope")).toString();
    if (!sms)
        return scope == QLatin1String("conversation");
    // For SMS, "providerReactions" must be present and false: a missing member would also read as
    // false, so its presence is tested separately. A missing "recipientVisible" is accepted as
    // false.
    return scope == QLatin1String("workspace") && !caps.value(QStringLiteral("recipientVisible")).toBool() &&
           caps.contains(QStringLiteral("providerReactions")) &&
           !caps.value(QStringLiteral("providerReactions")).toBool();
}

} // namespace MessageReactions
