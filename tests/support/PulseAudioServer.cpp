#include "support/PulseAudioServer.hpp"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include "support/LocalDaemon.hpp"

PulseAudioServer::~PulseAudioServer() {
    stop();
}

bool PulseAudioServer::isInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

bool PulseAudioServer::start() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("PulseAudio is not installed");
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    m_socket = m_dir.filePath(QStringLiteral("pulse.sock"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("run")));
    m_daemon.setProcessEnvironment(env);
    m_daemon.setStandardErrorFile(m_dir.filePath(QStringLiteral("daemon.log")));
    m_daemon.start(
        program,
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(m_socket), QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=2").arg(kSink), QStringLiteral("-L"),
         QStringLiteral("module-remap-source source_name=%1 master=%2.monitor").arg(kLoopSource, kSink)});
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("PulseAudio cannot start here");
        return false;
    }
    // The socket appears once the daemon listens.
    if (!QTest::qWaitFor([this] { return QFileInfo::exists(m_socket) || m_daemon.state() != QProcess::Running; },
                         10000) ||
        !QFileInfo::exists(m_socket)) {
        m_error = QStringLiteral("PulseAudio did not open its socket");
        stop();
        return false;
    }
    qputenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8());
    qputenv("PULSE_RUNTIME_PATH", m_dir.filePath(QStringLiteral("run")).toUtf8());
    return true;
}

void PulseAudioServer::stop() {
    if (m_daemon.state() != QProcess::NotRunning)
        LocalDaemon::stop(m_daemon);
}

bool PulseAudioServer::pactl(const QStringList &arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                  QStringList{QStringLiteral("--server=unix:") + m_socket} + arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
