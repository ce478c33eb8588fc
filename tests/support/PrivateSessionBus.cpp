/*
 * Runs dbus-daemon as a child process, reads the address it prints and exports it to this
 * process's environment.
 */
#include "support/PrivateSessionBus.hpp"

#include <QDeadlineTimer>

#include "support/LocalDaemon.hpp"

PrivateSessionBus::~PrivateSessionBus() {
    if (m_daemon.state() != QProcess::NotRunning)
        LocalDaemon::stop(m_daemon);
}

bool PrivateSessionBus::start(QString &error) {
    // With --nofork the daemon stays the process that QProcess tracks, so its state and stopping
    // it remain meaningful.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000)) {
        error = QStringLiteral("dbus-daemon could not be started: %1").arg(m_daemon.errorString());
        return false;
    }
    const QDeadlineTimer deadline(20000);
    // Output may arrive in pieces, so this waits for a whole line, the deadline or the daemon's
    // end.
    while (!m_daemon.canReadLine() && !deadline.hasExpired() && m_daemon.state() == QProcess::Running)
        m_daemon.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    if (!m_daemon.canReadLine()) {
        error = QStringLiteral("dbus-daemon gave no address");
        LocalDaemon::stop(m_daemon);
        return false;
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return !m_address.isEmpty();
}
