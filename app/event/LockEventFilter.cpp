#include "app/event/LockEventFilter.hpp"

#include "desktop/SessionWatcher.hpp"

LockEventFilter::LockEventFilter(QObject *parent)
    : QObject(parent) {
    auto *watcher = new desktop::SessionWatcher(this);
    connect(watcher, &desktop::SessionWatcher::sessionChanged, this, &LockEventFilter::handleSessionChange);
}

// Session changes arrive from the session watcher, not as native window messages, on this platform.
bool LockEventFilter::nativeEventFilter(const QByteArray &, void *, qintptr *) {
    return false;
}

bool LockEventFilter::handleSessionChange(int change) {
    if (change == desktop::SessionWatcher::SessionLock)
        emit sessionLockedChanged(true);
    else if (change == desktop::SessionWatcher::SessionUnlock)
        emit sessionLockedChanged(false);
    else
        return false;
    return true;
}
