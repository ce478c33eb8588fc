/*
 * Queues keychain reads, writes and removals as pairs of work and completion and runs them one
 * after another on a pool thread. The public calls only add a job through enqueue, which starts
 * drain when none is active; drain takes jobs from the front and posts each result back to this
 * object's thread. The queue and m_running are shared between the threads and are used only under
 * m_queueLock.
 */
#include "service/ZarnithSessionStore.hpp"

#include <QMutexLocker>
#include <QSettings>
#include <memory>

#include <desktop/DataProtection.hpp>

ZarnithSessionStore::ZarnithSessionStore(QObject *parent)
    : QObject(parent)
    , m_backend(ZarnithKeychain::defaultBackend()) {
    m_pool.setMaxThreadCount(1);
}

ZarnithSessionStore::~ZarnithSessionStore() {
    // No time limit, because queued jobs capture this and use m_backend, which has to outlive
    // them.
    m_pool.waitForDone(-1);
}

void ZarnithSessionStore::read(const QString &key, ReadCompletion done) {
    enqueue({[this, key] { return m_backend.read(key); }, std::move(done)});
}

void ZarnithSessionStore::remove(const QString &key, StatusCompletion done) {
    enqueue({[this, key] {
                 return ZarnithKeychain::ReadResult{m_backend.remove(key), {}};
             },
             [done = std::move(done)](const ZarnithKeychain::ReadResult &result) { done(result.status); }});
}

void ZarnithSessionStore::write(const QString &key, const QByteArray &data, StatusCompletion done,
                                const QString &markerKey) {
    // A buffer of the job's own, not shared with the caller's, so that it can be zeroed after use.
    auto plaintext = std::make_shared<QByteArray>(data.constData(), data.size());
    enqueue({[this, key, plaintext, markerKey] {
                 const qint32 status = m_backend.write(key, *plaintext);
                 desktop::DataProtection::wipe(*plaintext);
                 return ZarnithKeychain::ReadResult{saveMarker(markerKey, status), {}};
             },
             [done = std::move(done)](const ZarnithKeychain::ReadResult &result) { done(result.status); }});
}

qint32 ZarnithSessionStore::saveMarker(const QString &markerKey, qint32 status) {
    QMutexLocker lock(&m_markerLock);
    if (markerKey.isEmpty())
        return status;
    QSettings settings;
    // A failed write stores false, so a true left by an earlier write does not survive it.
    settings.setValue(markerKey, status == ZarnithKeychain::Success);
    settings.sync();
    if (status == ZarnithKeychain::Success && settings.status() != QSettings::NoError)
        return ZarnithKeychain::MarkerNotSaved;
    return status;
}

void ZarnithSessionStore::enqueue(Job job) {
    QMutexLocker lock(&m_queueLock);
    m_queue.push_back(std::move(job));
    // An active drain looks at the queue again under this lock before it stops, so it will take
    // the new job too.
    if (m_running)
        return;
    m_running = true;
    m_pool.start([this] { drain(); });
}

void ZarnithSessionStore::drain() {
    for (;;) {
        QMutexLocker lock(&m_queueLock);
        if (m_queue.empty()) {
            // Cleared under the same lock as the emptiness test. Otherwise a job added in between
            // would see true, start no drain and stay queued.
            m_running = false;
            return;
        }
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        // Released before the work runs, so callers can add jobs during a slow keychain operation.
        lock.unlock();

        ZarnithKeychain::ReadResult result = job.work();
        // Delivered in the order the jobs ran; dropped with the store if it is gone first. Read-back
        // plaintext is zeroed once its completion has returned.
        QMetaObject::invokeMethod(
            this,
            [done = std::move(job.done), result = std::move(result)]() mutable {
                done(result);
                desktop::DataProtection::wipe(result.data);
            },
            Qt::QueuedConnection);
    }
}
