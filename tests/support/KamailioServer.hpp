#pragma once

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <sys/types.h>

// Debian's kamailio as registrar and proxy of one domain (`kDomain` unless set) on a free UDP port of
// 127.0.0.1, routing as its stock configuration does: sanity checks, record-routing, requests inside a dialog by
// loose routing only, digest authentication with qop=auth of REGISTER (401) and of every request from a local
// user (407; a wrong password gets 403). Bindings are kept in memory for as little as a second; calls go to the
// registered devices or to fixed addresses. Stopped with the object.
class KamailioServer {
public:
    static constexpr const char *kDomain = "tolvar.test";

    KamailioServer() = default;
    ~KamailioServer();
    KamailioServer(const KamailioServer &) = delete;
    KamailioServer &operator=(const KamailioServer &) = delete;

    // Before start(): the served domain, a user with a password, and a user reached at a fixed port of 127.0.0.1.
    void setDomain(const QString &domain) { m_domain = domain; }
    // Before start(): the address it listens on instead of 127.0.0.1, and the network namespace it runs in (a
    // descriptor, see NatLab); the test reaches it there through its own namespace's routes.
    void setHost(const QString &host) { m_host = host; }
    void setNetworkNamespace(int namespaceFd) { m_namespace = namespaceFd; }
    void addUser(const QString &user, const QString &password);
    void addStaticUser(const QString &user, quint16 port);
    // Listens on TCP too, on the same port. As its stock configuration, it takes no connection aliases and does no NAT
    // handling: a request to a registered contact goes over a connection to the contact's own address and port.
    void enableTcp() { m_tcp = true; }
    // Listens on TLS too, on its own port, with a certificate for 127.0.0.1 signed by a certificate authority made
    // here (`certificateAuthority()`). False when the certificates could not be made.
    bool enableTls();
    // Listens on [::1] too, on the same port: UDP, and TCP when enabled.
    void enableIpv6() { m_ipv6 = true; }
    // Challenges in that digest algorithm ("MD5" unless set, or "SHA-256").
    void setDigestAlgorithm(const QString &algorithm) { m_algorithm = algorithm; }
    // Answers every OPTIONS itself, also those to its users, as some registrars do.
    void answerOptionsItself() { m_answerOptions = true; }
    // Binds contacts as a registrar without RFC 5626 does: a REGISTER's instance id and its support of outbound are
    // dropped before the binding is saved, so that a contact replaces only a binding of the same URI.
    void ignoreInstanceIds() { m_ignoreInstances = true; }
    [[nodiscard]] quint16 tlsPort() const { return m_tlsPort; }
    // The PEM file of the authority that signed the server's certificate.
    [[nodiscard]] QString certificateAuthority() const;
    // A PEM file of another authority, which signed nothing of this server.
    [[nodiscard]] QString otherCertificateAuthority() const;
    // Writes the configuration and starts the server; false with `error()` when kamailio fails.
    bool start();
    // Ends the server and waits for every process of it; those still running after five seconds are killed.
    void stop();
    // Stops the server, waits until every process of it has ended, and starts it again on its ports, with the same
    // users (and no bindings). False with `error()` saying why: a process of the old server left running, or what
    // holds a port it could not listen on.
    bool restart();
    // Freezes every process of the server (SIGSTOP), as a host that went away without closing its connections, and
    // lets it go on (SIGCONT).
    void freeze();
    void thaw();

    [[nodiscard]] quint16 port() const { return m_port; }
    // The main process, 0 once it has ended.
    [[nodiscard]] qint64 processId() const { return m_process.processId(); }
    // "sip:<host>:<port>", the account's server address.
    [[nodiscard]] QString serverUri() const;
    // "sip:[::1]:<port>", the server's address over IPv6.
    [[nodiscard]] QString serverUri6() const;
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString output() const;
    // `callback` runs with the output when the process ends, also when it is stopped with the object.
    void onStopped(const std::function<void(const QString &output)> &callback);

    // A free UDP port of 127.0.0.1, free for TCP as well.
    [[nodiscard]] static quint16 freeUdpPort();
    // The first of `count` consecutive UDP ports of 127.0.0.1 that are all free now; 0 when none was found.
    [[nodiscard]] static quint16 freeUdpPorts(int count);
    // Whether some socket holds that UDP port on 127.0.0.1 or on every address.
    [[nodiscard]] static bool udpPortTaken(quint16 port);

private:
    QString configuration() const;
    // The path of the configuration file, which every process of the server has on its command line.
    QByteArray configurationFile() const;
    // The lines of the output that report errors, or all of it when none does.
    QString errors() const;
    // Writes the configuration, starts the server and waits for its answer on the port.
    bool launch();

    QTemporaryDir m_dir;
    QProcess m_process;
    QMap<QString, QString> m_users;
    QMap<QString, quint16> m_static;
    QString m_domain = QString::fromLatin1(kDomain);
    QString m_host = QStringLiteral("127.0.0.1");
    int m_namespace = -1;
    quint16 m_port = 0;
    bool m_tcp = false;
    bool m_answerOptions = false;
    bool m_ignoreInstances = false;
    QString m_algorithm;
    bool m_ipv6 = false;
    quint16 m_tlsPort = 0;
    QString m_error;
    // Processes of the stopped server that did not end even when killed.
    QList<pid_t> m_left;
};
