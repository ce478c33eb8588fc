#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private PulseAudio daemon for one test process: a null sink kSink (48 kHz, stereo) and a capture source
// kLoopSource that records what the sink plays. start() points this process at it (PULSE_SERVER), so it must run
// before anything touches Qt Multimedia. Stopped with the object.
class PulseAudioServer {
public:
    static constexpr const char *kSink = "tolvar_null";
    static constexpr const char *kLoopSource = "tolvar_loop";

    PulseAudioServer() = default;
    ~PulseAudioServer();
    PulseAudioServer(const PulseAudioServer &) = delete;
    PulseAudioServer &operator=(const PulseAudioServer &) = delete;

    [[nodiscard]] static bool isInstalled();
    // False with error() set when PulseAudio is missing or does not start.
    bool start();
    void stop();
    // Runs pactl against the daemon; true when it succeeded.
    bool pactl(const QStringList &arguments);
    [[nodiscard]] QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_socket;
    QString m_error;
};
