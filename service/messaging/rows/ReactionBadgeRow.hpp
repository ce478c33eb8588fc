#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One reaction badge as the views read it: the fields of a `ReactionBadge` map, each typed, a missing one with its
// default (the empty text, 0, false, no users).
class ReactionBadgeRow {
    Q_GADGET
    Q_PROPERTY(QString emoji MEMBER m_emoji)
    Q_PROPERTY(int count MEMBER m_count)
    Q_PROPERTY(bool mine MEMBER m_mine)
    // The reacting users' ids as texts.
    Q_PROPERTY(QStringList users MEMBER m_users)
public:
    [[nodiscard]] static ReactionBadgeRow of(const QVariantMap &badge);

    bool operator==(const ReactionBadgeRow &other) const = default;

    QString m_emoji;
    int m_count = 0;
    bool m_mine = false;
    QStringList m_users;
};
Q_DECLARE_METATYPE(ReactionBadgeRow)
