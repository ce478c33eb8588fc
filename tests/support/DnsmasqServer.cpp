/*
 * Turns DNS records into dnsmasq command line options and runs dnsmasq with them on a probed local
 * port. The add methods only append to m_records, which start() passes on, so a record added later
 * is not served. start() reads the log through output() to learn whether the server came up, and
 * nameserver() names a usable port only after it succeeded.
 */
#include "support/DnsmasqServer.hpp"

#include <QStandardPaths>
#include <QTcpServer>
#include <QUdpSocket>

#include "support/TestWait.hpp"
#include "support/ToolLocale.hpp"

DnsmasqServer::~DnsmasqServer() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

// For port 5060 and the default priority and weight the option ends in ",5060,0,0": dnsmasq takes
// port, priority and weight in that order.
void DnsmasqServer::addService(const QString &name, const QString &target, quint16 port, int priority, int weight) {
    m_records << QStringLiteral("--srv-host=%1,%2,%3,%4,%5").arg(name, target).arg(port).arg(priority).arg(weight);
}

void DnsmasqServer::addNaptr(const QString &name, int order, int preference, const QString &service,
                             const QString &replacement) {
    // The empty field between service and replacement is the regular expression, which an "s"
    // record does not use: order 10, preference 20 and "SIP+D2U" give
    // "name,10,20,s,SIP+D2U,,replacement".
    m_records << QStringLiteral("--naptr-record=%1,%2,%3,s,%4,,%5")
                     .arg(name)
                     .arg(order)
                     .arg(preference)
                     .arg(service, replacement);
}

void DnsmasqServer::addHost(const QString &name, const QString &address) {
    m_records << QStringLiteral("--host-record=%1,%2").arg(name, address);
}

QString DnsmasqServer::output() {
    // readAll() drains the process, so the text is gathered in m_output; otherwise each poll in
    // start() would lose what the one before had read.
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return m_output;
}

bool DnsmasqServer::start() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dnsmasq"),
                                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (program.isEmpty()) {
        m_error = QStringLiteral("dnsmasq is not installed");
        return false;
    }
    // A port free for UDP and TCP alike (dnsmasq listens on both); another process may still take it between the
    // probe and dnsmasq's own bind, so a start that finds it taken tries another one.
    for (int attempt = 0; attempt < 10; ++attempt) {
        m_port = 0;
        {
            // The inner scope closes both probes before dnsmasq binds. The system picks the UDP
            // port and TCP must get the same number; if it can't, m_port stays 0 and the attempt
            // is spent.
            QUdpSocket udp;
            QTcpServer tcp;
            if (udp.bind(QHostAddress::LocalHost, 0) && tcp.listen(QHostAddress::LocalHost, udp.localPort()))
                m_port = udp.localPort();
        }
        if (m_port == 0)
            continue;
        // An "Address already in use" left from the previous attempt would otherwise be taken for
        // this one's.
        m_output.clear();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Its start line is read.
        ToolLocale::apply(m_process);
        m_process.start(program,
                        QStringList{QStringLiteral("--keep-in-foreground"), QStringLiteral("--conf-file=/dev/null"),
                                    QStringLiteral("--no-resolv"), QStringLiteral("--no-hosts"),
                                    QStringLiteral("--no-poll"), QStringLiteral("--listen-address=127.0.0.1"),
                                    QStringLiteral("--bind-interfaces"), QStringLiteral("--port=%1").arg(m_port),
                                    QStringLiteral("--pid-file"), QStringLiteral("--log-facility=-"),
                                    QStringLiteral("--log-queries")} +
                            m_records);
        (void)TestWait::until(
            [this] {
                return output().contains(QLatin1String("started, version")) ||
                       m_process.state() == QProcess::NotRunning;
            },
            10000);
        if (m_process.state() != QProcess::NotRunning && output().contains(QLatin1String("started, version")))
            return true;
        m_error = QStringLiteral("dnsmasq did not start: ") + output();
        // A QProcess that is still running can't be started again, so it has to end before the
        // next attempt.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
        // Only a taken port is worth another try; other failures would just repeat.
        if (!output().contains(QLatin1String("Address already in use")))
            return false;
    }
    return false;
}
