// The directory of the messaging account: teammates, team rooms, SMS conversations and sending numbers.
#include "service/TolvarService.hpp"

#include <QJsonArray>
#include <QJsonValue>
#include <algorithm>
#include <numeric>
#include <tuple>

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

// Accepts ASCII digits only. QChar::isDigit would also take digits of other scripts, and those
// would then end up in normalized numbers and conversation keys.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The prefix keeps team and SMS entries apart in the one hidden-conversation set, so a room id and
// a phone number with the same text cannot hide each other.
QString roomKey(const QVariant &row) {
    return QStringLiteral("team:") + row.toMap().value(kId).toString();
}

// The number is normalized first, so differently written forms give one key: "(555) 010-1234" and
// "15550101234" both become "sms:15550101234".
QString smsPartyKey(const QVariant &row) {
    return QStringLiteral("sms:") + TolvarService::normalizePhone(row.toMap().value(kPhone).toString());
}

// The rows whose hidden-conversation key is not in the set; `keys` are those of the rows unless the
// rows were replaced without them.
QVariantList visibleRows(const QVariantList &rows, const QStringList &keys, const QSet<QString> &hidden,
                         QString (*keyOf)(const QVariant &)) {
    if (hidden.isEmpty())
        return rows;
    // Equal sizes are taken to mean that keys.at(i) belongs to rows.at(i). With any other size the
    // key is computed from the row itself, which is slower but does not depend on the stored keys.
    const bool known = keys.size() == rows.size();
    QVariantList visible;
    visible.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!hidden.contains(known ? keys.at(i) : keyOf(rows.at(i))))
            visible.append(rows.at(i));
    return visible;
}
} // namespace

// Requests the lists side by side, and each answer is applied on its own when it arrives. With
// listsOnly, only rooms and SMS parties are asked for. A failed request leaves the list it was
// meant for as it is.
void TolvarService::directory(bool listsOnly) {
    // Each call makes earlier room and party requests stale: their handlers carry the old number
    // and applyConversations drops them. Answers for users and senders carry no number and are
    // applied whenever they come.
    const quint32 generation = ++m_directoryGeneration;
    const QJsonArray none;
    if (!listsOnly)
        rpc(
            QStringLiteral("getAllUsers"), none,
            [this](bool ok, const QJsonValue &result) {
                if (ok)
                    applyUsers(result);
            },
            true);
    rpc(
        QStringLiteral("getAllRooms"), none,
        [this, generation](bool ok, const QJsonValue &result) {
            if (ok)
                applyConversations(false, generation, result);
        },
        true);
    rpc(
        QStringLiteral("getUserSmsPartiesV2"), none,
        [this, generation](bool ok, const QJsonValue &result) {
            if (ok)
                applyConversations(true, generation, result);
        },
        true);
    if (!listsOnly)
        rpc(
            QStringLiteral("getSmsSenders"), none,
            [this](bool ok, const QJsonValue &result) {
                if (ok)
                    applySenders(result);
            },
            true);
}

// Rebuilds the user list and, from it, the teammate rows. An answer that is not an array changes
// nothing, so the previous list survives.
void TolvarService::applyUsers(const QJsonValue &result) {
    if (!result.isArray())
        return;
    QJsonArray users;
    QSet<QString> seen;
    for (const QJsonValue &element : result.toArray()) {
        QJsonObject user = element.toObject();
        const QString id = jsonIdText(user.value(kId)).trimmed();
        // Leaves out the signed-in user and users without an id. Of several entries with the same
        // id the first one stays.
        if (id.isEmpty() || id == m_chat.userId() || seen.contains(id))
            continue;
        seen.insert(id);
        user.insert(kId, id);
        // A name that is missing, blank or not a string is replaced, so user 42 becomes "Team
        // member 42". This happens before sorting, which therefore orders such users by the
        // replacement.
        const QJsonValue name = user.value(kName);
        const QString trimmed = name.isString() ? name.toString().trimmed() : QString();
        user.insert(kName, trimmed.isEmpty() ? QStringLiteral("Team member ") + id : trimmed);
        users.append(user);
    }
    m_users = sortedRows(users, kName, false);
    // These two lists run in parallel: teammatesWithPresence reads the id at the index of the row.
    // They must be cleared and appended to together. System users stay in m_users but get no entry
    // here.
    m_teammateRows.clear();
    m_teammateIds.clear();
    for (const QVariant &row : std::as_const(m_users)) {
        QVariantMap teammate = row.toMap();
        if (isSystemUser(teammate))
            continue;
        m_teammateIds.append(teammate.value(kId).toString());
        // Every stored row starts with unknown presence, which lets teammatesWithPresence hand it
        // out unchanged when nothing better is known.
        teammate.insert(kPresence, kUnknown);
        teammate.insert(kLastSeen, QString());
        m_teammateRows.append(teammate);
    }
    retitleActiveRoom();
    emit changed();
}

void TolvarService::applyConversations(bool sms, quint32 generation, const QJsonValue &result) {
    // A late answer to an older directory() call must not overwrite the rows of a newer one.
    if (generation != m_directoryGeneration || !result.isArray())
        return;
    // A reference to the member, so the assignment below replaces the stored list itself. The same
    // code serves both kinds of conversation.
    QVariantList &rows = sms ? m_smsParties : m_rooms;
    rows = sortedRows(result.toArray(), kLatest, true);
    QStringList &keys = sms ? m_smsPartyKeys : m_roomKeys;
    // Keys are rebuilt after the sort and in row order, because visibleRows matches them to rows
    // by index alone.
    keys.clear();
    keys.reserve(rows.size());
    for (const QVariant &row : std::as_const(rows))
        keys.append(sms ? smsPartyKey(row) : roomKey(row));
    if (!sms)
        retitleActiveRoom();
    emit changed();
    refreshConversationVisibility(sms, rows, 0, -1);
}

// Replaces the sender list as a whole. An answer that is not an array reads as an empty one here,
// so it leaves no senders, whereas applyUsers keeps its old list.
void TolvarService::applySenders(const QJsonValue &result) {
    QVariantList senders;
    for (const QJsonValue &element : result.toArray()) {
        QVariantMap sender = element.toObject().toVariantMap();
        const QString number = normalizePhone(sender.value(kSenderId).toString());
        if (number.isEmpty())
            continue;
        sender.insert(kSenderId, number);
        // Compares the whole entry after its number was normalized. Two spellings of one number
        // collapse only if their other fields agree too.
        if (!senders.contains(sender))
            senders.append(sender);
    }
    m_senders = senders;
    emit changed();
}

// Takes the title of the open team room from the current room list. If the room is not in the
// list, the title stays as it was.
void TolvarService::retitleActiveRoom() {
    if (m_activeSms || m_activeTarget.isEmpty())
        return;
    for (const QVariant &room : std::as_const(m_rooms))
        if (room.toMap().value(kId).toString() == m_activeTarget)
            m_activeTitle = roomTitle(room.toMap());
}

QVariantList TolvarService::getUsers() const {
    // Read once and passed to both the inputs and the builder, so the list is built for the same
    // connection state it is recorded under.
    const bool connected = isConnected();
    return m_publishedUsers.rows({sharedData(m_users), sharedData(m_teammateRows), sharedData(m_teammateIds),
                                  sharedData(m_presence.store().records()), m_presence.store().isLoaded(), connected},
                                 [this, connected] { return teammatesWithPresence(connected); });
}

QVariantList TolvarService::teammatesWithPresence(bool connected) const {
    QVariantList users;
    if (m_users.isEmpty())
        return users;
    // Sized by the teammates, not by m_users, which also holds system users.
    users.reserve(m_teammateRows.size());
    for (qsizetype i = 0; i < m_teammateRows.size(); ++i) {
        const QVariantMap presence = m_presence.store().fields(m_teammateIds.at(i), connected);
        const QVariant &row = m_teammateRows.at(i);
        // Rows are copied only when their presence differs from the unknown one they were stored with.
        if (presence.value(kPresence) == kUnknown && presence.value(kLastSeen).toString().isEmpty()) {
            users.append(row);
            continue;
        }
        // Works on a copy, so the stored row keeps its unknown presence for the next build.
        QVariantMap user = row.toMap();
        for (auto field = presence.begin(); field != presence.end(); ++field)
            user.insert(field.key(), field.value());
        users.append(user);
    }
    return users;
}

QVariantList TolvarService::getRooms() const {
    // The hidden set is one of the inputs because the result depends on it as much as on the rows.
    return m_publishedRooms.rows({sharedData(m_rooms), sharedData(m_roomKeys), m_hiddenConversations},
                                 [this] { return visibleRows(m_rooms, m_roomKeys, m_hiddenConversations, roomKey); });
}

QVariantList TolvarService::getSmsParties() const {
    return m_publishedSmsParties.rows(
        {sharedData(m_smsParties), sharedData(m_smsPartyKeys), m_hiddenConversations},
        [this] { return visibleRows(m_smsParties, m_smsPartyKeys, m_hiddenConversations, smsPartyKey); });
}

// Emits a list's own signal only when its published copy reports a change, so a general state
// change need not make every view reload.
void TolvarService::announceLists() {
    // The getter brings its list up to date before its change is taken.
    const auto announce = [this](auto &published, QVariantList (TolvarService::*read)() const,
                                 void (TolvarService::*notify)()) {
        std::ignore = (this->*read)();
        if (published.takeChange())
            emit(this->*notify)();
    };
    announce(m_publishedUsers, &TolvarService::getUsers, &TolvarService::usersChanged);
    announce(m_publishedRooms, &TolvarService::getRooms, &TolvarService::roomsChanged);
    announce(m_publishedSmsParties, &TolvarService::getSmsParties, &TolvarService::smsPartiesChanged);
    announce(m_publishedMessages, &TolvarService::getMessages, &TolvarService::messagesChanged);
}

// Drops the derived lists, not the rows they came from. Rooms and parties still held can be
// filtered, since visibleRows computes the keys when the counts differ. Teammates stay empty until
// applyUsers runs again.
void TolvarService::clearDirectoryViews() {
    m_roomKeys.clear();
    m_smsPartyKeys.clear();
    m_teammateRows.clear();
    m_teammateIds.clear();
}

// Any one of the three marks is enough. Role and category are compared without regard to case.
bool TolvarService::isSystemUser(const QVariantMap &row) {
    return row.value(QStringLiteral("isSystem")).toBool() ||
           row.value(QStringLiteral("role")).toString().toLower() == kSystem ||
           row.value(QStringLiteral("category")).toString().toLower() == kSystem;
}

bool TolvarService::isGroupEligible(const QVariantMap &row) {
    const QVariant canJoin = row.value(QStringLiteral("canJoinGroups"));
    // The type check demands a real boolean. Without it a text such as "true" or a non-zero number
    // would convert to true; a missing field counts as no.
    return !isSystemUser(row) && canJoin.typeId() == QMetaType::Bool && canJoin.toBool();
}

// Keeps the digits and puts a 1 before a number of exactly ten: "555-010-1234" becomes
// "15550101234". Other lengths stay as they are, and text without digits gives an empty result,
// which applySenders skips.
QString TolvarService::normalizePhone(const QString &text) {
    QString digits;
    digits.reserve(text.size() + 1);
    for (const QChar c : text)
        if (isDigit(c))
            digits.append(c);
    return digits.size() == 10 ? QLatin1Char('1') + digits : digits;
}

// Sorts by the text of one field. Descending order compares the text as it stands, ascending order
// ignores case, so "anna" comes before "Bob". Rows with equal keys keep the order of the array.
QVariantList TolvarService::sortedRows(const QJsonArray &array, const QString &key, bool descending) {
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
    // Sorts positions instead of rows, so the key texts are prepared once and each row is copied
    // once at the end.
    std::vector<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys, descending](qsizetype a, qsizetype b) {
        // Descending order swaps the operands. Negating the comparison would make equal keys
        // precede each other, which std::stable_sort does not allow.
        return descending ? keys.at(b) < keys.at(a) : keys.at(a) < keys.at(b);
    });
    QVariantList sorted;
    sorted.reserve(rows.size());
    for (const qsizetype index : order)
        sorted.append(rows.at(index));
    return sorted;
}
