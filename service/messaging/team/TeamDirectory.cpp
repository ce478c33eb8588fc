/*
 * Turns the server's answers about teammates, rooms, SMS conversations and sending numbers into
 * sorted row lists, and derives from them the lists the views read. load() sends the calls, and
 * each apply function rebuilds its stored rows with whatever is derived from them before it emits
 * its signal. Filtering by the hidden set and joining with presence happen only when a published
 * list is built, so the stored lists stay whole. Derived keys run parallel to their rows by index,
 * so code that edits one list has to edit the other in the same way.
 */
#include "service/messaging/team/TeamDirectory.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>

#include "service/JsonIdText.hpp"
#include "service/messaging/team/TeamPresence.hpp"

namespace {
const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("name");
const QString kPhone = QStringLiteral("phone");
const QString kLatest = QStringLiteral("latest");
const QString kSenderId = QStringLiteral("senderId");
const QString kSystem = QStringLiteral("system");
const QString kPresence = QStringLiteral("presence");
const QString kLastSeen = QStringLiteral("lastSeen");
const QString kUnknown = QStringLiteral("unknown");

// ASCII digits only; QChar::isDigit() would also accept the decimal digits of other scripts.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The count of one conversation row: "unreadCount" when present, else "unread".
qint64 rowUnread(const QVariantMap &row) {
    constexpr int kMaxCount = std::numeric_limits<int>::max();
    const QVariant value = row.contains(QStringLiteral("unreadCount")) ? row.value(QStringLiteral("unreadCount"))
                                                                       : row.value(QStringLiteral("unread"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Numeric text is converted too, so "3" counts three, while 2.5, -1, NaN, a missing value or a
    // number above the largest int counts as none. The range is checked before the cast because
    // converting an out-of-range double to an integer is undefined.
    if (!ok || !std::isfinite(number) || number != std::floor(number) || number < 0 || number > kMaxCount)
        return 0;
    return qint64(number);
}

QString roomKey(const QVariant &row) {
    return QStringLiteral("team:") + row.toMap().value(kId).toString();
}

// Differently written forms of a number share one key: "(555) 010-0199" and "+1 555 010 0199" both
// give "sms:15550100199".
QString smsPartyKey(const QVariant &row) {
    return QStringLiteral("sms:") + TeamDirectory::normalizePhone(row.toMap().value(kPhone).toString());
}

// The rows whose hidden-conversation key is not in the set; `keys` are those of the rows unless the
// rows were replaced without them.
QVariantList visibleRows(const QVariantList &rows, const QStringList &keys, const QSet<QString> &hidden,
                         QString (*keyOf)(const QVariant &)) {
    if (hidden.isEmpty())
        return rows;
    // The counts differ, for example, after clearViews() has emptied the keys while the rows
    // remain. Each key is then computed from its row instead of being read by index.
    const bool known = keys.size() == rows.size();
    QVariantList visible;
    visible.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!hidden.contains(known ? keys.at(i) : keyOf(rows.at(i))))
            visible.append(rows.at(i));
    return visible;
}
} // namespace

TeamDirectory::TeamDirectory(const TeamPresence &presence, const QSet<QString> &hidden, int pollMs, Access access,
                             QObject *parent)
    : QObject(parent)
    , m_presence(presence)
    , m_hidden(hidden)
    , m_access(std::move(access)) {
    // Only the interval is set here; nothing is polled until startPolling(). A tick without a
    // connection loads nothing but leaves the timer running.
    m_pollTimer.setInterval(pollMs);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        if (m_access.connected())
            load(true);
    });
}

void TeamDirectory::load(bool listsOnly) {
    // The room and SMS calls of one load share this number. A newer load or dropReplies() advances
    // it, so a late answer to an earlier load can't overwrite fresher rows.
    const quint32 generation = ++m_generation;
    const QJsonArray none;
    if (!listsOnly)
        m_access.rpc(QStringLiteral("getAllUsers"), none, [this](bool ok, const QJsonValue &result) {
            if (ok)
                applyUsers(result);
        });
    m_access.rpc(QStringLiteral("getAllRooms"), none, [this, generation](bool ok, const QJsonValue &result) {
        if (ok)
            applyConversations(false, generation, result);
    });
    m_access.rpc(QStringLiteral("getUserSmsPartiesV2"), none, [this, generation](bool ok, const QJsonValue &result) {
        if (ok)
            applyConversations(true, generation, result);
    });
    if (!listsOnly)
        m_access.rpc(QStringLiteral("getSmsSenders"), none, [this](bool ok, const QJsonValue &result) {
            if (ok)
                applySenders(result);
        });
}

void TeamDirectory::applyUsers(const QJsonValue &result) {
    // An answer of another shape leaves the teammates as they were and emits nothing.
    if (!result.isArray())
        return;
    QJsonArray users;
    QSet<QString> seen;
    for (const QJsonValue &element : result.toArray()) {
        QJsonObject user = element.toObject();
        const QString id = jsonIdText(user.value(kId)).trimmed();
        // Leaves out this user and keeps the first row of a repeated id. An element that is not an
        // object has no id and is dropped here as well.
        if (id.isEmpty() || id == m_access.selfId() || seen.contains(id))
            continue;
        seen.insert(id);
        // The id goes back as trimmed text, so later lookups can compare it with toString()
        // whatever JSON type the server sent.
        user.insert(kId, id);
        const QJsonValue name = user.value(kName);
        const QString trimmed = name.isString() ? name.toString().trimmed() : QString();
        // A blank or non-text name becomes, for id 42, "Team member 42". This happens before
        // sorting, so the row is ordered by the name that is shown.
        user.insert(kName, trimmed.isEmpty() ? QStringLiteral("Team member ") + id : trimmed);
        users.append(user);
    }
    m_users = sortedRows(users, kName, false);
    m_teammateRows.clear();
    m_teammateIds.clear();
    // Ids and rows are appended in the same pass, so an index means the same teammate in both
    // lists; teammatesWithPresence() relies on that. System accounts stay in m_users only.
    for (const QVariant &row : std::as_const(m_users)) {
        QVariantMap teammate = row.toMap();
        if (isSystemUser(teammate))
            continue;
        m_teammateIds.append(teammate.value(kId).toString());
        teammate.insert(kPresence, kUnknown);
        teammate.insert(kLastSeen, QString());
        m_teammateRows.append(teammate);
    }
    emit usersLoaded();
}

void TeamDirectory::applyConversations(bool sms, quint32 generation, const QJsonValue &result) {
    if (generation != m_generation || !result.isArray())
        return;
    // The reference picks the member to overwrite, so rooms and SMS conversations share one path.
    QVariantList &rows = sms ? m_smsParties : m_rooms;
    rows = sortedRows(result.toArray(), kLatest, true);
    QStringList &keys = sms ? m_smsPartyKeys : m_roomKeys;
    // The keys are rebuilt from the rows after sorting, which gives both lists the same order.
    keys.clear();
    keys.reserve(rows.size());
    for (const QVariant &row : std::as_const(rows))
        keys.append(sms ? smsPartyKey(row) : roomKey(row));
    emit conversationsLoaded(sms);
}

void TeamDirectory::applySenders(const QJsonValue &result) {
    QVariantList senders;
    // A result that is not an array reads as an empty one, so it empties the sending numbers
    // instead of keeping the old ones.
    for (const QJsonValue &element : result.toArray()) {
        QVariantMap sender = element.toObject().toVariantMap();
        const QString number = normalizePhone(sender.value(kSenderId).toString());
        if (number.isEmpty())
            continue;
        sender.insert(kSenderId, number);
        // The whole row is compared after its number was normalized. Two rows with the same number
        // but another differing field both stay.
        if (!senders.contains(sender))
            senders.append(sender);
    }
    m_senders = senders;
    emit sendersLoaded();
}

QVariantList TeamDirectory::publishedUsers() const {
    // Read once, so that the state the list is remembered under and the rows built for it agree on
    // the connection.
    const bool connected = m_access.connected();
    // These inputs are everything teammatesWithPresence() depends on. If it comes to read
    // something more, that has to be added here, or a change of it would not rebuild the list.
    return m_publishedUsers.rows({sharedData(m_users), sharedData(m_teammateRows), sharedData(m_teammateIds),
                                  sharedData(m_presence.records()), m_presence.isLoaded(), connected},
                                 [this, connected] { return teammatesWithPresence(connected); });
}

QVariantList TeamDirectory::teammatesWithPresence(bool connected) const {
    QVariantList users;
    // clear() empties m_users but not the derived teammate rows; this check keeps those from being
    // published until clearViews() runs.
    if (m_users.isEmpty())
        return users;
    users.reserve(m_teammateRows.size());
    for (qsizetype i = 0; i < m_teammateRows.size(); ++i) {
        const QVariantMap presence = m_presence.fields(m_teammateIds.at(i), connected);
        const QVariant &row = m_teammateRows.at(i);
        // Rows are copied only when their presence differs from the unknown one they were stored with.
        if (presence.value(kPresence) == kUnknown && presence.value(kLastSeen).toString().isEmpty()) {
            users.append(row);
            continue;
        }
        QVariantMap user = row.toMap();
        for (auto field = presence.begin(); field != presence.end(); ++field)
            user.insert(field.key(), field.value());
        users.append(user);
    }
    return users;
}

QVariantList TeamDirectory::publishedRooms() const {
    // The hidden set is an input of its own because hiding a conversation changes neither the rows
    // nor their keys.
    return m_publishedRooms.rows({sharedData(m_rooms), sharedData(m_roomKeys), m_hidden},
                                 [this] { return visibleRows(m_rooms, m_roomKeys, m_hidden, roomKey); });
}

QVariantList TeamDirectory::publishedSmsParties() const {
    return m_publishedSmsParties.rows({sharedData(m_smsParties), sharedData(m_smsPartyKeys), m_hidden}, [this] {
        return visibleRows(m_smsParties, m_smsPartyKeys, m_hidden, smsPartyKey);
    });
}

bool TeamDirectory::takeUsersChange() {
    // The read is made for its rebuilding alone. Without it, takeChange() would answer for the
    // state at the last read and miss what changed since.
    std::ignore = publishedUsers();
    return m_publishedUsers.takeChange();
}

bool TeamDirectory::takeRoomsChange() {
    std::ignore = publishedRooms();
    return m_publishedRooms.takeChange();
}

bool TeamDirectory::takeSmsPartiesChange() {
    std::ignore = publishedSmsParties();
    return m_publishedSmsParties.takeChange();
}

void TeamDirectory::putRoomFirst(const QVariantMap &room, const QString &id) {
    // The derived keys follow the rows only while they match them; otherwise they are read from the rows.
    const bool keysKnown = m_roomKeys.size() == m_rooms.size();
    // The key comes from the room's own id field, while the older row is looked up by `id`.
    const QString key = QStringLiteral("team:") + room.value(kId).toString();
    const auto existing = std::find_if(m_rooms.begin(), m_rooms.end(),
                                       [&id](const QVariant &row) { return row.toMap().value(kId).toString() == id; });
    // A known room keeps its position; only a new one goes to index 0. Either way the key list
    // gets the same edit, so the indexes still correspond.
    if (existing != m_rooms.end()) {
        if (keysKnown)
            m_roomKeys[existing - m_rooms.begin()] = key;
        *existing = room;
    } else {
        m_rooms.prepend(room);
        if (keysKnown)
            m_roomKeys.prepend(key);
    }
}

qsizetype TeamDirectory::roomIndex(const QString &key) const {
    // Keys that don't match the rows in number can't give a usable index, so the room then counts
    // as not found.
    return m_roomKeys.size() == m_rooms.size() ? m_roomKeys.indexOf(key) : -1;
}

// `at` must be a valid index in both the rows and the keys, as roomIndex() returns it. The key is
// moved but not recomputed, so `row` has to keep the id of the room it replaces.
void TeamDirectory::moveRoom(qsizetype at, const QVariantMap &row, bool newest, const QString &time) {
    qsizetype to = at;
    if (newest) {
        to = 0;
        // Passes the rooms with a later time and stops at an equal one. With times 10:05, 10:03
        // and 10:01, moving index 2 at 10:04 stops at index 1. The bound `at` means a room never
        // moves down.
        while (to < at && m_rooms.at(to).toMap().value(kLatest).toString() > time)
            ++to;
    }
    m_rooms.removeAt(at);
    m_rooms.insert(to, row);
    // Repeats the removal and insertion above on the keys, so both lists end in the same order.
    m_roomKeys.move(at, to);
}

// The derived lists are left alone here; clearViews() empties them. Until then, leftover keys no
// longer match the emptied rows in number and are not used.
void TeamDirectory::clear() {
    m_users.clear();
    m_rooms.clear();
    m_smsParties.clear();
    m_senders.clear();
}

void TeamDirectory::clearViews() {
    m_roomKeys.clear();
    m_smsPartyKeys.clear();
    m_teammateRows.clear();
    m_teammateIds.clear();
}

bool TeamDirectory::isSystemUser(const QVariantMap &row) {
    // One of the three marks is enough. Role and category are compared without regard to case, and
    // missing fields don't count as marks.
    return row.value(QStringLiteral("isSystem")).toBool() ||
           row.value(QStringLiteral("role")).toString().toLower() == kSystem ||
           row.value(QStringLiteral("category")).toString().toLower() == kSystem;
}

bool TeamDirectory::isGroupEligible(const QVariantMap &row) {
    const QVariant canJoin = row.value(QStringLiteral("canJoinGroups"));
    // Only a real boolean true admits a teammate. A missing field, the number 1 or the text "true"
    // does not.
    return !isSystemUser(row) && canJoin.typeId() == QMetaType::Bool && canJoin.toBool();
}

QString TeamDirectory::normalizePhone(const QString &text) {
    QString digits;
    digits.reserve(text.size() + 1);
    for (const QChar c : text)
        if (isDigit(c))
            digits.append(c);
    // Eleven digits that already start with 1 stay as they are and so match the ten-digit form.
    // Other lengths are kept unchanged, and text without digits gives an empty key.
    return digits.size() == 10 ? QLatin1Char('1') + digits : digits;
}

QVariantList TeamDirectory::sortedRows(const QJsonArray &array, const QString &key, bool descending) {
    QVariantList rows;
    QStringList keys;
    rows.reserve(array.size());
    keys.reserve(array.size());
    for (const QJsonValue &element : array) {
        QVariantMap row = element.toObject().toVariantMap();
        const QString text = row.value(key).toString();
        keys.append(descending ? text : text.toLower());
        rows.append(std::move(row));
    }
    // Sorts indexes by texts extracted once, so the maps are neither converted nor moved during
    // the sort.
    std::vector<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys, descending](qsizetype a, qsizetype b) {
        // Descending order swaps the operands instead of negating the result, because equal texts
        // must compare false both ways. Ties keep the server's order: texts 1, 3, 1 give the
        // indexes 1, 0, 2.
        return descending ? keys.at(b) < keys.at(a) : keys.at(a) < keys.at(b);
    });
    QVariantList sorted;
    sorted.reserve(rows.size());
    for (const qsizetype index : order)
        sorted.append(rows.at(index));
    return sorted;
}

QVariantMap TeamDirectory::room(const QString &id) const {
    if (id.isEmpty())
        return {};
    // Searched from the end, so if two rows share an id, the one nearer the end is returned.
    for (auto it = m_rooms.crbegin(); it != m_rooms.crend(); ++it)
        if (const QVariantMap row = it->toMap(); row.value(kId).toString() == id)
            return row;
    return {};
}

int TeamDirectory::unreadTotal(const QVariantList &rows, const QString &key) {
    QSet<QString> counted;
    qint64 total = 0;
    for (const QVariant &entry : rows) {
        const QVariantMap row = entry.toMap();
        const QString id = row.value(key).toString();
        // Rows without an id add nothing, and a repeated id counts by its first row: a with 2, a
        // with 5 and b with 3 total 5.
        if (id.isEmpty() || counted.contains(id))
            continue;
        counted.insert(id);
        // Both summands are at most the largest int, so the 64-bit sum can't overflow before it is
        // capped, and the final cast loses nothing.
        total = std::min<qint64>(total + rowUnread(row), std::numeric_limits<int>::max());
    }
    return int(total);
}
