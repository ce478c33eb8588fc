// Presence of teammates (snapshots and incremental records, with their order rules) and typing
// indications: those of others in the open room, and the user's own notice to the server.
#include <QJsonObject>

#include "service/TolvarService.hpp"

namespace {
const QString kUser = QStringLiteral("user");
const QString kStat = QStringLiteral("stat");
const QString kSeen = QStringLiteral("seen");
constexpr int kOffline = 1;
constexpr int kOnline = 2;
constexpr qint64 kSnapshotSkewMs = 5000;
constexpr qint64 kTypingLastsMs = 6000;
constexpr qint64 kTypingNoticeMs = 3000;

int statusOf(const QVariant &stat) {
    bool ok = false;
    const int status = stat.toInt(&ok);
    return ok ? status : 0;
}

// Invalid times count as earlier than every valid one.
bool earlier(const QDateTime &a, const QDateTime &b) {
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}
} // namespace

QDateTime TolvarService::parsePresenceTime(const QVariant &value) {
    const QString text = value.toString();
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    return time;
}

void TolvarService::refreshPresence() {
    if (!isConnected() || m_presenceLoading)
        return;
    m_presenceLoading = true;
    m_presenceBuffer = QJsonArray();
    const quint32 generation = ++m_presenceGeneration;
    rpc(
        QStringLiteral("getPresence"), {},
        [this, generation](bool ok, const QJsonValue &result) {
            if (generation != m_presenceGeneration)
                return;
            m_presenceLoading = false;
            if (ok && result.isArray()) {
                replacePresence(result.toArray());
                applyPresence(m_presenceBuffer);
            }
            m_presenceBuffer = QJsonArray();
            emit changed();
        },
        false);
}

void TolvarService::replacePresence(const QJsonArray &snapshot) {
    const QHash<QString, QVariantMap> previous = std::exchange(m_presence, {});
    m_presenceLoaded = true;
    QDateTime newest;
    for (const QJsonValue &entry : snapshot)
        if (const QDateTime seen = parsePresenceTime(entry.toObject().value(kSeen).toVariant()); earlier(newest, seen))
            newest = seen;

    for (const QJsonValue &entry : snapshot) {
        QJsonObject record = entry.toObject();
        const QDateTime seen = parsePresenceTime(record.value(kSeen).toVariant());
        const QVariantMap before = previous.value(jsonIdText(record.value(kUser)).trimmed());
        const QJsonValue stat = record.value(kStat);
        if (stat.isDouble() && stat.toDouble() == kOnline) {
            // A teammate whose activity lags the newest one, or whom a newer offline record names, is offline.
            const bool stale =
                !seen.isValid() || seen.msecsTo(newest) > kSnapshotSkewMs ||
                (statusOf(before.value(kStat)) == kOffline && !earlier(parsePresenceTime(before.value(kSeen)), seen));
            if (stale)
                record.insert(kStat, kOffline);
        }
        applyPresence(QJsonArray{record});
    }
}

void TolvarService::applyPresence(const QJsonArray &records) {
    for (const QJsonValue &entry : records) {
        const QJsonObject record = entry.toObject();
        const QString user = jsonIdText(record.value(kUser)).trimmed();
        const int status = statusOf(record.value(kStat).toVariant());
        if (user.isEmpty() || (status != kOffline && status != kOnline))
            continue;
        const auto stored = m_presence.constFind(user);
        const QDateTime time = parsePresenceTime(record.value(kSeen).toVariant());
        QVariant storedSeen;
        if (stored != m_presence.cend()) {
            storedSeen = stored->value(kSeen);
            const QDateTime storedTime = parsePresenceTime(storedSeen);
            if (time.isValid() && storedTime.isValid() && time < storedTime)
                continue;
            // At an equal time, offline wins.
            if (time.isValid() && time == storedTime && status == kOnline && statusOf(stored->value(kStat)) == kOffline)
                continue;
        }
        QVariantMap accepted = record.toVariantMap();
        if (!time.isValid()) {
            accepted.remove(kSeen);
            if (storedSeen.isValid())
                accepted.insert(kSeen, storedSeen);
        }
        m_presence.insert(user, accepted);
    }
}

void TolvarService::applyPresenceUpdate(const QJsonArray &records) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QJsonValue &entry : records) {
        const QJsonObject record = entry.toObject();
        const QString user = jsonIdText(record.value(kUser));
        if (user.isEmpty())
            continue;
        const QString room = jsonIdText(record.value(QLatin1String("typing")));
        const auto found = std::find_if(m_typing.begin(), m_typing.end(),
                                        [&user](const TypingEntry &typing) { return typing.user == user; });
        if (room.isEmpty() || room == QLatin1String("0")) {
            if (found != m_typing.end())
                m_typing.erase(found);
        } else if (found != m_typing.end()) {
            *found = {user, room, now + kTypingLastsMs};
        } else {
            m_typing.append({user, room, now + kTypingLastsMs});
        }
    }
    if (!m_typing.isEmpty() && !m_typingTimer.isActive())
        m_typingTimer.start();
    applyPresence(records);
    if (m_presenceLoading)
        for (const QJsonValue &entry : records)
            m_presenceBuffer.append(entry);
    emit changed();
}

QVariantMap TolvarService::presenceFields(const QString &user, bool connected) const {
    const auto stored = m_presence.constFind(user);
    const bool known = stored != m_presence.cend();
    QString presence = QStringLiteral("unknown");
    if (connected && known && statusOf(stored->value(kStat)) == kOnline)
        presence = QStringLiteral("online");
    else if (connected && (m_presenceLoaded || known))
        presence = QStringLiteral("offline");
    QString lastSeen;
    if (known)
        if (const QDateTime seen = parsePresenceTime(stored->value(kSeen)); seen.isValid())
            lastSeen = seen.toUTC().toString(Qt::ISODateWithMs);
    return {{QStringLiteral("presence"), presence}, {QStringLiteral("lastSeen"), lastSeen}};
}

void TolvarService::clearPresence() {
    m_presence.clear();
    m_presenceLoaded = false;
}

void TolvarService::resetPresenceSnapshot() {
    ++m_presenceGeneration;
    m_presenceLoading = false;
    m_presenceBuffer = QJsonArray();
}

void TolvarService::resetPresenceAndTyping() {
    m_typing.clear();
    m_typingTimer.stop();
    clearPresence();
    resetPresenceSnapshot();
    m_presenceTimer.stop();
}

void TolvarService::notifyTyping() {
    if (!isConnected() || m_activeSms || m_activeTarget.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastTypingSent < kTypingNoticeMs)
        return;
    m_lastTypingSent = now;
    rpc(QStringLiteral("notifyTyping"), QJsonArray{m_activeTarget}, {}, false);
}

QString TolvarService::getTypingText() const {
    if (!isConnected() || m_activeSms)
        return {};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QStringList names;
    for (const TypingEntry &typing : m_typing)
        if (typing.user != m_currentUserId && typing.room == m_activeTarget && now < typing.until)
            names.append(personName(typing.user));
    if (names.isEmpty())
        return {};
    return names.join(QStringLiteral(", ")) +
           (names.size() == 1 ? QStringLiteral(" is typing…") : QStringLiteral(" are typing…"));
}

void TolvarService::expireTyping() {
    if (m_typing.isEmpty()) {
        m_typingTimer.stop();
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_typing.removeIf([now](const TypingEntry &typing) { return typing.until <= now; });
    if (m_typing.isEmpty())
        m_typingTimer.stop();
    // Read again once a second while anyone types.
    emit changed();
}
