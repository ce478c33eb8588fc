/*
 * Keeps a bounded memory of deleted ids in a set for lookup and a list for age; both must change
 * together, since eviction picks from the list and removes from both.
 */
#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"

void SupervisorDeletedConversations::remember(const QString &conversationId, const QString &open) {
    const QString id = conversationId.toLower();
    if (!m_ids.contains(id)) {
        m_ids.insert(id);
        m_order.append(id);
    }
    const QString kept = open.toLower();
    // With 257 ids and the open one oldest, index 0 is skipped and index 1 evicted. Taking an
    // entry moves the next into its place, so the index stays.
    for (qsizetype index = 0; m_order.size() > kKept && index < m_order.size();) {
        if (m_order.at(index) == kept) {
            ++index;
            continue;
        }
        m_ids.remove(m_order.takeAt(index));
    }
}

bool SupervisorDeletedConversations::restore(const QString &conversationId) {
    const QString id = conversationId.toLower();
    if (m_ids.size() >= kKept || m_ids.contains(id))
        return false;
    m_ids.insert(id);
    m_order.append(id);
    return true;
}

void SupervisorDeletedConversations::clear() {
    m_ids.clear();
    m_order.clear();
}
