/*
 * Passes on one event, the coming suspend, from either of two sources: a bus subscription made in
 * the constructor or a direct call inside the process. Both end in the same Qt signal.
 */
#include "desktop/SuspendWatcher.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPointer>

namespace desktop {

SuspendWatcher *SuspendWatcher::instance() {
    // The pointer clears itself when the application deletes its child, so a later call makes a
    // new watcher instead of returning a dangling one.
    static QPointer<SuspendWatcher> watcher;
    if (!watcher) {
        watcher = new SuspendWatcher;
        // Lives as long as the application; without one it is simply kept.
        if (QCoreApplication *application = QCoreApplication::instance())
            watcher->setParent(application);
    }
    return watcher;
}

SuspendWatcher::SuspendWatcher() {
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected())
        m_watching = system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                                    this, SLOT(onPrepareForSleep(bool)));
}

void SuspendWatcher::notifySuspend() {
    emit aboutToSuspend();
}

void SuspendWatcher::onPrepareForSleep(bool start) {
    // False comes on resume.
    if (start)
        emit aboutToSuspend();
}

} // namespace desktop
