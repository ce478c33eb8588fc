#pragma once

#include <QObject>

namespace desktop {

// The computer is about to suspend. Follows logind's PrepareForSleep(true) on the system bus where there is
// one; `notifySuspend` reports the same from inside the process (a test, or a caller that knows better).
class SuspendWatcher : public QObject {
    Q_OBJECT
public:
    // The process's one watcher, made on first use on the thread that asks first (the UI thread).
    [[nodiscard]] static SuspendWatcher *instance();

    [[nodiscard]] bool isWatching() const { return m_watching; }
    // Reports a suspend as logind would.
    void notifySuspend();

signals:
    void aboutToSuspend();

private slots:
    void onPrepareForSleep(bool start);

private:
    SuspendWatcher();

    bool m_watching = false;
};

} // namespace desktop
