#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vorlane {

// Events waiting for the next iterate(). Events queued while a batch runs wait for the next batch.
class EventQueue {
public:
    void post(std::function<void()> event) {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(std::move(event));
        }
        m_posted.notify_all();
    }
    // Waits until an event is queued or the time is up; true when one is.
    bool waitFor(std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_mutex);
        return m_posted.wait_for(lock, timeout, [this] { return !m_events.empty(); });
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
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_events;
};

} // namespace vorlane
