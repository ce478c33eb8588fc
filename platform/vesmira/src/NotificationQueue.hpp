#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "vesmira/vsm.h"

namespace vesmira {

// Filter notifications waiting to be delivered on the thread that iterates the owning VoIP core.
class NotificationQueue {
public:
    void post(VsmFilter *filter, VsmFilterNotifyFunc func, void *userData, unsigned int eventId);
    // Delivers what was queued before the call; notifications raised meanwhile wait for the next call.
    void dispatch();
    // Drops the pending notifications of a filter that goes away.
    void forget(const VsmFilter *filter);

private:
    struct Entry {
        std::uint64_t seq;
        VsmFilter *filter;
        VsmFilterNotifyFunc func;
        void *userData;
        unsigned int eventId;
    };
    std::mutex m_mutex;
    std::deque<Entry> m_entries;
    std::uint64_t m_nextSeq = 0;
};

} // namespace vesmira
