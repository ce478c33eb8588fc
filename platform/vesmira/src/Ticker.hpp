#pragma once

#include <QThread>
#include <atomic>
#include <functional>
#include <set>
#include <vector>

#include "vesmira/vsm.h"

class QObject;
class QTimer;

// A clock with its own thread. Every 10 ms it runs each attached source and the chain linked after it.
// Real devices are opened and closed on that thread, when a filter first runs and when it stops.
struct VsmTicker {
    VsmTicker();
    ~VsmTicker();
    VsmTicker(const VsmTicker &) = delete;
    VsmTicker &operator=(const VsmTicker &) = delete;

    int attach(VsmFilter *source);
    // Returns once the chain no longer runs.
    int detach(VsmFilter *source);
    // Closes what a filter opened on this ticker's thread (the filter is about to go).
    void release(VsmFilter *filter);
    unsigned long long tickCount() const { return m_ticks.load(); }

private:
    void tick();
    void runOnThread(const std::function<void()> &f);

    QThread m_thread;
    QObject *m_context = nullptr;
    QTimer *m_timer = nullptr;
    bool m_ticking = false; // ticker thread only: no tick inside a tick
    std::atomic<unsigned long long> m_ticks = 0;
    // Guarded by the graph mutex.
    std::vector<VsmFilter *> m_sources;
    std::set<VsmFilter *> m_started;
};
