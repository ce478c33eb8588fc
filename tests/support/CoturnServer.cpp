/*
 * Runs turnserver as a child process inside a chosen network namespace and treats it as up only
 * once it answers a STUN request. The host and the namespace are read when start() builds the
 * command line, so both must be set before it. start() then polls answers() until a deadline, and
 * on failure copies the end of the log that output() reads into the error text. The log, the pid
 * file and the captured output all live in the temporary folder, which must outlast the process.
 */
#include "CoturnServer.hpp"

#include "support/LocalDaemon.hpp"
#include "support/NatLab.hpp"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QUdpSocket>

#include <csignal>
#include <sys/prctl.h>

CoturnServer::~CoturnServer() {
    LocalDaemon::stop(m_process);
}

QString CoturnServer::output() const {
    QFile file(m_dir.filePath(QStringLiteral("turn.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool CoturnServer::start() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    m_process.setWorkingDirectory(m_dir.path());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("turn.out")));
    // Runs in the child between fork and exec, so the namespace switch leaves the test's own
    // thread where it is. The death signal is bound to the thread that called start(): when that
    // thread ends, the kernel sends SIGTERM, so it must live as long as the server is needed.
    m_process.setChildProcessModifier([ns = m_namespace] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        NatLab::enterInChild(ns);
    });
    // Home addresses are not reachable from the public side: a check relayed to one fails to send, and coturn
    // then drops the whole allocation, so later permission requests of that client find no session (438, then 400).
    // As on a public server, such peers are refused at CreatePermission instead.
    m_process.start(QStringLiteral("turnserver"),
                    {QStringLiteral("-n"),
                     QStringLiteral("--no-cli"),
                     QStringLiteral("--no-tls"),
                     QStringLiteral("--no-dtls"),
                     QStringLiteral("--listening-ip=") + m_host,
                     QStringLiteral("--relay-ip=") + m_host,
                     QStringLiteral("--listening-port=3478"),
                     QStringLiteral("--min-port=40000"),
                     QStringLiteral("--max-port=40999"),
                     QStringLiteral("--lt-cred-mech"),
                     QStringLiteral("--fingerprint"),
                     QStringLiteral("--realm=tolvar.test"),
                     QStringLiteral("--user=") + user() + ':' + password(),
                     QStringLiteral("--verbose"),
                     QStringLiteral("--no-stdout-log"),
                     QStringLiteral("--simple-log"),
                     QStringLiteral("--log-file=") + m_dir.filePath(QStringLiteral("turn.log")),
                     QStringLiteral("--pidfile=") + m_dir.filePath(QStringLiteral("turn.pid")),
                     QStringLiteral("--allow-loopback-peers"),
                     QStringLiteral("--no-multicast-peers"),
                     QStringLiteral("--denied-peer-ip=192.168.0.0-192.168.255.255")});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("coturn (turnserver) is not installed");
        return false;
    }
    // No sleep is needed between attempts: a failing answers() itself waits up to 100 ms for its
    // datagram.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("turnserver stopped: ") + output().right(2000);
            return false;
        }
        if (answers())
            return true;
    }
    m_error = QStringLiteral("turnserver did not answer: ") + output().right(2000);
    return false;
}

bool CoturnServer::answers() {
    // An RFC 5389 Binding request; any success answer of the same transaction will do.
    QByteArray request(20, '\0');
    // Bytes 0-1 are the message type 0x0001 (Binding request), 2-3 stay zero as no attributes
    // follow, 4-7 hold the magic cookie 0x2112A442 and 8-19 the random transaction ID.
    request[1] = 0x01;
    request[4] = 0x21;
    request[5] = 0x12;
    request[6] = char(0xA4);
    request[7] = 0x42;
    for (int i = 8; i < 20; ++i)
        request[i] = char(QRandomGenerator::global()->bounded(256));
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    probe.writeDatagram(request, QHostAddress(m_host), 3478);
    if (!probe.waitForReadyRead(100))
        return false;
    QByteArray answer(int(probe.pendingDatagramSize()), '\0');
    probe.readDatagram(answer.data(), answer.size());
    // 0x0101 is the Binding success type. The size is tested first, as a shorter datagram has no
    // full header to index.
    return answer.size() >= 20 && answer[0] == 0x01 && answer[1] == 0x01 && answer.mid(8, 12) == request.mid(8, 12);
}
