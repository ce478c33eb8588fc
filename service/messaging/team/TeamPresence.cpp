/*
 * Keeps the latest presence record of each teammate and who is typing in which room. A snapshot
 * load is framed by beginSnapshot() and finishSnapshot(); live updates arriving in between take
 * effect at once and are also buffered, so they can be replayed over the snapshot. All records
 * pass through apply(), which lets newer times win. The clock is passed in by the caller wherever
 * typing is set or expires.
 */
#include "service/messaging/team/TeamPresence.hpp"

#include "service/JsonIdText.hpp"

#include <QJsonObject>
#include <algorithm>

namespace {
const QString kUser = QStringLiteral("user");
const QString kStat = QStringLiteral("stat");
const QString kSeen = QStringLiteral("seen");
constexpr int kOffline = 1;
constexpr int kOnline = 2;
// How far an online record may lag the newest time in its snapshot. With the newest at 12:00:10,
// 12:00:05 still counts as online and 12:00:04 does not.
constexpr qint64 kSnapshotSkewMs = 5000;

int statusOf(const QVariant &stat) {
    bool ok = false;
    const int status = stat.toInt(&ok);
    // Zero is neither of the two known states, so apply() drops a record whose status can't be
    // read.
    return ok ? status : 0;
}

// Invalid times count as earlier than every valid one.
bool earlier(const QDateTime &a, const QDateTime &b) {
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}
} // namespace

QDateTime TeamPresence::parseTime(const QVariant &value) {
    const QString text = value.toString();
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    return time;
}

quint32 TeamPresence::beginSnapshot() {
    m_loading = true;
    m_buffer = QJsonArray();
    return ++m_generation;
}

bool TeamPresence::finishSnapshot(quint32 generation, const QJsonArray *snapshot) {
    // The answer belongs to a load that was replaced or dropped. It must leave the buffer alone,
    // which may be filling for a newer load.
    if (generation != m_generation)
        return false;
    m_loading = false;
    // A null snapshot stands for a failed load: the old records stay, and the buffer can go
    // because its updates were already applied on arrival.
    if (snapshot) {
        // Replacing discards what live updates wrote during the load, so the buffered ones are
        // applied again afterwards.
        replace(*snapshot);
        apply(m_buffer);
    }
    m_buffer = QJsonArray();
    return true;
}

void TeamPresence::dropSnapshot() {
    ++m_generation;
    m_loading = false;
    m_buffer = QJsonArray();
}

void TeamPresence::replace(const QJsonArray &snapshot) {
    // The old records serve only for comparison below; a teammate the snapshot doesn't list loses
    // the record.
    const QHash<QString, QVariantMap> previous = std::exchange(m_records, {});
    m_loaded = true;
    // Needs a pass of its own, since every record is judged against the newest time of the whole
    // snapshot. It starts out invalid, which is earlier than any valid time.
    QDateTime newest;
    for (const QJsonValue &entry : snapshot)
        if (const QDateTime seen = parseTime(entry.toObject().value(kSeen).toVariant()); earlier(newest, seen))
            newest = seen;

    for (const QJsonValue &entry : snapshot) {
        QJsonObject record = entry.toObject();
        const QDateTime seen = parseTime(record.value(kSeen).toVariant());
        const QVariantMap before = previous.value(jsonIdText(record.value(kUser)).trimmed());
        const QJsonValue stat = record.value(kStat);
        if (stat.isDouble() && stat.toDouble() == kOnline) {
            // A teammate whose activity lags the newest one, or whom a newer offline record names, is offline.
            const bool stale =
                !seen.isValid() || seen.msecsTo(newest) > kSnapshotSkewMs ||
                (statusOf(before.value(kStat)) == kOffline && !earlier(parseTime(before.value(kSeen)), seen));
            // Only the status changes; the record keeps its time, so last seen can still be shown.
            if (stale)
                record.insert(kStat, kOffline);
        }
        apply(QJsonArray{record});
    }
}

void TeamPresence::apply(const QJsonArray &records) {
    for (const QJsonValue &entry : records) {
        const QJsonObject record = entry.toObject();
        const QString user = jsonIdText(record.value(kUser)).trimmed();
        const int status = statusOf(record.value(kStat).toVariant());
        if (user.isEmpty() || (status != kOffline && status != kOnline))
            continue;
        const auto stored = m_records.constFind(user);
        const QDateTime time = parseTime(record.value(kSeen).toVariant());
        QVariant storedSeen;
        if (stored != m_records.cend()) {
            storedSeen = stored->value(kSeen);
            const QDateTime storedTime = parseTime(storedSeen);
            // Only two valid times can make a record outdated. A record without a time is accepted
            // and may change the status.
            if (time.isValid() && storedTime.isValid() && time < storedTime)
                continue;
            // At an equal time, offline wins.
            if (time.isValid() && time == storedTime && status == kOnline && statusOf(stored->value(kStat)) == kOffline)
                continue;
        }
        QVariantMap accepted = record.toVariantMap();
        // A record without a usable time must not erase the last one known, so the stored time is
        // carried over. The other fields are replaced as a whole, not merged.
        if (!time.isValid()) {
            accepted.remove(kSeen);
            if (storedSeen.isValid())
                accepted.insert(kSeen, storedSeen);
        }
        m_records.insert(user, accepted);
    }
}

void TeamPresence::applyUpdate(const QJsonArray &records, qint64 nowMs) {
    for (const QJsonValue &entry : records) {
        const QJsonObject record = entry.toObject();
        const QString user = jsonIdText(record.value(kUser));
        if (user.isEmpty())
            continue;
        const QString room = jsonIdText(record.value(QLatin1String("typing")));
        // Each user has at most one typing entry, so typing in another room replaces the former
        // one and restarts its time.
        const auto found = std::find_if(m_typing.begin(), m_typing.end(),
                                        [&user](const Typing &typing) { return typing.user == user; });
        // An empty room or "0" means that the user has stopped typing.
        if (room.isEmpty() || room == QLatin1String("0")) {
            if (found != m_typing.end())
                m_typing.erase(found);
        } else if (found != m_typing.end()) {
            *found = {user, room, nowMs + m_typingLastsMs};
        } else {
            m_typing.append({user, room, nowMs + m_typingLastsMs});
        }
    }
    apply(records);
    // Kept for the replay in finishSnapshot(), whose snapshot may be older than these updates.
    if (m_loading)
        for (const QJsonValue &entry : records)
            m_buffer.append(entry);
}

QVariantMap TeamPresence::fields(const QString &user, bool connected) const {
    const auto stored = m_records.constFind(user);
    const bool known = stored != m_records.cend();
    QString presence = QStringLiteral("unknown");
    // Without a connection presence is unknown, though last seen is still given. When connected, a
    // teammate without a record is offline once a snapshot has been loaded and unknown before
    // that.
    if (connected && known && statusOf(stored->value(kStat)) == kOnline)
        presence = QStringLiteral("online");
    else if (connected && (m_loaded || known))
        presence = QStringLiteral("offline");
    QString lastSeen;
    if (known)
        if (const QDateTime seen = parseTime(stored->value(kSeen)); seen.isValid())
            lastSeen = seen.toUTC().toString(Qt::ISODateWithMs);
    return {{QStringLiteral("presence"), presence}, {QStringLiteral("lastSeen"), lastSeen}};
}

void TeamPresence::clearRecords() {
    m_records.clear();
    m_loaded = false;
}

QStringList TeamPresence::typists(const QString &room, const QString &self, qint64 nowMs) const {
    QStringList users;
    // The end time is exclusive, matching expireTyping(), so an entry past its time is left out
    // even before it is removed.
    for (const Typing &typing : m_typing)
        if (typing.user != self && typing.room == room && nowMs < typing.until)
            users.append(typing.user);
    return users;
}

void TeamPresence::expireTyping(qint64 nowMs) {
    m_typing.removeIf([nowMs](const Typing &typing) { return typing.until <= nowMs; });
}

void TeamPresence::reset() {
    m_typing.clear();
    clearRecords();
    // Advances the generation, so a snapshot still under way is refused when it arrives and can't
    // refill the cleared records.
    dropSnapshot();
}

QString TeamPresence::typingText(const QStringList &typists,
                                 const std::function<QString(const QString &user)> &nameOf) {
    QStringList names;
    for (const QString &user : typists)
        names.append(nameOf(user));
    if (names.isEmpty())
        return {};
    // One name gives "Ann is typing…", two give "Ann, Ben are typing…".
    return names.join(QStringLiteral(", ")) +
           (names.size() == 1 ? QStringLiteral(" is typing…") : QStringLiteral(" are typing…"));
}
