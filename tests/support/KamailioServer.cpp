#include "KamailioServer.hpp"

#include "support/TestCertificates.hpp"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QUdpSocket>

#include <csignal>
#include <sys/prctl.h>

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
    if (!server.generate(m_dir.path(), {m_domain}) || !QDir(m_dir.path()).mkpath(QStringLiteral("other")) ||
        !other.generate(m_dir.filePath(QStringLiteral("other"))))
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
    for (int attempt = 0; m_tlsPort == 0 && attempt < 32; ++attempt) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            m_tlsPort = probe.serverPort();
    }
    return m_tlsPort != 0;
}

QString KamailioServer::certificateAuthority() const {
    return m_dir.filePath(QStringLiteral("ca.pem"));
}

QString KamailioServer::otherCertificateAuthority() const {
    return m_dir.filePath(QStringLiteral("other/ca.pem"));
}

QString KamailioServer::serverUri() const {
    return QStringLiteral("sip:127.0.0.1:%1").arg(m_port);
}

QString KamailioServer::output() const {
    QFile file(m_dir.filePath(QStringLiteral("kamailio.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QString KamailioServer::configuration() const {
    QString users;
    for (auto it = m_users.begin(); it != m_users.end(); ++it)
        users += QStringLiteral("        if ($au == \"%1\") $var(password) = \"%2\";\n").arg(it.key(), it.value());
    QString fixed;
    for (auto it = m_static.begin(); it != m_static.end(); ++it)
        fixed += QStringLiteral("    if ($rU == \"%1\") { $ru = \"sip:%1@127.0.0.1:%2\"; t_relay(); exit; }\n")
                     .arg(it.key())
                     .arg(it.value());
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
listen=udp:127.0.0.1:%1
%6alias="%2"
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
modparam("rr", "enable_full_lr", 0)
modparam("rr", "append_fromtag", 1)
modparam("sanity", "autodrop", 0)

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
        if (!save("location"))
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
             (m_tcp ? QStringLiteral("listen=tcp:127.0.0.1:%1\n").arg(m_port) : QString()) +
                 (m_tlsPort ? QStringLiteral("enable_tls=yes\nlisten=tls:127.0.0.1:%1\nloadmodule \"%2/tls.so\"\n"
                                             "modparam(\"tls\", \"config\", \"%3\")\n")
                                  .arg(m_tlsPort)
                                  .arg(modulesFolder(), m_dir.filePath(QStringLiteral("tls.cfg")))
                            : QString()))
        .arg(m_answerOptions ? QStringLiteral("    if (is_method(\"OPTIONS\")) {\n"
                                              "        xlog(\"L_NOTICE\", \"answered an OPTIONS to $ru itself\\n\");\n"
                                              "        sl_send_reply(\"200\", \"OK\");\n"
                                              "        exit;\n"
                                              "    }\n")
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
        // A port free for TCP as well when the server listens on both.
        for (int tries = 0; m_port == 0 && tries < 32; ++tries) {
            m_port = freeUdpPort();
            QTcpServer tcp;
            if (m_tcp && !tcp.listen(QHostAddress::LocalHost, m_port))
                m_port = 0;
        }
        if (launch())
            return true;
        if (!choosePort || attempt == 2 || !output().contains("Address already in use"))
            return false;
        stop();
        m_port = 0;
    }
}

bool KamailioServer::launch() {
    const QString config = m_dir.filePath(QStringLiteral("kamailio.cfg"));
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
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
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
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const QByteArray options = QStringLiteral("OPTIONS sip:127.0.0.1:%1 SIP/2.0\r\n"
                                              "Via: SIP/2.0/UDP 127.0.0.1:%2;branch=z9hG4bKprobe%3\r\n"
                                              "Max-Forwards: 0\r\nFrom: <sip:probe@127.0.0.1>;tag=p\r\n"
                                              "To: <sip:127.0.0.1:%1>\r\nCall-ID: probe%3\r\nCSeq: 1 OPTIONS\r\n"
                                              "Content-Length: 0\r\n\r\n")
                                   .arg(m_port)
                                   .arg(probe.localPort())
                                   .arg(QDateTime::currentMSecsSinceEpoch())
                                   .toUtf8();
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("kamailio stopped: ") + output();
            return false;
        }
        if (output().contains("Address already in use")) {
            m_error = QStringLiteral("kamailio could not listen: ") + output();
            return false;
        }
        probe.writeDatagram(options, QHostAddress::LocalHost, m_port);
        if (probe.waitForReadyRead(200))
            return true;
    }
    m_error = QStringLiteral("kamailio did not answer: ") + output();
    return false;
}

bool KamailioServer::restart() {
    stop();
    return start();
}

namespace {

// The server's process and its children, from the kernel's process table.
QList<pid_t> processTree(pid_t root) {
    QList<pid_t> tree{root};
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …": the name may hold spaces, the fields after its parenthesis do not.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && pid_t(fields.at(1).toInt()) == root)
            tree << pid;
    }
    return tree;
}

} // namespace

void KamailioServer::freeze() {
    for (const pid_t pid : processTree(pid_t(m_process.processId())))
        ::kill(pid, SIGSTOP);
}

void KamailioServer::thaw() {
    for (const pid_t pid : processTree(pid_t(m_process.processId())))
        ::kill(pid, SIGCONT);
}

void KamailioServer::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    thaw();
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void KamailioServer::onStopped(const std::function<void(const QString &output)> &callback) {
    QObject::connect(&m_process, &QProcess::finished, &m_process, [this, callback] { callback(output()); });
}
