#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>

// The thread that runs the VoIP library and every library-thread model.
class Thread : public QThread {
public:
    explicit Thread(QObject *parent = nullptr);
    ~Thread() override;

    // Receiver of functions posted to the library thread; null until run() has created it.
    [[nodiscard]] QObject *getThreadContext() const;
    // Waits at most `ms` milliseconds for the context; true as soon as it exists.
    bool waitForContext(int ms) const;

    // The process's library thread: a Thread registers itself when it starts running and lets go when it ends;
    // the owner of the library objects registers the thread it puts them on. Null when there is none.
    [[nodiscard]] static QThread *getLibraryThread();
    static void setLibraryThread(QThread *thread);
    // Lets go of the registration only when it still names this thread.
    static void releaseLibraryThread(QThread *thread);
    // A receiver on the library thread for posted functions; null unless the library thread is a running Thread.
    [[nodiscard]] static QObject *getLibraryContext();

protected:
    void run() override;

private:
    std::atomic<QObject *> m_context{nullptr};
    mutable QMutex m_contextMutex;
    mutable QWaitCondition m_contextReady;
};

// Thread checks: a report, not a guard; the caller's work proceeds on any thread.
[[nodiscard]] bool isLibraryThread();
bool checkLibraryThread(const QString &caller);
bool checkMainThread(const QString &caller);
