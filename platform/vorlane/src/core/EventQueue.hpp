#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace vorlane {

// Events waiting for the next iterate(). Events queued while a batch runs wait for the next batch.
class EventQueue {
public:
    void post(std::function<void()> event) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    // Runs the events queued before the call.
    void runPending() {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(m_mutex);
            batch.swap(m_events);
        }
        for (auto &event : batch)
            event();
    }
    bool empty() const {
        std::lock_guard lock(m_mutex);
        return m_events.empty();
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_events;
};

} // namespace vorlane
