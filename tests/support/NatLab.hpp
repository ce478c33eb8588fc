#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

// A small internet in network namespaces of this process's own: a public network 203.0.113.0/24 whose servers sit at
// 203.0.113.1, and homes 192.168.1.0/24 behind routers that masquerade them with nftables to 203.0.113.10,
// 203.0.113.20, … Each namespace is held by a process that ends with this one (also when it is killed), so no
// namespace, link or route outlives the test. Needs root; start() says why it cannot make them otherwise.
class NatLab {
public:
    struct Router {
        // A new port for every destination (masquerade fully-random): only a relay joins two such homes.
        bool symmetric = false;
        // Seconds after which the router forgets an idle UDP mapping; 0: the kernel's own.
        int udpTimeoutSeconds = 0;
    };

    NatLab();
    ~NatLab();
    NatLab(const NatLab &) = delete;
    NatLab &operator=(const NatLab &) = delete;

    // Makes the public network; false with `error()` when namespaces cannot be made here.
    bool start();
    // Adds a home behind its router; its number (from 1), or 0 with `error()`.
    int addHome(const Router &router);
    // Moves the calling thread into the home: the sockets it opens and the threads and processes it starts from
    // now on live there.
    bool enterHome(int home);
    // A descriptor of the public network's namespace, for a child process to enter before it runs
    // (`enterInChild`); -1 before start().
    [[nodiscard]] int publicNamespace() const { return m_publicFd; }
    // In a child process between fork and exec: enters the namespace of that descriptor.
    static void enterInChild(int namespaceFd);
    // Adds an address to the public network's hosts ("203.0.113.2").
    bool addPublicAddress(const QString &address);

    static QString publicHost() { return QStringLiteral("203.0.113.1"); }
    static QString routerAddress(int home) { return QStringLiteral("203.0.113.%1").arg(home * 10); }
    static QString homeHost() { return QStringLiteral("192.168.1.2"); }
    [[nodiscard]] QString error() const { return m_error; }

    // The packets the home sent through its router to port 3478 (STUN and TURN) so far; -1 when unknown.
    [[nodiscard]] int stunPackets(int home);
    // Runs a command inside a namespace (the public one with home 0); false with `error()` on failure.
    bool run(int where, const QStringList &command);

private:
    struct Holder;
    // A process holding a new network namespace; its pid, 0 with `error()` on failure.
    Holder *hold(const QString &name);
    bool exec(const QStringList &command);
    [[nodiscard]] QString pidOf(int where) const;

    QList<Holder *> m_holders; // [0] the public network, then routers and homes in pairs
    int m_publicFd = -1;
    QString m_error;
};
