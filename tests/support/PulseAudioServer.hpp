#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct VsmFactory;
struct VsmFilter;
struct VsmTicker;

// A private PulseAudio daemon for one test process: a null sink kSink (48 kHz, stereo) and a capture source
// kLoopSource that records what the sink plays. start() points this process at it (PULSE_SERVER), so it must run
// before anything touches Qt Multimedia. Stopped with the object.
class PulseAudioServer {
public:
    static constexpr const char *kSink = "tolvar_null";
    static constexpr const char *kLoopSource = "tolvar_loop";
    // Real-time priorities of the daemon's threads: its devices' (a desktop's default) and its main thread's.
    static constexpr int kDevicePriority = 5;
    static constexpr int kMainPriority = 4;

    PulseAudioServer() = default;
    ~PulseAudioServer();
    PulseAudioServer(const PulseAudioServer &) = delete;
    PulseAudioServer &operator=(const PulseAudioServer &) = delete;

    [[nodiscard]] static bool isInstalled();
    // False with error() set when PulseAudio is missing or does not start. The tests' daemon copies sound through
    // its socket; `sharedMemory` has it share memory with its clients, as a desktop's server does.
    bool start(bool sharedMemory = false);
    void stop();
    // Stops the daemon and waits until Qt Multimedia's sound engine let go of it. That engine stays connected for
    // the process's life: a daemon that ended with the process reached it while it tore its connection down at
    // exit, and its own thread's handling of that end aborted in libpulse. The engine tries once more and logs
    // that it could not connect; false when that was not seen within `timeoutMs`. Only for a process whose Qt
    // Multimedia connected to the daemon.
    bool stopReleasingQtSound(int timeoutMs);
    // Runs pactl against the daemon; true when it succeeded.
    bool pactl(const QStringList &arguments);
    // Loads a module with its arguments; its index, or -1 when it failed.
    int loadModule(const QString &module, const QStringList &arguments);
    // Keeps a recording of the sink's monitor open that asks for `latencyMs`. Without any client asking for a
    // latency the null sink renders two seconds at a time, so a stream that starts then reaches the monitor only
    // with the next block; with one, within that latency. True once the sink renders in such blocks.
    bool holdSinkLatency(int latencyMs);
    // Suspends and resumes these sinks. A null sink renders the block it started while no client asked for a
    // latency (two seconds) before it takes the latency one asks for: resumed once clients ask, it renders in their
    // blocks from the start. True when each one did.
    bool restartSinks(const QStringList &sinks);
    [[nodiscard]] QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_latencyHolder;
    QString m_socket;
    QString m_error;
};

// The level of what the server's sink plays, read back from kLoopSource through a media factory's filters on a
// ticker of its own, from construction to destruction.
class PulseMonitorMeter {
public:
    explicit PulseMonitorMeter(VsmFactory *factory);
    ~PulseMonitorMeter();
    PulseMonitorMeter(const PulseMonitorMeter &) = delete;
    PulseMonitorMeter &operator=(const PulseMonitorMeter &) = delete;

    [[nodiscard]] bool isValid() const { return m_reader && m_meter && m_sink; }
    // dB relative to full scale (RMS); -120 for silence.
    [[nodiscard]] float level() const;

private:
    VsmFilter *m_reader = nullptr;
    VsmFilter *m_meter = nullptr;
    VsmFilter *m_sink = nullptr;
    VsmTicker *m_ticker = nullptr;
};
