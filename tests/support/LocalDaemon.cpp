#include "LocalDaemon.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTcpServer>

#include <unistd.h>

namespace {

// The inodes of the sockets listening on `port` of 127.0.0.1 or of every address, from the kernel's tables.
QSet<QString> listeningInodes(quint16 port) {
    QSet<QString> inodes;
    const QByteArray portHex = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the header
        while (!file.atEnd()) {
            // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 10 || fields[3] != "0A")
                continue;
            const QList<QByteArray> local = fields[1].split(':');
            const QByteArray address = local.value(0);
            const bool loopbackOrAny = address == "0100007F" || address.count('0') == address.size() ||
                                       address == "00000000000000000000000001000000";
            if (local.value(1) == portHex && loopbackOrAny)
                inodes.insert(QString::fromLatin1(fields[9]));
        }
    }
    return inodes;
}

// True when the process holds a socket listening on the port: not another process that took the port first.
bool listensItself(qint64 pid, quint16 port) {
    const QSet<QString> inodes = listeningInodes(port);
    if (inodes.isEmpty())
        return false;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // A socket's link reads "socket:[inode]", a name of no file, which Qt's link functions would make a path of.
        char target[64] = {};
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
        const QString text = QString::fromLatin1(target, length > 0 ? length : 0);
        if (text.startsWith(QLatin1String("socket:[")) && inodes.contains(text.mid(8).chopped(1)))
            return true;
    }
    return false;
}

enum class Wait { Listening, Stopped, TimedOut };

Wait waitUntilListening(QProcess &process, const QList<quint16> &ports, const QDeadlineTimer &deadline) {
    while (!deadline.hasExpired()) {
        if (process.state() != QProcess::Running)
            return Wait::Stopped;
        const qint64 pid = process.processId();
        if (std::all_of(ports.begin(), ports.end(), [pid](quint16 port) { return listensItself(pid, port); }))
            return Wait::Listening;
        // The ports are looked at again after 20 ms, or at once after the daemon's next output.
        process.waitForReadyRead(20);
    }
    return Wait::TimedOut;
}

// Whether a port of the list is listened on by a process other than `pid`.
bool portTakenByAnother(qint64 pid, const QList<quint16> &ports) {
    return std::any_of(ports.begin(), ports.end(),
                       [pid](quint16 port) { return !listeningInodes(port).isEmpty() && !listensItself(pid, port); });
}

} // namespace

quint16 LocalDaemon::freePort() {
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

bool LocalDaemon::start(QProcess &process, const QString &program, int portCount, const Arguments &arguments,
                        QList<quint16> &ports, int timeoutMs, QString &error) {
    const QDeadlineTimer deadline(timeoutMs);
    for (int attempt = 1;; ++attempt) {
        ports.clear();
        for (int i = 0; i < portCount; ++i)
            ports.append(freePort());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments(ports));
        if (!process.waitForStarted(10000)) {
            error = program + QStringLiteral(" is not installed");
            return false;
        }
        const Wait wait = waitUntilListening(process, ports, deadline);
        if (wait == Wait::Listening)
            return true;
        const bool taken = portTakenByAnother(process.processId(), ports);
        const QString output = QString::fromLocal8Bit(process.readAll());
        stop(process);
        if (attempt < 3 && !deadline.hasExpired() && (taken || wait == Wait::Stopped))
            continue;
        error = wait == Wait::Stopped ? program + QStringLiteral(" stopped: ") + output
                                      : program + QStringLiteral(" did not listen");
        return false;
    }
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
