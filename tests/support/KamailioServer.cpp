#include "KamailioServer.hpp"

#include "support/NatLab.hpp"
#include "support/TestCertificates.hpp"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The script's string literals take only what a test name may hold.
bool plain(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return pattern.match(text).hasMatch();
}

QString modulesFolder() {
    for (const char *folder : {"/usr/lib/x86_64-linux-gnu/kamailio/modules",
                               "/usr/lib/aarch64-linux-gnu/kamailio/modules", "/usr/lib/kamailio/modules"})
        if (QFile::exists(QString::fromLatin1(folder) + QStringLiteral("/tm.so")))
            return QString::fromLatin1(folder);
    return QStringLiteral("/usr/lib/kamailio/modules");
}

// A port below the range the system gives sockets bound to port 0 and outgoing connections, free now for UDP on
// 127.0.0.1 (with `udp`) and for TCP on every address. The server keeps its ports over a restart, and while it is
// down no other process is handed one of these without asking for it by number.
quint16 portBelowEphemeralRange(bool udp) {
    constexpr int kLowest = 10000;
    int ephemeral = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly))
        ephemeral = range.readAll().simplified().split(' ').value(0).toInt();
    if (ephemeral < kLowest + 1000) {
        QTcpServer probe;
        return udp ? KamailioServer::freeUdpPort() : probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }
    for (int attempt = 0; attempt < 64; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(kLowest, ephemeral));
        QUdpSocket socket;
        if (udp && !socket.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress))
            continue;
        QTcpServer tcp;
        if (tcp.listen(QHostAddress::AnyIPv4, port))
            return port;
    }
    return 0;
}

} // namespace

KamailioServer::~KamailioServer() {
    stop();
}

quint16 KamailioServer::freeUdpPort() {
    // Free for TCP on every address as well: the client's transport listens on both, and the port the system
    // gives a UDP socket may be the local port of another process's TCP connection.
    for (int attempt = 0; attempt < 64; ++attempt) {
        QUdpSocket socket;
        if (!socket.bind(QHostAddress::LocalHost, 0))
            return 0;
        QTcpServer tcp;
        if (tcp.listen(QHostAddress::AnyIPv4, socket.localPort()))
            return socket.localPort();
    }
    return 0;
}

quint16 KamailioServer::freeUdpPorts(int count) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::vector<std::unique_ptr<QUdpSocket>> held;
        held.push_back(std::make_unique<QUdpSocket>());
        if (!held.front()->bind(QHostAddress::LocalHost, 0))
            return 0;
        const quint16 first = held.front()->localPort();
        if (int(first) + count > 65536)
            continue;
        bool free = true;
        for (int offset = 1; offset < count && free; ++offset) {
            held.push_back(std::make_unique<QUdpSocket>());
            free = held.back()->bind(QHostAddress::LocalHost, quint16(first + offset));
        }
        if (free)
            return first;
    }
    return 0;
}

bool KamailioServer::udpPortTaken(quint16 port) {
    // Read from the kernel's table rather than probed with a bind, which would take the port from a process
    // binding it at that moment.
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() > 1 && fields.at(1).mid(fields.at(1).indexOf(':') + 1) == wanted &&
            (fields.at(1).startsWith("0100007F") || fields.at(1).startsWith("00000000")))
            return true;
    }
    return false;
}

void KamailioServer::addUser(const QString &user, const QString &password) {
    m_users.insert(user, password);
}

void KamailioServer::addStaticUser(const QString &user, quint16 port) {
    m_static.insert(user, port);
}

bool KamailioServer::enableTls() {
    // The server's authority in the server's folder, another one beside it. The certificate names the address and
    // the domain the server is for (what a client reaching it through SRV records checks).
    TestCertificates server, other;
    if (!server.generate(m_dir.path(), {m_domain, QStringLiteral("IP:") + m_host}) ||
        !QDir(m_dir.path()).mkpath(QStringLiteral("other")) || !other.generate(m_dir.filePath(QStringLiteral("other"))))
        return false;
    QFile config(m_dir.filePath(QStringLiteral("tls.cfg")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(
        QStringLiteral("[server:default]\nmethod = TLSv1.2+\nverify_certificate = no\nrequire_certificate = no\n"
                       "private_key = %1\ncertificate = %2\n")
            .arg(m_dir.filePath(QStringLiteral("server.key")), m_dir.filePath(QStringLiteral("server.pem")))
            .toUtf8());
    m_tcp = true;
    if (m_tlsPort == 0)
        m_tlsPort = portBelowEphemeralRange(false);
    return m_tlsPort != 0;
}

QString KamailioServer::certificateAuthority() const {
    return m_dir.filePath(QStringLiteral("ca.pem"));
}

QString KamailioServer::otherCertificateAuthority() const {
    return m_dir.filePath(QStringLiteral("other/ca.pem"));
}

QString KamailioServer::serverUri() const {
    return QStringLiteral("sip:%1:%2").arg(m_host).arg(m_port);
}

QString KamailioServer::serverUri6() const {
    return QStringLiteral("sip:[::1]:%1").arg(m_port);
}

QString KamailioServer::output() const {
    QFile file(m_dir.filePath(QStringLiteral("kamailio.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QString KamailioServer::errors() const {
    QStringList lines = output().split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) {
        return !line.contains(QLatin1String("ERROR")) && !line.contains(QLatin1String("CRITICAL"));
    });
    return lines.isEmpty() ? output() : lines.join(QLatin1Char('\n'));
}

QString KamailioServer::configuration() const {
    QString users;
    for (auto it = m_users.begin(); it != m_users.end(); ++it)
        users += QStringLiteral("        if ($au == \"%1\") $var(password) = \"%2\";\n").arg(it.key(), it.value());
    QString fixed;
    for (auto it = m_static.begin(); it != m_static.end(); ++it)
        fixed += QStringLiteral("    if ($rU == \"%1\") { $ru = \"sip:%1@%3:%2\"; t_relay(); exit; }\n")
                     .arg(it.key())
                     .arg(it.value())
                     .arg(m_host);
    // The routing of Debian's stock kamailio.cfg with authentication on: sanity checks, requests inside a
    // dialog by loose routing only, record-routing of INVITE and SUBSCRIBE, digest with qop=auth for REGISTER
    // (401) and for any request from a local user (407). Users live in this script instead of a database.
    return QString::fromUtf8(R"cfg(#!KAMAILIO
debug=2
log_stderror=yes
memdbg=5
memlog=5
children=1
auto_aliases=no
listen=udp:%8:%1
%10%6alias="%2"
mpath="%3"
loadmodule "kex.so"
loadmodule "tm.so"
loadmodule "tmx.so"
loadmodule "sl.so"
loadmodule "rr.so"
loadmodule "pv.so"
loadmodule "maxfwd.so"
loadmodule "usrloc.so"
loadmodule "registrar.so"
loadmodule "textops.so"
loadmodule "siputils.so"
loadmodule "sanity.so"
loadmodule "xlog.so"
loadmodule "auth.so"
modparam("usrloc", "db_mode", 0)
modparam("registrar", "min_expires", 1)
modparam("registrar", "gruu_enabled", 0)
modparam("rr", "enable_full_lr", 0)
modparam("rr", "append_fromtag", 1)
modparam("sanity", "autodrop", 0)
%9

request_route {
    if (!mf_process_maxfwd_header("10")) {
        sl_send_reply("483", "Too Many Hops");
        exit;
    }
%7
    if (!sanity_check("17895", "7")) {
        xlog("L_WARN", "malformed SIP message from $si:$sp\n");
        exit;
    }
    if (is_method("CANCEL")) {
        if (t_check_trans())
            t_relay();
        exit;
    }
    if (!is_method("ACK")) {
        if (t_precheck_trans()) {
            t_check_trans();
            exit;
        }
        t_check_trans();
    }
    route(WITHINDLG);
    route(AUTH);
    if (is_present_hf("Route"))
        xlog("L_INFO", "preloaded route of $rm: $hdr(Route)\n");
    remove_hf("Route");
    if (is_method("INVITE|SUBSCRIBE"))
        record_route();
    if (is_method("REGISTER")) {
        xlog("L_NOTICE", "register of $fu over $pr\n");
%11        if (!save("location"))
            sl_reply_error();
        exit;
    }
    if ($rU == $null) {
        sl_send_reply("484", "Address Incomplete");
        exit;
    }
%4
    if (!lookup("location")) {
        sl_send_reply("404", "Not Found");
        exit;
    }
    xlog("L_NOTICE", "relayed to a local user: $rm $ci to $du$ru\n");
    t_relay();
}

route[WITHINDLG] {
    if (!has_totag())
        return;
    if (loose_route()) {
        xlog("L_NOTICE", "routed in dialog: $rm $ci over $pr\n");
        if (is_method("NOTIFY"))
            record_route();
        t_relay();
        exit;
    }
    if (is_method("ACK")) {
        if (t_check_trans())
            t_relay();
        exit;
    }
    sl_send_reply("404", "Not here");
    exit;
}

route[AUTH] {
    if (is_method("REGISTER") || from_uri == myself) {
        $var(password) = "";
%5
        if (is_method("REGISTER")) {
            if ($var(password) != "")
                $var(rc) = pv_www_authenticate("$fd", "$var(password)", "0");
            else
                $var(rc) = -1;
        } else {
            if ($var(password) != "")
                $var(rc) = pv_proxy_authenticate("$fd", "$var(password)", "0");
            else
                $var(rc) = -1;
        }
        if ($var(rc) == -2 || ($au != $null && $var(password) == "")) {
            sl_send_reply("403", "Forbidden");
            exit;
        }
        if ($var(rc) < 0) {
            if (is_method("REGISTER"))
                www_challenge("$fd", "1");
            else
                proxy_challenge("$fd", "1");
            exit;
        }
        if (!is_method("REGISTER|PUBLISH"))
            consume_credentials();
    }
    if (from_uri != myself && uri != myself) {
        sl_send_reply("403", "Not relaying");
        exit;
    }
}
)cfg")
        .arg(m_port)
        .arg(m_domain, modulesFolder(), fixed, users,
             (m_tcp ? QStringLiteral("listen=tcp:%2:%1\n").arg(m_port).arg(m_host) : QString()) +
                 (m_tlsPort ? QStringLiteral("enable_tls=yes\nlisten=tls:%4:%1\nloadmodule \"%2/tls.so\"\n"
                                             "modparam(\"tls\", \"config\", \"%3\")\n")
                                  .arg(m_tlsPort)
                                  .arg(modulesFolder(), m_dir.filePath(QStringLiteral("tls.cfg")))
                                  .arg(m_host)
                            : QString()))
        .arg(m_answerOptions ? QStringLiteral("    if (is_method(\"OPTIONS\")) {\n"
                                              "        xlog(\"L_NOTICE\", \"answered an OPTIONS to $ru itself\\n\");\n"
                                              "        sl_send_reply(\"200\", \"OK\");\n"
                                              "        exit;\n"
                                              "    }\n")
                             : QString())
        .arg(m_host)
        .arg((m_algorithm.isEmpty() ? QString()
                                    : QStringLiteral("modparam(\"auth\", \"algorithm\", \"%1\")\n").arg(m_algorithm)) +
             (m_ignoreInstances ? QStringLiteral("loadmodule \"textopsx.so\"\n") : QString()))
        .arg(m_ipv6 ? QStringLiteral("listen=udp:[::1]:%1\n%2")
                          .arg(m_port)
                          .arg(m_tcp ? QStringLiteral("listen=tcp:[::1]:%1\n").arg(m_port) : QString())
                    : QString())
        .arg(m_ignoreInstances
                 ? QStringLiteral("        remove_hf(\"Supported\");\n"
                                  "        subst_hf(\"Contact\", '/;[+]sip[.]instance=\"[^\"]*\"//', \"a\");\n"
                                  "        msg_apply_changes();\n")
                 : QString());
}

bool KamailioServer::start() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    bool plainNames = plain(m_domain);
    for (auto it = m_users.begin(); it != m_users.end(); ++it)
        plainNames = plainNames && plain(it.key()) && plain(it.value());
    for (auto it = m_static.begin(); it != m_static.end(); ++it)
        plainNames = plainNames && plain(it.key());
    if (!plainNames) {
        m_error = QStringLiteral("the domain, user names and passwords are plain words here");
        return false;
    }
    // A port chosen here was free when chosen, not necessarily when the server binds it: another process may
    // take it in between, and then the server starts again on another.
    const bool choosePort = m_port == 0;
    for (int attempt = 0;; ++attempt) {
        // Free for TCP as well, for a server that listens on both.
        if (m_port == 0)
            m_port = portBelowEphemeralRange(true);
        if (launch())
            return true;
        if (!choosePort || attempt == 2 || !output().contains("Address already in use"))
            return false;
        stop();
        m_port = 0;
    }
}

bool KamailioServer::launch() {
    const QString config = QFile::decodeName(configurationFile());
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write the configuration");
            return false;
        }
        file.write(configuration().toUtf8());
    }
    m_process.setWorkingDirectory(m_dir.path());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("kamailio.log")));
    // The server ends with the process that started it, even one that was killed.
    m_process.setChildProcessModifier([ns = m_namespace] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        NatLab::enterInChild(ns);
    });
    m_process.start(QStringLiteral("kamailio"),
                    {QStringLiteral("-f"), config, QStringLiteral("-DD"), QStringLiteral("-E"), QStringLiteral("-m"),
                     QStringLiteral("16"), QStringLiteral("-M"), QStringLiteral("4"), QStringLiteral("-Y"),
                     m_dir.path(), QStringLiteral("-P"), m_dir.filePath(QStringLiteral("kamailio.pid")),
                     QStringLiteral("-w"), m_dir.path()});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("kamailio is not installed");
        return false;
    }
    // Ready once it answers an OPTIONS on its port.
    // From this namespace, through a router when the server is in another: the answer goes where the probe came
    // from (rport).
    QUdpSocket probe;
    const QHostAddress host(m_host);
    probe.bind(host.isLoopback() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4), 0);
    const QByteArray options = QStringLiteral("OPTIONS sip:%4:%1 SIP/2.0\r\n"
                                              "Via: SIP/2.0/UDP 127.0.0.1:%2;rport;branch=z9hG4bKprobe%3\r\n"
                                              "Max-Forwards: 0\r\nFrom: <sip:probe@127.0.0.1>;tag=p\r\n"
                                              "To: <sip:%4:%1>\r\nCall-ID: probe%3\r\nCSeq: 1 OPTIONS\r\n"
                                              "Content-Length: 0\r\n\r\n")
                                   .arg(m_port)
                                   .arg(probe.localPort())
                                   .arg(QDateTime::currentMSecsSinceEpoch())
                                   .arg(m_host)
                                   .toUtf8();
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("kamailio stopped: ") + errors();
            return false;
        }
        if (output().contains("Address already in use")) {
            m_error = QStringLiteral("kamailio could not listen: ") + errors();
            return false;
        }
        // Asked again every 25 ms: a probe sent before the server listened is lost without an answer.
        probe.writeDatagram(options, host, m_port);
        if (probe.waitForReadyRead(25))
            return true;
    }
    m_error = QStringLiteral("kamailio did not answer: ") + output();
    return false;
}

namespace {

// The processes whose command line names that configuration file: a server's main process and those it forked,
// also those its main process left behind.
QList<pid_t> processesOf(const QByteArray &config) {
    QList<pid_t> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(config))
            found << pid;
    }
    return found;
}

// A socket bound to that port of 127.0.0.1 with SO_REUSEADDR, which neither listens nor receives; -1 when the port
// is taken.
int holdPort(int type, quint16 port) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
                    ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString processName(pid_t pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

// A process followed through a descriptor of its own: readable once it has ended, and never another process that
// took its number meanwhile.
struct Watched {
    pid_t pid = 0;
    int fd = -1;
};

std::vector<Watched> watch(const QList<pid_t> &pids) {
    std::vector<Watched> watched;
    for (const pid_t pid : pids)
        if (const int fd = int(::syscall(SYS_pidfd_open, pid, 0)); fd >= 0)
            watched.push_back({pid, fd});
    return watched;
}

// Waits until every watched process has ended, at most `timeoutMs`; the ones still running stay in `watched`.
bool ended(std::vector<Watched> &watched, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!watched.empty()) {
        std::vector<pollfd> polls;
        for (const Watched &process : watched)
            polls.push_back({process.fd, POLLIN, 0});
        const int ready = ::poll(polls.data(), polls.size(), int(deadline.remainingTime()));
        if (ready < 0 && errno != EINTR)
            return false;
        for (std::size_t i = polls.size(); i-- > 0;)
            if (polls[i].revents != 0) {
                ::close(watched[i].fd);
                watched.erase(watched.begin() + std::ptrdiff_t(i));
            }
        if (!watched.empty() && deadline.hasExpired())
            return false;
    }
    return true;
}

// The sockets of the machine on that port of 127.0.0.1 or of every address, each with its state and, when a process
// this user may look into holds it, that process.
QStringList socketsOn(quint16 port) {
    static const QMap<QByteArray, QString> tcpStates{{"01", QStringLiteral("established")},
                                                     {"02", QStringLiteral("connecting")},
                                                     {"03", QStringLiteral("accepting")},
                                                     {"04", QStringLiteral("closing (fin-wait-1)")},
                                                     {"05", QStringLiteral("closing (fin-wait-2)")},
                                                     {"06", QStringLiteral("time-wait")},
                                                     {"07", QStringLiteral("closed")},
                                                     {"08", QStringLiteral("close-wait")},
                                                     {"09", QStringLiteral("last-ack")},
                                                     {"0A", QStringLiteral("listening")},
                                                     {"0B", QStringLiteral("closing")}};
    const QByteArray wanted = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    QStringList found;
    QMap<QByteArray, qsizetype> byInode;
    for (const QString &protocol : {QStringLiteral("udp"), QStringLiteral("tcp")}) {
        QFile table(QStringLiteral("/proc/net/") + protocol);
        if (!table.open(QIODevice::ReadOnly))
            continue;
        table.readLine();
        while (!table.atEnd()) {
            const QList<QByteArray> fields = table.readLine().simplified().split(' ');
            if (fields.size() < 10 || !fields.at(1).endsWith(wanted) ||
                !(fields.at(1).startsWith("0100007F") || fields.at(1).startsWith("00000000")))
                continue;
            const QString state = protocol == QLatin1String("tcp")
                                      ? tcpStates.value(fields.at(3), QString::fromLatin1(fields.at(3)))
                                      : QStringLiteral("bound");
            if (fields.at(9) != "0")
                byInode.insert(fields.at(9), found.size());
            // The address as the kernel prints it: its four bytes in memory order, in hexadecimal.
            const QHostAddress address(qFromBigEndian(fields.at(1).left(8).toUInt(nullptr, 16)));
            found << QStringLiteral("%1 %2:%3 %4").arg(protocol, address.toString()).arg(port).arg(state);
        }
    }
    if (byInode.isEmpty())
        return found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        const QString folder = QStringLiteral("/proc/%1/fd/").arg(pid);
        for (const QString &fd : QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            char target[64] = {};
            const ssize_t size = ::readlink(QFile::encodeName(folder + fd).constData(), target, sizeof target - 1);
            const QByteArray link(target, size > 0 ? size : 0);
            if (!link.startsWith("socket:[") || !link.endsWith(']'))
                continue;
            if (const auto it = byInode.constFind(link.mid(8).chopped(1)); it != byInode.cend())
                found[*it] += QStringLiteral(", held by process %1 (%2)").arg(pid).arg(processName(pid));
        }
    }
    return found;
}

} // namespace

QByteArray KamailioServer::configurationFile() const {
    return QFile::encodeName(m_dir.filePath(QStringLiteral("kamailio.cfg")));
}

void KamailioServer::freeze() {
    for (const pid_t pid : processesOf(configurationFile()))
        ::kill(pid, SIGSTOP);
}

void KamailioServer::thaw() {
    for (const pid_t pid : processesOf(configurationFile()))
        ::kill(pid, SIGCONT);
}

void KamailioServer::stop() {
    std::vector<Watched> processes = watch(processesOf(configurationFile()));
    if (m_process.state() == QProcess::NotRunning && processes.empty())
        return;
    const auto signal = [](const std::vector<Watched> &to, int number) {
        for (const Watched &process : to)
            ::syscall(SYS_pidfd_send_signal, process.fd, number, nullptr, 0);
    };
    signal(processes, SIGCONT);
    // The main process ends its children and waits for them before it ends. A start on the same ports waits for
    // every one of them, and kills those still running after five seconds: one of them holds the listening sockets.
    if (m_process.state() != QProcess::NotRunning)
        m_process.terminate();
    else
        signal(processes, SIGTERM);
    if (!ended(processes, 5000)) {
        signal(processes, SIGKILL);
        ended(processes, 5000);
    }
    m_process.waitForFinished(5000);
    // A main process told to end while it was still starting leaves the processes it forked meanwhile running.
    for (int round = 0; round < 3; ++round) {
        std::vector<Watched> left = watch(processesOf(configurationFile()));
        if (left.empty())
            break;
        signal(left, SIGKILL);
        ended(left, 5000);
        processes.insert(processes.end(), left.begin(), left.end());
    }
    m_left.clear();
    for (const Watched &process : processes) {
        m_left << process.pid;
        ::close(process.fd);
    }
}

bool KamailioServer::restart() {
    stop();
    if (!m_left.isEmpty()) {
        QStringList left;
        for (const pid_t pid : m_left)
            left << QStringLiteral("%1 (%2)").arg(pid).arg(processName(pid));
        m_error = QStringLiteral("processes of the stopped server still run: ") + left.join(QStringLiteral(", "));
        return false;
    }
    // From the end of the old server to the start of the new one, its ports are held by sockets of this process:
    // a port free in between is one the system may give any socket of the machine that asks for a free one.
    // Kamailio binds with SO_REUSEADDR, which a bound socket that does not listen lets it do.
    std::vector<int> held;
    for (const auto &[type, port] : {std::pair{SOCK_DGRAM, m_port}, std::pair{SOCK_STREAM, m_tcp ? m_port : quint16(0)},
                                     std::pair{SOCK_STREAM, m_tlsPort}})
        if (port != 0)
            if (const int fd = holdPort(type, port); fd >= 0)
                held.push_back(fd);
    const bool started = start();
    for (const int fd : held)
        ::close(fd);
    if (started)
        return true;
    // Once the failed start has ended too, whatever holds a port is another socket of the machine.
    stop();
    QStringList sockets;
    for (const quint16 port : {m_port, m_tlsPort})
        if (port != 0)
            sockets << socketsOn(port);
    if (!sockets.isEmpty())
        m_error += QStringLiteral("\nsockets on its ports now: ") + sockets.join(QStringLiteral("; "));
    return false;
}

void KamailioServer::onStopped(const std::function<void(const QString &output)> &callback) {
    QObject::connect(&m_process, &QProcess::finished, &m_process, [this, callback] { callback(output()); });
}
