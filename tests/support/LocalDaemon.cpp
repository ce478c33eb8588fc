#include "LocalDaemon.hpp"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace {

bool accepts(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

} // namespace

quint16 LocalDaemon::freePort() {
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

bool LocalDaemon::waitUntilListening(QProcess &process, const QString &name, const QList<quint16> &ports, int timeoutMs,
                                     QString &error) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (process.state() != QProcess::Running) {
            error = name + QStringLiteral(" stopped: ") + QString::fromLocal8Bit(process.readAll());
            return false;
        }
        if (std::all_of(ports.begin(), ports.end(), accepts))
            return true;
        // The ports are tried again after 20 ms, or at once after the daemon's next output.
        process.waitForReadyRead(20);
    }
    error = name + QStringLiteral(" did not listen");
    stop(process);
    return false;
}

void LocalDaemon::stop(QProcess &process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}
