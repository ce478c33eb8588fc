#include "support/PulseAudioServer.hpp"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include "support/LocalDaemon.hpp"
#include "support/LogCapture.hpp"
#include "support/TestWait.hpp"
#include <vesmira/vsm.h>

#include <sched.h>

#include <cerrno>
#include <cstring>

PulseAudioServer::~PulseAudioServer() {
    stop();
}

bool PulseAudioServer::isInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

bool PulseAudioServer::start(bool sharedMemory) {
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
    // The scheduling a desktop's server has by its defaults, whatever the machine's own daemon.conf says: its device
    // threads at real-time priority 5, the rest at nice -11.
    const QString config = m_dir.filePath(QStringLiteral("daemon.conf"));
    QFile daemonConf(config);
    if (!daemonConf.open(QIODevice::WriteOnly) ||
        daemonConf.write(QByteArrayLiteral("high-priority = yes\nnice-level = -11\nrealtime-scheduling = yes\n"
                                           "rlimit-rtprio = 9\nrlimit-nice = 31\nrealtime-priority = ") +
                         QByteArray::number(kDevicePriority) + '\n') < 0) {
        m_error = QStringLiteral("cannot write the sound server's configuration");
        return false;
    }
    daemonConf.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("PULSE_CONFIG"), config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("run")));
    m_daemon.setProcessEnvironment(env);
    m_daemon.setStandardErrorFile(m_dir.filePath(QStringLiteral("daemon.log")));
    m_daemon.start(
        program,
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--disable-shm=") + (sharedMemory ? QStringLiteral("no") : QStringLiteral("yes")),
         QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=2").arg(kSink), QStringLiteral("-L"),
         QStringLiteral("module-remap-source source_name=%1 master=%2.monitor").arg(kLoopSource, kSink),
         QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(m_socket)});
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("PulseAudio cannot start here");
        return false;
    }
    // The devices load before the socket, and the socket's file appears when it is bound, a moment before the
    // daemon listens on it: a client that connected then was refused. The server is ready once it answers.
    if (!TestWait::until([this] { return QFileInfo::exists(m_socket) || m_daemon.state() != QProcess::Running; },
                         10000) ||
        !TestWait::until([this] { return pactl({QStringLiteral("info")}) || m_daemon.state() != QProcess::Running; },
                         10000) ||
        m_daemon.state() != QProcess::Running) {
        m_error = QStringLiteral("PulseAudio did not answer on its socket");
        stop();
        return false;
    }
    // The daemon's main thread carries every client's sound between the socket and the device threads. At nice -11
    // on a machine whose every core is busy with other tests it waits up to a third of a second for a turn, and the
    // devices then play silence the clients never learn of; a stand-in server is not what the tests measure, so
    // where this process may, that thread runs at real time too, below the device threads.
    sched_param param{};
    param.sched_priority = kMainPriority;
    if (sched_setscheduler(pid_t(m_daemon.processId()), SCHED_RR | SCHED_RESET_ON_FORK, &param) != 0)
        qInfo("the sound server's main thread keeps its nice value: %s", std::strerror(errno));
    qputenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8());
    qputenv("PULSE_RUNTIME_PATH", m_dir.filePath(QStringLiteral("run")).toUtf8());
    return true;
}

bool PulseAudioServer::holdSinkLatency(int latencyMs) {
    if (m_daemon.state() != QProcess::Running || m_latencyHolder.state() != QProcess::NotRunning)
        return false;
    // What it records, at a byte a sample, goes to a file: it grows once the sink renders for the recording.
    const QString recorded = m_dir.filePath(QStringLiteral("latency-holder.raw"));
    m_latencyHolder.setStandardOutputFile(recorded);
    m_latencyHolder.setStandardErrorFile(m_dir.filePath(QStringLiteral("latency-holder.log")));
    m_latencyHolder.start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                          {QStringLiteral("--server=unix:") + m_socket,
                           QStringLiteral("--device=%1.monitor").arg(kSink),
                           QStringLiteral("--latency-msec=%1").arg(latencyMs), QStringLiteral("--raw"),
                           QStringLiteral("--format=u8"), QStringLiteral("--rate=8000"), QStringLiteral("--channels=1"),
                           QStringLiteral("--client-name=latency-holder")});
    if (!m_latencyHolder.waitForStarted(5000))
        return false;
    const auto listed = [this] {
        QProcess list;
        list.start(
            QStandardPaths::findExecutable(QStringLiteral("pactl")),
            {QStringLiteral("--server=unix:") + m_socket, QStringLiteral("list"), QStringLiteral("source-outputs")});
        return list.waitForFinished(5000) && list.readAllStandardOutput().contains("latency-holder");
    };
    if (!TestWait::until([&] { return m_latencyHolder.state() != QProcess::Running || listed(); }, 10000) ||
        m_latencyHolder.state() != QProcess::Running)
        return false;
    // The sink rendered its first block, two seconds, before anything asked for a latency; suspended and resumed,
    // it starts again from now in short blocks.
    const QString sink = QString::fromLatin1(kSink);
    if (!pactl({QStringLiteral("suspend-sink"), sink, QStringLiteral("1")}) ||
        !pactl({QStringLiteral("suspend-sink"), sink, QStringLiteral("0")}))
        return false;
    return TestWait::until(
               [&] { return m_latencyHolder.state() != QProcess::Running || QFileInfo(recorded).size() > 0; }, 10000) &&
           m_latencyHolder.state() == QProcess::Running;
}

bool PulseAudioServer::restartSinks(const QStringList &sinks) {
    for (const QString &sink : sinks)
        if (!pactl({QStringLiteral("suspend-sink"), sink, QStringLiteral("1")}) ||
            !pactl({QStringLiteral("suspend-sink"), sink, QStringLiteral("0")}))
            return false;
    return true;
}

void PulseAudioServer::stop() {
    if (m_latencyHolder.state() != QProcess::NotRunning)
        LocalDaemon::stop(m_latencyHolder);
    if (m_daemon.state() != QProcess::NotRunning)
        LocalDaemon::stop(m_daemon);
}

bool PulseAudioServer::stopReleasingQtSound(int timeoutMs) {
    const QString gaveUp = QStringLiteral("pa_context_connect() failed");
    const LogCapture log(LogCapture::Forward::Unrecorded,
                         [&gaveUp](QtMsgType, const QString &message) { return message.contains(gaveUp); });
    stop();
    return TestWait::until([&] { return log.count(gaveUp) > 0; }, timeoutMs);
}

bool PulseAudioServer::pactl(const QStringList &arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                  QStringList{QStringLiteral("--server=unix:") + m_socket} + arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

int PulseAudioServer::loadModule(const QString &module, const QStringList &arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                  QStringList{QStringLiteral("--server=unix:") + m_socket, QStringLiteral("load-module"), module} +
                      arguments);
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    bool ok = false;
    const int index = process.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? index : -1;
}

PulseMonitorMeter::PulseMonitorMeter(VsmFactory *factory) {
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    m_reader = vsm_snd_card_create_reader(vsm_snd_card_manager_get_card(cards, PulseAudioServer::kLoopSource));
    m_meter = vsm_factory_create_filter(factory, VSM_FILTER_VOLUME);
    // The measured sound ends on a virtual card, never played back.
    auto *counter = vsm_snd_card_manager_get_card(cards, "monitor-meter");
    if (!counter)
        counter =
            vsm_snd_card_manager_add_test_card(cards, "monitor-meter", "", VSM_SND_CARD_CAP_PLAYBACK, 48000, 2, 0.f);
    m_sink = vsm_snd_card_create_writer(counter);
    if (!isValid())
        return;
    vsm_filter_link(m_reader, 0, m_meter, 0);
    vsm_filter_link(m_meter, 0, m_sink, 0);
    m_ticker = vsm_ticker_new();
    vsm_ticker_attach(m_ticker, m_reader);
}

PulseMonitorMeter::~PulseMonitorMeter() {
    if (m_ticker) {
        vsm_ticker_detach(m_ticker, m_reader);
        vsm_filter_unlink(m_meter, 0, m_sink, 0);
        vsm_filter_unlink(m_reader, 0, m_meter, 0);
    }
    for (auto *filter : {m_sink, m_meter, m_reader})
        vsm_filter_destroy(filter);
    vsm_ticker_destroy(m_ticker);
}

float PulseMonitorMeter::level() const {
    float db = -120.f;
    vsm_filter_call_method(m_meter, VSM_VOLUME_GET_DB, &db);
    return db;
}
