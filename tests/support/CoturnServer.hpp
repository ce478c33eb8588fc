#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's coturn as the STUN and TURN server of a test, on UDP port 3478 of an address in a network namespace
// (NatLab) or of 127.0.0.1, with one long-term user of realm "tolvar.test" for TURN. Stopped with the object.
class CoturnServer {
public:
    CoturnServer() = default;
    ~CoturnServer();
    CoturnServer(const CoturnServer &) = delete;
    CoturnServer &operator=(const CoturnServer &) = delete;

    void setHost(const QString &host) { m_host = host; }
    void setNetworkNamespace(int namespaceFd) { m_namespace = namespaceFd; }
    // Starts the server and waits until it answers a STUN Binding request from this thread's namespace; false with
    // `error()` when it does not.
    bool start();
    [[nodiscard]] QString address() const { return m_host + QStringLiteral(":3478"); }
    [[nodiscard]] static QString user() { return QStringLiteral("alice"); }
    [[nodiscard]] static QString password() { return QStringLiteral("relay-secret"); }
    [[nodiscard]] QString error() const { return m_error; }
    // The server's log, for a failure message.
    [[nodiscard]] QString output() const;

private:
    [[nodiscard]] bool answers();

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_host = QStringLiteral("127.0.0.1");
    int m_namespace = -1;
    QString m_error;
};
