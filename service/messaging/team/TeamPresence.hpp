#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// Presence and typing of teammates as the messaging socket reports them: the last accepted record of each user
// under the order rules of snapshots and updates, a snapshot under way with the updates that arrive meanwhile, and
// who types in which room until when. Plain state: the service asks the server and announces the changes.
class TeamPresence {
public:
    // An ISO 8601 time with or without milliseconds; invalid otherwise.
    [[nodiscard]] static QDateTime parseTime(const QVariant &value);

    // A snapshot request starts: the generation its answer must carry; updates are kept until it ends.
    [[nodiscard]] quint32 beginSnapshot();
    // The answer to the snapshot of `generation`: false, with nothing changed, for an answer outdated by a newer
    // snapshot or a reset. Otherwise the loading ends and, with a `snapshot`, the records are replaced by it and the
    // updates kept meanwhile applied over it.
    bool finishSnapshot(quint32 generation, const QJsonArray *snapshot);
    [[nodiscard]] bool isLoading() const { return m_loading; }
    // A snapshot in flight is dropped with the updates kept for it.
    void dropSnapshot();

    // Records accepted one by one: an older record than the stored one is ignored, and at an equal time offline wins.
    void apply(const QJsonArray &records);
    // Records of an "updatePresence" notification at `nowMs`: typing indications, then the presence records, also kept
    // for a snapshot under way.
    void applyUpdate(const QJsonArray &records, qint64 nowMs);
    // "presence" ("online", "offline" or "unknown") and "lastSeen" (ISO time with milliseconds, UTC, or empty).
    [[nodiscard]] QVariantMap fields(const QString &user, bool connected) const;
    // The records and whether a snapshot was loaded since they were last cleared.
    [[nodiscard]] const QHash<QString, QVariantMap> &records() const { return m_records; }
    [[nodiscard]] bool isLoaded() const { return m_loaded; }
    void clearRecords();

    // The users other than `self` typing in `room` at `nowMs`, first indication first.
    [[nodiscard]] QStringList typists(const QString &room, const QString &self, qint64 nowMs) const;
    // "<name> is typing…" or "<name>, <name> are typing…" for the typists' names; empty when no one types.
    [[nodiscard]] static QString typingText(const QStringList &typists,
                                            const std::function<QString(const QString &user)> &nameOf);
    [[nodiscard]] bool anyoneTyping() const { return !m_typing.isEmpty(); }
    // Forgets the indications that ended by `nowMs`.
    void expireTyping(qint64 nowMs);
    // Everything: records, snapshot and typing.
    void reset();
    // How long a typing indication lasts after its update (6 s unless set).
    void setTypingLasts(qint64 ms) { m_typingLastsMs = ms; }

private:
    void replace(const QJsonArray &snapshot);

    struct Typing {
        QString user;
        QString room;
        qint64 until = 0;
    };
    QList<Typing> m_typing;
    qint64 m_typingLastsMs = 6000;
    QHash<QString, QVariantMap> m_records;
    bool m_loaded = false;
    // Records that arrived while a snapshot was loading, applied again over it.
    QJsonArray m_buffer;
    bool m_loading = false;
    quint32 m_generation = 0;
};
