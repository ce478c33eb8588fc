/*
 * Runs an event loop on a thread that publishes itself as the process's library thread, together
 * with a context object that posted functions can target. run() creates the context, registers and
 * wakes waiters under one mutex, loops, then withdraws the registrations before it deletes the
 * context. Two atomics hold the registrations: one may name any QThread, the other a running
 * Thread whose context can be read.
 */
#include "framework/thread/Thread.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <clocale>

namespace {
std::atomic<QThread *> g_libraryThread{nullptr};
// The Thread that registered itself from run(); only this one is ever dereferenced.
std::atomic<Thread *> g_runningThread{nullptr};

// Clears the registration when it still names the thread.
template <class T> void forget(std::atomic<T *> &registry, T *thread) {
    // Compare and clear are one atomic step, so a thread that ends late cannot erase its
    // successor: with B registered, forgetting A leaves B in place.
    registry.compare_exchange_strong(thread, nullptr, std::memory_order_acq_rel);
}
} // namespace

Thread::Thread(QObject *parent)
    : QThread(parent) {}

Thread::~Thread() {
    forget(g_runningThread, this);
    releaseLibraryThread(this);
    // Null after a normal end of run(), which deletes the context itself.
    if (QObject *context = m_context.load(std::memory_order_acquire))
        context->deleteLater();
}

QObject *Thread::getThreadContext() const {
    return m_context.load(std::memory_order_acquire);
}

bool Thread::waitForContext(int ms) const {
    // run() publishes under this same mutex, so its wake-up cannot fall between the check and the
    // wait.
    QMutexLocker locker(&m_contextMutex);
    if (!getThreadContext())
        m_contextReady.wait(&m_contextMutex, QDeadlineTimer(ms));
    return getThreadContext() != nullptr;
}

QThread *Thread::getLibraryThread() {
    return g_libraryThread.load(std::memory_order_acquire);
}

void Thread::setLibraryThread(QThread *thread) {
    g_libraryThread.store(thread, std::memory_order_release);
}

void Thread::releaseLibraryThread(QThread *thread) {
    forget(g_libraryThread, thread);
}

QObject *Thread::getLibraryContext() {
    Thread *running = g_runningThread.load(std::memory_order_acquire);
    // A plain QThread registered through setLibraryThread() fails this comparison and gives null.
    return running && running == getLibraryThread() ? running->getThreadContext() : nullptr;
}

void Thread::run() {
    qInfo() << "Thread is running";
    {
        QMutexLocker locker(&m_contextMutex);
        // Created here rather than in the constructor, so that the context belongs to this thread
        // and functions posted to it run here.
        m_context.store(new QObject(), std::memory_order_release);
        g_runningThread.store(this, std::memory_order_release);
        setLibraryThread(this);
        m_contextReady.wakeAll();
    }
    setlocale(LC_CTYPE, ".UTF8");
    // A positive exit code starts the loop again; quit() yields 0 and ends it.
    while (exec() > 0) {
    }
    forget(g_runningThread, this);
    releaseLibraryThread(this);
    // The context lives on this thread; delete it before the thread's event dispatcher goes.
    delete m_context.exchange(nullptr, std::memory_order_acq_rel);
}

bool isLibraryThread() {
    QThread *library = Thread::getLibraryThread();
    return library && QThread::currentThread() == library;
}

bool checkLibraryThread(const QString &caller) {
    QThread *library = Thread::getLibraryThread();
    // With no library thread registered the check passes, whereas isLibraryThread() returns false
    // then.
    if (!library || QThread::currentThread() == library)
        return true;
    qCritical().noquote() << "[Thread] Not processing in Vorlane thread from" << caller;
    return false;
}

bool checkMainThread(const QString &caller) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return true;
    qCritical().noquote() << "[Thread] Not processing in Main thread from" << caller;
    return false;
}
