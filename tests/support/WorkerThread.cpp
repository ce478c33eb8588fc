/*
 * Keeps a worker object on its own thread and makes callers wait for each step.
 */
#include "support/WorkerThread.hpp"

WorkerThread::WorkerThread(const QString &name) {
    m_thread.setObjectName(name);
}

WorkerThread::~WorkerThread() {
    // Deleted before quit(), because the blocking call needs the thread's event loop running.
    if (m_worker)
        run([worker = m_worker] { delete worker; });
    m_thread.quit();
    m_thread.wait();
}

bool WorkerThread::start(QObject *worker, const std::function<bool()> &open) {
    m_thread.start();
    m_worker = worker;
    m_worker->moveToThread(&m_thread);
    bool opened = false;
    run([&] { opened = open(); });
    return opened;
}

void WorkerThread::run(const std::function<void()> &step) {
    // Calling this from the worker's own thread would deadlock.
    QMetaObject::invokeMethod(m_worker, step, Qt::BlockingQueuedConnection);
}
