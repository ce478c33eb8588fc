/*
 * Merges two sources of lock news, logind's session signals and the screen saver's, into one
 * signal with session change codes. The constructor makes all subscriptions, and each slot first
 * passes the state to DesktopLock and then emits, so receivers run after the report. Both sources
 * may announce the same lock, so a receiver can get the same code twice in a row.
 */
#include "desktop/SessionWatcher.hpp"

#include "desktop/DesktopLock.hpp"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <unistd.h>

namespace desktop {

namespace {
constexpr const char *kLogin1 = "org.freedesktop.login1";
}

SessionWatcher::SessionWatcher(QObject *parent)
    : QObject(parent) {
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        QDBusInterface manager(kLogin1, QStringLiteral("/org/freedesktop/login1"),
                               QStringLiteral("org.freedesktop.login1.Manager"), system);
        const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
        // The session named in the environment comes first; without one, logind is asked which
        // session this process belongs to. Either call blocks the constructor until it is answered
        // or times out.
        QDBusReply<QDBusObjectPath> session = sessionId.isEmpty()
                                                  ? manager.call(QStringLiteral("GetSessionByPID"), uint(getpid()))
                                                  : manager.call(QStringLiteral("GetSession"), sessionId);
        if (session.isValid()) {
            const QString path = session.value().path();
            const QString iface = QStringLiteral("org.freedesktop.login1.Session");
            // One successful subscription of the three is enough to count as watching.
            m_watching |= system.connect(kLogin1, path, iface, QStringLiteral("Lock"), this, SLOT(onLock()));
            m_watching |= system.connect(kLogin1, path, iface, QStringLiteral("Unlock"), this, SLOT(onUnlock()));
        }
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    // The empty service name accepts the signal from whichever sender emits it on this path.
    if (session.isConnected())
        m_watching |= session.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                                      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"),
                                      this, SLOT(onScreenSaverActiveChanged(bool)));
}

void SessionWatcher::onLock() {
    DesktopLock::noteReport(true);
    emit sessionChanged(SessionLock);
}
void SessionWatcher::onUnlock() {
    DesktopLock::noteReport(false);
    emit sessionChanged(SessionUnlock);
}
void SessionWatcher::onScreenSaverActiveChanged(bool active) {
    DesktopLock::noteReport(active);
    emit sessionChanged(active ? SessionLock : SessionUnlock);
}

} // namespace desktop
