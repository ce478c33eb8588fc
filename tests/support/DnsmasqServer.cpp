#include "support/DnsmasqServer.hpp"

#include <QStandardPaths>
#include <QUdpSocket>

#include "support/TestWait.hpp"

DnsmasqServer::~DnsmasqServer() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

void DnsmasqServer::addService(const QString &name, const QString &target, quint16 port, int priority, int weight) {
    m_records << QStringLiteral("--srv-host=%1,%2,%3,%4,%5").arg(name, target).arg(port).arg(priority).arg(weight);
}

void DnsmasqServer::addHost(const QString &name, const QString &address) {
    m_records << QStringLiteral("--host-record=%1,%2").arg(name, address);
}

QString DnsmasqServer::output() {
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
    // A free port: the one the system gives a socket that is closed again at once.
    {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::LocalHost, 0)) {
            m_error = QStringLiteral("no free UDP port");
            return false;
        }
        m_port = probe.localPort();
    }
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, QStringList{QStringLiteral("--keep-in-foreground"), QStringLiteral("--conf-file=/dev/null"),
                                         QStringLiteral("--no-resolv"), QStringLiteral("--no-hosts"),
                                         QStringLiteral("--no-poll"), QStringLiteral("--listen-address=127.0.0.1"),
                                         QStringLiteral("--bind-interfaces"), QStringLiteral("--port=%1").arg(m_port),
                                         QStringLiteral("--pid-file"), QStringLiteral("--log-facility=-"),
                                         QStringLiteral("--log-queries")} +
                                 m_records);
    const bool started = TestWait::until(
        [this] { return output().contains(QLatin1String("started, version")) || m_process.state() == QProcess::NotRunning; },
        10000);
    if (!started || m_process.state() == QProcess::NotRunning) {
        m_error = QStringLiteral("dnsmasq did not start: ") + output();
        return false;
    }
    return true;
}
