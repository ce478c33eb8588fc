/*
 * Runs a step on another thread and returns once it has finished, handling the caller's own events
 * meanwhile; slots on the calling thread can therefore run before this returns.
 */
#include "framework/thread/WaitingCall.hpp"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

void runInThreadAndWait(QObject *context, const std::function<void()> &step) {
    if (!context || context->thread() == QThread::currentThread()) {
        step();
        return;
    }
    // Shared ownership, because the waiting side may return and drop its reference while the
    // posted function is still finishing.
    auto done = std::make_shared<std::atomic_bool>(false);
    QThread *waiting = QThread::currentThread();
    QMetaObject::invokeMethod(context, [step, done, waiting]() {
        step();
        done->store(true);
        // Wakes the waiting loop.
        if (auto *dispatcher = QAbstractEventDispatcher::instance(waiting))
            dispatcher->wakeUp();
    });
    while (!done->load())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}
