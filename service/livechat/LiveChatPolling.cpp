/*
 * Drives the live chat's timed work with three timers. Heartbeat and tick repeat at fixed
 * intervals, while the poll is single-shot and is started again after each cycle, with a delay
 * that depends on a running back-off and on visibility. scaled() shortens the waits by the time
 * divisor.
 */
#include "service/livechat/LiveChatPolling.hpp"

#include <QTimer>
#include <algorithm>

LiveChatPolling::LiveChatPolling(QObject *owner, Links links)
    : m_links(std::move(links))
    , m_pollTimer(new QTimer(owner))
    , m_heartbeatTimer(new QTimer(owner))
    , m_tickTimer(new QTimer(owner)) {
    m_pollTimer->setObjectName(QStringLiteral("livechatPoll"));
    m_heartbeatTimer->setObjectName(QStringLiteral("livechatHeartbeat"));
    m_tickTimer->setObjectName(QStringLiteral("livechatTick"));
    m_pollTimer->setSingleShot(true);
    m_heartbeatTimer->setInterval(kHeartbeatMs);
    m_tickTimer->setInterval(kTickMs);
    QObject::connect(m_pollTimer, &QTimer::timeout, owner, [this] { pollCycle(); });
    QObject::connect(m_heartbeatTimer, &QTimer::timeout, owner, [this] { m_links.heartbeat(); });
    QObject::connect(m_tickTimer, &QTimer::timeout, owner, [this] { m_links.tick(); });
}

LiveChatPolling::~LiveChatPolling() {
    delete m_pollTimer;
    delete m_heartbeatTimer;
    delete m_tickTimer;
}

void LiveChatPolling::start() {
    m_heartbeatTimer->start(scaled(kHeartbeatMs));
    m_tickTimer->start(scaled(kTickMs));
    startPoll(kPollVisibleMs);
}

void LiveChatPolling::pollCycle() {
    m_links.poll();
    // Chosen after poll() has run, so a backOff() called during it already counts; a retry delay
    // takes precedence over visibility.
    startPoll(m_retryDelay != 0 ? m_retryDelay : m_links.onScreen() ? kPollVisibleMs : kPollHiddenMs);
}

void LiveChatPolling::startPoll(int ms) {
    m_pollInterval = ms;
    m_pollTimer->start(scaled(ms));
}

void LiveChatPolling::stopTimers() {
    m_pollTimer->stop();
    m_heartbeatTimer->stop();
}

void LiveChatPolling::stopAll() {
    stopTimers();
    m_tickTimer->stop();
    m_retryDelay = 0;
}

void LiveChatPolling::backOff() {
    // The first call gives kFirstRetryMs, the next ones two and four times that, and so on up to
    // kLongestRetryMs.
    m_retryDelay = m_retryDelay == 0 ? kFirstRetryMs : std::min(m_retryDelay * 2, kLongestRetryMs);
}

void LiveChatPolling::setTimeDivisor(int divisor) {
    // At least 1, since scaled() divides by it.
    m_timeDivisor = std::max(1, divisor);
    m_heartbeatTimer->setInterval(scaled(kHeartbeatMs));
    m_tickTimer->setInterval(scaled(kTickMs));
}

int LiveChatPolling::scaled(int ms) const {
    // Integer division can reach 0, for instance 500 / 1000, and a timer of 0 ms would fire on
    // each pass of the event loop.
    return std::max(1, ms / m_timeDivisor);
}
