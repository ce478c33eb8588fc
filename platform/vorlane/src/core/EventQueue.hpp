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
        wake();
    }
    // Tells the owner of the iterations that work is waiting earlier than it knew.
    void wake() {
        std::lock_guard lock(m_wakeMutex);
        if (m_wake)
            m_wake();
    }
    // Called, on the posting thread, after each event is queued.
    void setWakeUp(std::function<void()> wake) {
        std::lock_guard lock(m_wakeMutex);
        m_wake = std::move(wake);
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
            if (m_events.empty())
                return;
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
    std::mutex m_wakeMutex;
    std::function<void()> m_wake;
};

} // namespace vorlane
