#pragma once

#include <functional>

class QObject;
class QTimer;

// The live chat's clocks: the single-shot poll with its back-off after failures, the presence heartbeat and
// the one-second tick. The timers are children of the owner, named "livechatPoll", "livechatHeartbeat" and
// "livechatTick".
class LiveChatPolling {
public:
    static constexpr int kPollVisibleMs = 5000;
    static constexpr int kPollHiddenMs = 30000;
    static constexpr int kHeartbeatMs = 30000;
    static constexpr int kTickMs = 1000;
    static constexpr int kFirstRetryMs = 10000;
    static constexpr int kLongestRetryMs = 60000;

    struct Links {
        // One poll of the page's lists.
        std::function<void()> poll;
        std::function<void()> heartbeat;
        std::function<void()> tick;
        // The page is shown in an active window: polls come at the shorter interval.
        std::function<bool()> onScreen;
    };

    LiveChatPolling(QObject *owner, Links links);
    // The timers go with the part, not later with their owner.
    ~LiveChatPolling();
    LiveChatPolling(const LiveChatPolling &) = delete;
    LiveChatPolling &operator=(const LiveChatPolling &) = delete;

    // Heartbeat and tick running, the next poll at the visible interval.
    void start();
    void startPoll(int ms);
    // Poll and heartbeat stopped; the tick goes on.
    void stopTimers();
    // Every timer stopped and the back-off forgotten.
    void stopAll();
    // One more failure: the wait doubles from 10 s up to 60 s.
    void backOff();
    // A good answer: polls at the usual interval again.
    void clearRetry() { m_retryDelay = 0; }
    [[nodiscard]] int retryDelay() const { return m_retryDelay; }
    [[nodiscard]] int pollInterval() const { return m_pollInterval; }
    // Runs every timer this many times faster.
    void setTimeDivisor(int divisor);

private:
    void pollCycle();
    [[nodiscard]] int scaled(int ms) const;

    Links m_links;
    QTimer *m_pollTimer;
    QTimer *m_heartbeatTimer;
    QTimer *m_tickTimer;
    int m_retryDelay = 0;
    int m_pollInterval = 0;
    int m_timeDivisor = 1;
};
