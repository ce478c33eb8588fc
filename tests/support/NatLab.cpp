/*
 * Builds a routed test network out of Linux network namespaces by running unshare, nsenter, ip,
 * sysctl and nft as child processes. Each namespace belongs to a sleeping process, and its index
 * in m_holders is the key to everything: 0 is the public network, 2h-1 the router of home h, and
 * 2h the home itself. start() must come first, so that the public network gets index 0 and its
 * bridge exists when addHome() plugs a router into it. The command helpers leave the reason of a
 * failure in m_error.
 */
#include "NatLab.hpp"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

struct NatLab::Holder {
    QProcess process;
    // An open descriptor of the namespace, which setns() takes; -1 until hold() has seen the
    // namespace made.
    int fd = -1;
};

NatLab::NatLab() = default;

NatLab::~NatLab() {
    if (m_publicFd >= 0)
        ::close(m_publicFd);
    // The sleepers never end by themselves, so each is killed and waited for before its QProcess
    // is deleted.
    for (Holder *holder : m_holders) {
        if (holder->fd >= 0)
            ::close(holder->fd);
        holder->process.kill();
        holder->process.waitForFinished(5000);
        delete holder;
    }
}

// A negative descriptor leaves the child in its parent's namespace. After a failed setns() the
// child must not go on to run its program in the wrong network, and _exit() ends it without
// running the exit handlers copied from the parent.
void NatLab::enterInChild(int namespaceFd) {
    if (namespaceFd >= 0 && ::setns(namespaceFd, CLONE_NEWNET) != 0)
        ::_exit(127);
}

bool NatLab::exec(const QStringList &command) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The command needs at least the program's name, as first() is not allowed on an empty list.
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = command.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                  QString::fromLocal8Bit(process.readAll()).trimmed() + process.errorString();
        return false;
    }
    return true;
}

// Gives "0" for an index without a holder.
QString NatLab::pidOf(int where) const {
    return QString::number(m_holders.value(where) ? m_holders.value(where)->process.processId() : 0);
}

// `where` is an index into m_holders, not a home's number: 3 is the router of home 2, and 4 is
// home 2 itself. With -n alone, nsenter changes only the network namespace, so the command still
// sees this process's files.
bool NatLab::run(int where, const QStringList &command) {
    return exec(QStringList{QStringLiteral("nsenter"), QStringLiteral("-t"), pidOf(where), QStringLiteral("-n")} +
                command);
}

NatLab::Holder *NatLab::hold(const QString &name) {
    auto *holder = new Holder;
    // The holder ends with this process, and the namespace with the last process in it.
    holder->process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Without --fork, unshare becomes sleep by exec in the same process, so processId() stays the
    // pid of the namespace's holder.
    holder->process.start(QStringLiteral("unshare"), {QStringLiteral("--net"), QStringLiteral("--"),
                                                      QStringLiteral("sleep"), QStringLiteral("infinity")});
    if (!holder->process.waitForStarted(5000)) {
        m_error = QStringLiteral("unshare cannot run: ") + holder->process.errorString();
        delete holder;
        return nullptr;
    }
    // From here the list owns the holder: the failures below return without deleting it, and the
    // destructor does that.
    m_holders << holder;
    // Until unshare has made the namespace and become sleep, the process is still in this one.
    const QByteArray own = QFile::symLinkTarget(QStringLiteral("/proc/self/ns/net")).toUtf8();
    const QString path = QStringLiteral("/proc/%1/ns/net").arg(holder->process.processId());
    // At most 500 looks 10 ms apart, so about five seconds, and fewer when unshare ends early.
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (holder->process.state() != QProcess::Running)
            break;
        if (QFile::symLinkTarget(path).toUtf8() != own &&
            QFile(QStringLiteral("/proc/%1/comm").arg(holder->process.processId())).exists()) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(holder->process.processId()));
            // The process takes the name "sleep" only at its exec, which comes after unshare has
            // made the namespace, so the path now leads to the new one.
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "sleep") {
                holder->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
                break;
            }
        }
        ::usleep(10000);
    }
    // Reached without a descriptor when unshare ended or the time ran out. The short wait lets its
    // error text arrive for the message.
    if (holder->fd < 0) {
        holder->process.waitForFinished(1000);
        m_error = QStringLiteral("no network namespace for %1 (root is needed): %2")
                      .arg(name, QString::fromLocal8Bit(holder->process.readAllStandardError()).trimmed());
        return nullptr;
    }
    // A new namespace starts with its loopback interface down, and programs in it could not reach
    // 127.0.0.1.
    return run(int(m_holders.size()) - 1, {QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"),
                                           QStringLiteral("lo"), QStringLiteral("up")})
               ? holder
               : nullptr;
}

bool NatLab::start() {
    if (::geteuid() != 0) {
        m_error = QStringLiteral("network namespaces need root");
        return false;
    }
    Holder *pub = hold(QStringLiteral("the public network"));
    if (!pub)
        return false;
    // A copy with a lifetime of its own, closed separately in the destructor. dup() does not carry
    // the close-on-exec flag over, so it is set again; a forked child can still use the descriptor
    // until its exec.
    m_publicFd = ::dup(pub->fd);
    ::fcntl(m_publicFd, F_SETFD, FD_CLOEXEC);
    return run(0, {QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("br0"),
                   QStringLiteral("type"), QStringLiteral("bridge")}) &&
           run(0, {QStringLiteral("ip"), QStringLiteral("addr"), QStringLiteral("add"), publicHost() + "/24",
                   QStringLiteral("dev"), QStringLiteral("br0")}) &&
           run(0, {QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("br0"),
                   QStringLiteral("up")});
}

bool NatLab::addPublicAddress(const QString &address) {
    return run(0, {QStringLiteral("ip"), QStringLiteral("addr"), QStringLiteral("add"), address + "/24",
                   QStringLiteral("dev"), QStringLiteral("br0")});
}

int NatLab::addHome(const Router &router) {
    // Counted before the two new holders are added. With only the public network there is 1
    // holder, giving home 1, router index 1 and home index 2; with 3 holders it is home 2 with
    // indexes 3 and 4. The router's public address ends in ten times the number, so 25 homes fit
    // into the /24.
    const int home = int(m_holders.size() + 1) / 2;
    const int routerAt = int(m_holders.size());
    if (!hold(QStringLiteral("a router")) || !hold(QStringLiteral("a home")))
        return 0;
    const int homeAt = routerAt + 1;
    const QString ip = QStringLiteral("ip");
    const QString port = QStringLiteral("p%1").arg(home);
    // Router's wan on the public bridge, its lan to the home's eth0.
    if (!exec({ip, QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("wan"), QStringLiteral("netns"),
               pidOf(routerAt), QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"),
               QStringLiteral("name"), port, QStringLiteral("netns"), pidOf(0)}) ||
        !exec({ip, QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("lan"), QStringLiteral("netns"),
               pidOf(routerAt), QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"),
               QStringLiteral("name"), QStringLiteral("eth0"), QStringLiteral("netns"), pidOf(homeAt)}) ||
        !run(0, {ip, QStringLiteral("link"), QStringLiteral("set"), port, QStringLiteral("master"),
                 QStringLiteral("br0"), QStringLiteral("up")}) ||
        !run(routerAt, {ip, QStringLiteral("addr"), QStringLiteral("add"), routerAddress(home) + "/24",
                        QStringLiteral("dev"), QStringLiteral("wan")}) ||
        !run(routerAt,
             {ip, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("wan"), QStringLiteral("up")}) ||
        !run(routerAt, {ip, QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("192.168.1.1/24"),
                        QStringLiteral("dev"), QStringLiteral("lan")}) ||
        !run(routerAt,
             {ip, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lan"), QStringLiteral("up")}) ||
        !run(routerAt, {QStringLiteral("sysctl"), QStringLiteral("-q"), QStringLiteral("-w"),
                        QStringLiteral("net.ipv4.ip_forward=1")}) ||
        !run(homeAt, {ip, QStringLiteral("addr"), QStringLiteral("add"), homeHost() + "/24", QStringLiteral("dev"),
                      QStringLiteral("eth0")}) ||
        !run(homeAt,
             {ip, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("eth0"), QStringLiteral("up")}) ||
        !run(homeAt, {ip, QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("default"),
                      QStringLiteral("via"), QStringLiteral("192.168.1.1")}))
        return 0;
    // The router: masquerade to its public address, and forget idle UDP mappings after the time given.
    QString rules = QStringLiteral("table ip nat {\n");
    // One arg() fills both places of %1: 30 gives "unreplied : 30, replied : 30", so an answered
    // mapping lives no longer than an unanswered one.
    if (router.udpTimeoutSeconds > 0)
        rules += QStringLiteral("  ct timeout mapping {\n    protocol udp;\n    l3proto ip;\n"
                                "    policy = { unreplied : %1, replied : %1 }\n  }\n"
                                "  chain pre {\n    type filter hook prerouting priority -150;\n"
                                "    meta l4proto udp ct timeout set \"mapping\"\n  }\n")
                     .arg(router.udpTimeoutSeconds);
    // Counts what the home sends to STUN and TURN servers (port 3478).
    rules += QStringLiteral("  counter stun {}\n  chain forward {\n    type filter hook forward priority 0;\n"
                            "    iifname \"lan\" udp dport 3478 counter name \"stun\"\n  }\n");
    // Plain masquerade keeps the source port where it can, so an address learned from a STUN
    // server can also serve other peers. With fully-random each new connection gets a random port,
    // and the learned one is of no use to them.
    rules += QStringLiteral("  chain post {\n    type nat hook postrouting priority srcnat;\n"
                            "    oifname \"wan\" masquerade%1\n  }\n}\n")
                 .arg(router.symmetric ? QStringLiteral(" fully-random") : QString());
    QTemporaryFile file;
    if (!file.open()) {
        m_error = QStringLiteral("no file for the router's rules");
        return 0;
    }
    file.write(rules.toUtf8());
    // nft opens the file by its name while it is still open here, so the rules must have left Qt's
    // buffer.
    file.flush();
    if (!run(routerAt, {QStringLiteral("nft"), QStringLiteral("-f"), file.fileName()}))
        return 0;
    return home;
}

// Asks the router, at index 1 for home 1 and 3 for home 2. It runs nsenter itself because exec()
// keeps no output of a successful command.
int NatLab::stunPackets(int home) {
    QProcess process;
    process.start(QStringLiteral("nsenter"), {QStringLiteral("-t"), pidOf(home * 2 - 1), QStringLiteral("-n"),
                                              QStringLiteral("nft"), QStringLiteral("list"), QStringLiteral("counter"),
                                              QStringLiteral("ip"), QStringLiteral("nat"), QStringLiteral("stun")});
    if (!process.waitForFinished(10000))
        return -1;
    static const QRegularExpression packets(QStringLiteral("packets (\\d+)"));
    // Output with "packets 12 bytes 960" gives 12; a failed nft prints no such text, which gives
    // -1.
    const auto match = packets.match(QString::fromLatin1(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// setns() moves only the calling thread, and nothing here moves it back. Threads that already run
// stay where they are.
bool NatLab::enterHome(int home) {
    Holder *holder = m_holders.value(home * 2);
    if (!holder || ::setns(holder->fd, CLONE_NEWNET) != 0) {
        m_error = QStringLiteral("cannot enter home %1").arg(home);
        return false;
    }
    return true;
}
