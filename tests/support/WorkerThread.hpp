#pragma once

#include <QString>
#include <QThread>

#include <functional>

// A test peer's object that lives and dies on a thread of its own, so it answers while the test's thread waits.
class WorkerThread {
public:
    explicit WorkerThread(const QString &name);
    // Deletes the worker on its thread, then ends the thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    // Takes the worker, moves it to the thread and runs `open` there; what `open` returned.
    bool start(QObject *worker, const std::function<bool()> &open);
    // Runs `step` on the worker's thread and waits for it.
    void run(const std::function<void()> &step);

private:
    QThread m_thread;
    QObject *m_worker = nullptr;
};
