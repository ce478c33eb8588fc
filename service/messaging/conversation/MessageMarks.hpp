#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// What this sign-in knows of single messages beyond their rows, by message key (channel, conversation and id): the
// messages the user hid, and the latest reaction state of each ("reactions", "reactionVersion",
// "reactionCapabilities"), which a row of an older load or push must not undo.
class MessageMarks {
public:
    void hide(const QString &key) { m_hidden.insert(key); }
    void unhide(const QString &key) { m_hidden.remove(key); }
    [[nodiscard]] bool isHidden(const QString &key) const { return m_hidden.contains(key); }
    // Merges the reaction state of `row` (unless older) and returns the row with the state that stands.
    [[nodiscard]] QVariantMap mergeReactions(const QString &key, const QVariantMap &row);
    // Merges a reaction update of the server into the state of `key`; the state that stands.
    const QVariantMap &updateReactions(const QString &key, const QVariantMap &update);
    // The rows of one conversation, whose keys start with `prefix`, without the hidden ones and with the reaction
    // state that stands; the rows themselves when nothing is marked.
    [[nodiscard]] QVariantList shown(const QVariantList &rows, const QString &prefix) const;
    void clear();

    // The marks as they are: what published lists compare to learn whether they changed.
    [[nodiscard]] const QSet<QString> &hidden() const { return m_hidden; }
    [[nodiscard]] const QHash<QString, QVariantMap> &reactions() const { return m_reactions; }

private:
    QSet<QString> m_hidden;
    QHash<QString, QVariantMap> m_reactions;
};
