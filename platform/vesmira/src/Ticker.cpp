/*
 * Runs chains of filters from a 10 ms timer on a thread owned by the ticker. Work that touches the
 * lists of sources and started filters is sent to that thread and done under one mutex, so it
 * cannot overlap a turn. A turn starts each filter the first time it meets it; detach, release and
 * the destructor stop it again on the same thread.
 */
#include "Ticker.hpp"

#include <desktop/RealtimeThread.hpp>

#include <QObject>
#include <QTimer>
#include <algorithm>

#include "AudioBlock.hpp"
#include "Filter.hpp"
#include "GraphLock.hpp"

namespace vesmira {
// One mutex serves the whole process, so turns of different tickers also exclude each other. It is
// not recursive: attach, detach and release must not be called while holding it.
std::mutex &graphMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace vesmira

namespace {
constexpr int kTickMs = 10;
} // namespace

VsmTicker::VsmTicker() {
    m_thread.setObjectName(QStringLiteral("vsm-ticker"));
    m_context = new QObject();
    // The move comes before the first runOnThread, which needs the context to live on the ticker
    // thread.
    m_context->moveToThread(&m_thread);
    m_thread.start();
    runOnThread([this] {
        // The graph's turns keep their pace while the machine is busy.
        desktop::RealtimeThread::raiseCurrent(desktop::RealtimeThread::Ask::Realtime);
        // A QTimer works on the thread it lives on, so it is created there, as a child of the
        // context.
        m_timer = new QTimer(m_context);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_context, [this] { tick(); });
        m_timer->start(kTickMs);
    });
}

VsmTicker::~VsmTicker() {
    runOnThread([this] {
        std::lock_guard lock(vesmira::graphMutex());
        for (auto *filter : m_started) {
            filter->stop();
            filter->startedOn = nullptr;
        }
        m_started.clear();
        for (auto *source : m_sources)
            source->attachedTo = nullptr;
        m_sources.clear();
        // Deleting the context here also destroys its child timer on the timer's own thread, so no
        // further tick can come.
        delete m_context;
        m_context = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
}

void VsmTicker::runOnThread(const std::function<void()> &f) {
    // A blocking queued call to the current thread would wait for itself forever, so it runs
    // directly.
    if (QThread::currentThread() == &m_thread)
        f();
    else
        QMetaObject::invokeMethod(m_context, f, Qt::BlockingQueuedConnection);
}

int VsmTicker::attach(VsmFilter *source) {
    int result = -1;
    runOnThread([&] {
        std::lock_guard lock(vesmira::graphMutex());
        // A source runs on one ticker, once; it must be a filter without input.
        if (source->attachedTo || source->hasInput())
            return;
        source->attachedTo = this;
        m_sources.push_back(source);
        result = 0;
    });
    return result;
}

int VsmTicker::detach(VsmFilter *source) {
    int result = -1;
    runOnThread([&] {
        std::lock_guard lock(vesmira::graphMutex());
        if (source->attachedTo != this)
            return;
        std::erase(m_sources, source);
        source->attachedTo = nullptr;
        // Only filters still linked behind the source are reached; ones unlinked earlier stay in
        // m_started until release or the destructor.
        for (auto *filter = source; filter; filter = filter->next) {
            if (filter->startedOn == this) {
                filter->stop();
                filter->startedOn = nullptr;
                m_started.erase(filter);
            }
        }
        result = 0;
    });
    return result;
}

void VsmTicker::release(VsmFilter *filter) {
    runOnThread([&] {
        std::lock_guard lock(vesmira::graphMutex());
        if (filter->startedOn != this)
            return;
        filter->stop();
        filter->startedOn = nullptr;
        m_started.erase(filter);
    });
}

void VsmTicker::tick() {
    if (m_ticking)
        return;
    m_ticking = true;
    std::lock_guard lock(vesmira::graphMutex());
    for (auto *source : m_sources) {
        vesmira::AudioBlock block;
        for (auto *filter = source; filter; filter = filter->next) {
            if (!filter->startedOn) {
                filter->start();
                filter->startedOn = this;
                m_started.insert(filter);
            }
            if (filter == source)
                filter->produce(block);
            else
                filter->process(block);
        }
    }
    m_ticking = false;
    ++m_ticks;
}
