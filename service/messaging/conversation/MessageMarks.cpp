/*
 * Keeps hidden keys and reaction states apart from the rows, so that both survive a reload and can
 * be laid over whatever rows arrive. Reaction states enter through a version-checked merge, and
 * building a list only reads them.
 */
#include "service/messaging/conversation/MessageMarks.hpp"

#include "service/messaging/conversation/MessageReactions.hpp"

QVariantMap MessageMarks::mergeReactions(const QString &key, const QVariantMap &row) {
    // An unknown key gets an empty state of version 0, which a row of any version may replace.
    QVariantMap &cached = m_reactions[key];
    cached = MessageReactions::merge(cached, row);
    return MessageReactions::applyState(row, cached);
}

const QVariantMap &MessageMarks::updateReactions(const QString &key, const QVariantMap &update) {
    QVariantMap &cached = m_reactions[key];
    cached = MessageReactions::merge(cached, update);
    return cached;
}

// Order is kept, and the stored marks are not changed.
QVariantList MessageMarks::shown(const QVariantList &rows, const QString &prefix) const {
    if (m_hidden.isEmpty() && m_reactions.isEmpty())
        return rows;
    const QString idKey = QStringLiteral("id");
    QVariantList kept;
    kept.reserve(rows.size());
    QString key;
    for (const QVariant &entry : rows) {
        const QVariantMap row = entry.toMap();
        key.resize(0);
        key.append(prefix).append(row.value(idKey).toString());
        if (m_hidden.contains(key))
            continue;
        const auto cached = m_reactions.constFind(key);
        // A row already carrying the state is passed on as it is, which spares a changed copy of
        // its map.
        kept.append(cached == m_reactions.constEnd() || MessageReactions::holdsState(row, *cached)
                        ? entry
                        : QVariant(MessageReactions::applyState(row, *cached)));
    }
    return kept;
}

void MessageMarks::clear() {
    m_hidden.clear();
    m_reactions.clear();
}
