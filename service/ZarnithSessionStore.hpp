#pragma once

#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <deque>
#include <functional>

#include "service/ZarnithKeychain.hpp"

// Runs the keychain's operations one at a time, in the order they were asked for, on a worker thread
// of its own, and hands each result to its completion on the thread the store lives in. Every
// completion must be callable; it is called unless the store is destroyed first.
class ZarnithSessionStore : public QObject {
    Q_OBJECT
public:
    using ReadCompletion = std::function<void(const ZarnithKeychain::ReadResult &result)>;
    using StatusCompletion = std::function<void(qint32 status)>;

    explicit ZarnithSessionStore(QObject *parent = nullptr);
    // Waits until every queued job has run; completions not yet delivered are dropped.
    ~ZarnithSessionStore() override;

    void read(const QString &key, ReadCompletion done);
    void remove(const QString &key, StatusCompletion done);
    // With a marker key, the outcome (true for success) is also kept in the application's settings
    // under that key; a marker that cannot be saved turns a success into MarkerNotSaved.
    void write(const QString &key, const QByteArray &data, StatusCompletion done, const QString &markerKey = QString());

private:
    struct Job {
        std::function<ZarnithKeychain::ReadResult()> work;
        ReadCompletion done;
    };

    void enqueue(Job job);
    void drain();
    [[nodiscard]] qint32 saveMarker(const QString &markerKey, qint32 status);

    ZarnithKeychain::Backend m_backend;
    QThreadPool m_pool;
    QMutex m_queueLock;
    QMutex m_markerLock;
    std::deque<Job> m_queue;
    bool m_running = false;
};
