#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

// What the tests' local servers (slapd, radicale) share: free ports of 127.0.0.1, the start of the daemon until it
// listens on them itself, and its stop.
class LocalDaemon {
public:
    // A port of 127.0.0.1 on which nothing listens now.
    [[nodiscard]] static quint16 freePort();
    // The arguments that start the daemon on the given ports (it may write its configuration for them).
    using Arguments = std::function<QStringList(const QList<quint16> &ports)>;
    // Starts `program` on `portCount` free ports and waits until the process itself listens on each of them. A port
    // is free only when it is chosen: another test's server or connection may take it before the daemon binds it,
    // and then the daemon ends or another process answers there. The start is then made again on other ports, up to
    // three times. False with `error` set when no start succeeds in the time (the process is then stopped).
    static bool start(QProcess &process, const QString &program, int portCount, const Arguments &arguments,
                      QList<quint16> &ports, int timeoutMs, QString &error);
    // Terminates the process, killed when it does not end in time.
    static void stop(QProcess &process);
};
