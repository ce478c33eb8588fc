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
    // `neededByStop`, when set, is asked on the queue's thread at a stop whether the event must still run then.
    void post(std::function<void()> event, std::function<bool()> neededByStop = {}) {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back({std::move(event), std::move(neededByStop)});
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
        std::deque<Event> batch;
        {
            std::lock_guard lock(m_mutex);
            if (m_events.empty())
                return;
            batch.swap(m_events);
        }
        for (auto &event : batch)
            event.run();
    }
    bool empty() const {
        std::lock_guard lock(m_mutex);
        return m_events.empty();
    }
    // Drops what is queued but the events a stop still needs, which keep their order.
    void clearForStop() {
        std::deque<Event> queued;
        {
            std::lock_guard lock(m_mutex);
            queued.swap(m_events);
        }
        // Asked and dropped without the lock: either may post.
        std::deque<Event> kept;
        for (auto &event : queued)
            if (event.neededByStop && event.neededByStop())
                kept.push_back(std::move(event));
        if (kept.empty())
            return;
        std::lock_guard lock(m_mutex);
        // Before what came in meanwhile.
        m_events.insert(m_events.begin(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    }

private:
    struct Event {
        std::function<void()> run;
        std::function<bool()> neededByStop;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Event> m_events;
    std::mutex m_wakeMutex;
    std::function<void()> m_wake;
};

} // namespace vorlane
