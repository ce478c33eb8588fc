/*
 * Keeps filter events in posting order under a mutex and runs their callbacks later, on the thread
 * that calls dispatch.
 */
#include "NotificationQueue.hpp"

#include <algorithm>

namespace vesmira {

void NotificationQueue::post(VsmFilter *filter, VsmFilterNotifyFunc func, void *userData, unsigned int eventId) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back({m_nextSeq++, filter, func, userData, eventId});
}

void NotificationQueue::dispatch() {
    std::uint64_t limit;
    {
        std::lock_guard lock(m_mutex);
        // With 5 and 6 queued the limit is 7, so an event posted by a callback, numbered 7, cannot
        // keep this loop going.
        limit = m_nextSeq;
    }
    // One entry at a time: a callback may destroy a filter whose notification is still queued.
    for (;;) {
        Entry entry;
        {
            std::lock_guard lock(m_mutex);
            if (m_entries.empty() || m_entries.front().seq >= limit)
                return;
            entry = m_entries.front();
            m_entries.pop_front();
        }
        // Called with the mutex released, because a callback may post or forget, which lock it
        // again.
        entry.func(entry.userData, entry.filter, entry.eventId, nullptr);
    }
}

void NotificationQueue::forget(const VsmFilter *filter) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [filter](const Entry &e) { return e.filter == filter; });
}

} // namespace vesmira
