#pragma once

#include <QList>
#include <QString>

class QProcess;

// What the tests' local servers (slapd, radicale) share: a free port of 127.0.0.1, the wait until the started
// daemon listens, and its stop.
class LocalDaemon {
public:
    // A port of 127.0.0.1 on which nothing listens now.
    [[nodiscard]] static quint16 freePort();
    // True once every port accepts a connection; false with `error` set when the process ends first or the time
    // runs out (then the process is stopped).
    static bool waitUntilListening(QProcess &process, const QString &name, const QList<quint16> &ports, int timeoutMs,
                                   QString &error);
    // Terminates the process, killed when it does not end in time.
    static void stop(QProcess &process);
};
