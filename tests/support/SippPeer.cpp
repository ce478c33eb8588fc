#include "SippPeer.hpp"

#include "support/KamailioServer.hpp"
#include "support/NatLab.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestWait.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

namespace {
// True when the process `pid` holds a UDP socket on `port` of any address of its network namespace.
bool holdsUdpPort(qint64 pid, quint16 port) {
    QFile table(QStringLiteral("/proc/%1/net/udp").arg(pid));
    if (pid <= 0 || port == 0 || !table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    QList<QByteArray> sockets;
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() > 9 && fields.at(1).mid(fields.at(1).indexOf(':') + 1) == wanted)
            sockets << "socket:[" + fields.at(9) + "]";
    }
    if (sockets.isEmpty())
        return false;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(folder).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const ssize_t length =
            ::readlink(QFile::encodeName(folder + QLatin1Char('/') + fd).constData(), target, sizeof target - 1);
        if (length > 0 && sockets.contains(QByteArray(target, int(length))))
            return true;
    }
    return false;
}

// How often a peer on ports chosen here starts again on others when SIPp ended before it held its own: a port
// found free may be taken by another process before SIPp binds it.
constexpr int kListenAttempts = 3;
} // namespace

SippPeer::~SippPeer() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString SippPeer::scenarioPath(const QString &name) {
    return QStringLiteral(TOLVAR_SOURCE_DIR "/tests/support/sipp/") + name + QStringLiteral(".xml");
}

bool SippPeer::start(const QString &scenario, const QString &remote, const QString &service) {
    // An answering peer is up once it holds its port: a request sent before would be lost.
    if (remote.isEmpty())
        return startListening(scenario, service);
    return launchCall(scenario, remote, service);
}

bool SippPeer::launchCall(const QString &scenario, const QString &remote, const QString &service) {
    QStringList options{QStringLiteral("-rtp_echo"),
                        QStringLiteral("-m"),
                        QString::number(m_calls),
                        QStringLiteral("-timeout"),
                        QStringLiteral("%1s").arg(m_timeLimit),
                        QStringLiteral("-d"),
                        QString::number(m_holdMs),
                        QStringLiteral("-trace_err"),
                        QStringLiteral("-trace_msg")};
    if (!service.isEmpty())
        options << QStringLiteral("-s") << service;
    if (remote.isEmpty())
        return launch(scenario, options);
    options << remote;
    return launchRetryingPorts(scenario, options);
}

bool SippPeer::launchRetryingPorts(const QString &scenario, const QStringList &options) {
    for (int attempt = 1;; ++attempt) {
        if (!launch(scenario, options))
            return false;
        // SIPp binds its control socket last; one that could not bind a port before it ends at once, before its
        // first request.
        static_cast<void>(TestWait::until(
            [this] { return hasFinished() || holdsUdpPort(m_process.processId(), m_controlPort); }, 10000));
        if (!hasFinished() || m_fixedPort != 0 || attempt == kListenAttempts ||
            !output().contains(QLatin1String("Unable to bind")))
            return true;
        // The failed start's traces would read as the next one's.
        QDir dir(m_dir.path());
        for (const QString &name :
             dir.entryList({QStringLiteral("*_errors.log"), QStringLiteral("*_messages.log")}, QDir::Files))
            dir.remove(name);
    }
}

bool SippPeer::startListening(const QString &scenario, const QString &service) {
    for (int attempt = 1;; ++attempt) {
        if (!launchCall(scenario, QString(), service))
            return false;
        // Up once SIPp itself holds its signalling port: a port someone else holds is no sign of it.
        if (TestWait::until([this] { return hasFinished() || holdsUdpPort(m_process.processId(), m_port); }, 10000) &&
            !hasFinished())
            return true;
        m_error = QStringLiteral("SIPp did not stay up on %1 port %2: %3")
                      .arg(m_host)
                      .arg(m_port)
                      .arg(output().trimmed().right(400));
        if (!hasFinished() || m_fixedPort != 0 || attempt == kListenAttempts)
            return false;
    }
}

bool SippPeer::placeCalls(const QString &scenario, const QString &remote, const QString &service, int total,
                          int together, int perSecond, int pauseMs) {
    return launchRetryingPorts(scenario, {QStringLiteral("-m"), QString::number(total), QStringLiteral("-l"),
                                          QString::number(together), QStringLiteral("-r"), QString::number(perSecond),
                                          QStringLiteral("-d"), QString::number(pauseMs), QStringLiteral("-timeout"),
                                          QStringLiteral("%1s").arg(m_timeLimit), QStringLiteral("-trace_err"),
                                          QStringLiteral("-s"), service, remote});
}

bool SippPeer::serve(const QString &scenario, const QString &service, bool echo) {
    QStringList options{QStringLiteral("-trace_err"), QStringLiteral("-s"), service};
    if (echo)
        options << QStringLiteral("-rtp_echo");
    const auto refuse = [this](const QString &why) {
        m_error = QStringLiteral("SIPp did not stay up on 127.0.0.1 port %1 (media ports %2 to %3): %4")
                      .arg(m_port)
                      .arg(m_mediaPort)
                      .arg(m_mediaPort + 3)
                      .arg(why);
        return false;
    };
    if (m_fixedPort != 0 && KamailioServer::udpPortTaken(m_fixedPort)) {
        m_port = m_fixedPort;
        return refuse(QStringLiteral("the port is taken"));
    }
    if (!launch(scenario, options))
        return false;
    // Up once it holds its ports: it binds its signalling port, then its media ports and last its control socket,
    // and one that cannot bind one of them ends at once.
    const bool bound = TestWait::until(
        [this] {
            return hasFinished() ||
                   (KamailioServer::udpPortTaken(m_port) && holdsUdpPort(m_process.processId(), m_controlPort));
        },
        10000);
    if (bound && !hasFinished())
        return true;
    return refuse(output().trimmed().right(400));
}

bool SippPeer::launch(const QString &scenario, const QStringList &options) {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    m_port = m_fixedPort != 0 ? m_fixedPort : KamailioServer::freeUdpPort();
    // Audio RTP and RTCP and video RTP and RTCP take four ports from the media port on; the signalling port, free
    // again once it was found, must not be one of them.
    quint16 mediaPort = std::exchange(m_firstMediaPort, 0);
    for (int attempt = 0; attempt < 16 && mediaPort == 0; ++attempt) {
        mediaPort = KamailioServer::freeUdpPorts(4);
        if (mediaPort == 0 || m_port < mediaPort || m_port >= mediaPort + 4)
            break;
    }
    m_mediaPort = mediaPort;
    // The control socket's port, free too, is neither of those: a port found free twice was given to both.
    quint16 controlPort = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        controlPort = KamailioServer::freeUdpPort();
        if (controlPort != m_port && (controlPort < mediaPort || controlPort >= mediaPort + 4))
            break;
    }
    m_controlPort = controlPort;
    // Signalling, media and the control socket, each on a free port of the peer's address.
    QStringList arguments{QStringLiteral("-sf"), scenarioPath(scenario)};
    arguments << QStringLiteral("-i") << m_host << QStringLiteral("-p") << QString::number(m_port);
    arguments << QStringLiteral("-mi") << m_host << QStringLiteral("-mp") << QString::number(mediaPort);
    arguments << QStringLiteral("-ci") << QStringLiteral("127.0.0.1") << QStringLiteral("-cp")
              << QString::number(controlPort);
    arguments << QStringLiteral("-nostdin") << options;
    // A scenario may let its session descriptions name another audio port than SIPp's.
    QFile file(scenarioPath(scenario));
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains("[$audio_port]"))
        arguments << QStringLiteral("-set") << QStringLiteral("audio_port")
                  << QString::number(m_advertisedAudioPort != 0 ? m_advertisedAudioPort : mediaPort);
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it)
        arguments << QStringLiteral("-set") << it.key() << it.value();
    m_process.setWorkingDirectory(m_dir.path());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("sipp.out")));
    // SIPp ends with the process that started it, even one that was killed.
    // Its threads, started later, take the policy of the first.
    m_process.setChildProcessModifier([realtime = m_realtime, ns = m_namespace] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        NatLab::enterInChild(ns);
        if (realtime) {
            sched_param param{};
            param.sched_priority = 1;
            ::sched_setscheduler(0, SCHED_RR, &param);
        }
    });
    m_process.start(QStringLiteral("sipp"), arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("sipp is not installed");
        return false;
    }
    return true;
}

bool SippPeer::hasFinished() {
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(0);
    return m_process.state() == QProcess::NotRunning;
}

bool SippPeer::passed() const {
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit &&
           m_process.exitCode() == 0;
}

QString SippPeer::output() const {
    QString text;
    const QDir dir(m_dir.path());
    for (const QString &name :
         dir.entryList({QStringLiteral("*.out"), QStringLiteral("*_errors.log"), QStringLiteral("*_messages.log")},
                       QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text +=
                QStringLiteral("--- ") + name + QLatin1Char('\n') + QString::fromLocal8Bit(file.readAll().right(6000));
    }
    return text;
}

QStringList SippPeer::traceEntries() const {
    QStringList entries;
    const QDir dir(m_dir.path());
    for (const QString &name : dir.entryList({QStringLiteral("*_messages.log")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            entries << QString::fromLocal8Bit(file.readAll())
                           .split(QStringLiteral("-----------------------------------------------"));
    }
    return entries;
}

quint16 SippPeer::firstOfferedMediaPort() const {
    // The first received entry with a session description.
    const auto match =
        QRegularExpression(QStringLiteral("m=audio (\\d+)")).match(firstReceived(QStringLiteral("m=audio \\d+")));
    return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

QString SippPeer::firstReceived(const QString &pattern) const {
    const QRegularExpression expression(pattern);
    for (const QString &entry : traceEntries())
        if (entry.contains(QStringLiteral("message received")) && entry.contains(expression))
            return entry;
    return {};
}

QList<qint64> SippPeer::receivedTimes(const QString &pattern) const {
    // An entry starts with its time: " 2026-12-16 19:13:32.580336".
    static const QRegularExpression stamp(QStringLiteral("^\\s*(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})"));
    const QRegularExpression wanted(pattern);
    QList<qint64> times;
    for (const QString &entry : traceEntries()) {
        const auto match = stamp.match(entry);
        if (!match.hasMatch() || !entry.contains(QStringLiteral("message received")) || !wanted.match(entry).hasMatch())
            continue;
        const auto at = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        times << at.toMSecsSinceEpoch();
    }
    return times;
}

void SippPeer::onStopped(const std::function<void(const QString &output)> &callback) {
    QObject::connect(&m_process, &QProcess::finished, &m_process, [this, callback] { callback(output()); });
}
