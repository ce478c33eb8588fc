#pragma once

#include <QSet>
#include <QStringList>

// The conversations forgotten locally after their deletion, by lower-case id, so that a list page or a read that
// still names one leaves it out. At most 256 are kept; the oldest go first, never the open conversation.
class SupervisorDeletedConversations {
public:
    static constexpr int kKept = 256;

    [[nodiscard]] bool contains(const QString &id) const { return m_ids.contains(id.toLower()); }
    // Remembers `id`, then forgets the oldest ids beyond the limit except `open`.
    void remember(const QString &id, const QString &open);
    // An id of the saved state; refused when known already or the limit is reached.
    bool restore(const QString &id);
    // Oldest first.
    [[nodiscard]] QStringList ids() const { return m_order; }
    [[nodiscard]] qsizetype size() const { return m_order.size(); }
    void clear();

private:
    QSet<QString> m_ids;
    // Insertion order of `m_ids`.
    QStringList m_order;
};
