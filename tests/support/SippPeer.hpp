#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// SIPp playing the remote party of one call from a scenario of tests/support/sipp, in a temporary
// folder on free ports of 127.0.0.1, echoing the RTP it receives. Stopped with the object.
class SippPeer {
public:
    SippPeer() = default;
    ~SippPeer();
    SippPeer(const SippPeer &) = delete;
    SippPeer &operator=(const SippPeer &) = delete;

    // Answers one call (`remote` empty, as startListening()) or places it to `remote` ("127.0.0.1:<port>"), with the
    // scenario's `[service]` set to `service` (the called user). False with `error()` when SIPp fails. A peer that
    // places the call returns once SIPp runs.
    bool start(const QString &scenario, const QString &remote = QString(), const QString &service = QString());
    // Answers one call, and returns once SIPp itself holds its signalling port: a request sent before would be lost.
    // When it ended first on a port chosen here (taken by another process meanwhile), starts again on other ports, a
    // few times. False, with `error()` naming the port and saying why, when it did not stay up.
    bool startListening(const QString &scenario, const QString &service = QString());
    // Places `total` calls to `remote`, at most `together` at a time and `perSecond` a second, each pausing
    // `pauseMs` where its scenario pauses without a duration of its own; no message trace. The time limit counts
    // for all of them.
    bool placeCalls(const QString &scenario, const QString &remote, const QString &service, int total, int together,
                    int perSecond, int pauseMs);
    // Answers any number of calls as `service` until stopped, without a time limit or a message trace;
    // `echo` sends back the RTP it receives. Files the scenario names lie in `folder()`. True once SIPp holds its
    // signalling port; false, with an error naming the ports, when it stops at once.
    bool serve(const QString &scenario, const QString &service, bool echo);
    // The audio port the next start's session descriptions name, instead of SIPp's own (a relay in the media
    // path forwards to mediaPort()); for scenarios that name "[$audio_port]".
    void advertiseAudioPort(quint16 port) { m_advertisedAudioPort = port; }
    // A value of the scenario's global variable ("[$name]") for the next start.
    void setVariable(const QString &name, const QString &value) { m_variables[name] = value; }
    // From the next start, SIPp runs at the lowest real-time priority where this process may give it one: a peer
    // whose echo of the media must not add the waits of a machine whose every core is busy.
    void runAtRealTime() { m_realtime = true; }
    // From the next start: the address SIPp takes for signalling and media instead of 127.0.0.1, and the network
    // namespace it runs in (a descriptor, see NatLab).
    void setHost(const QString &host) { m_host = host; }
    void setNetworkNamespace(int namespaceFd) { m_namespace = namespaceFd; }
    // The port SIPp's audio uses, once started.
    [[nodiscard]] quint16 mediaPort() const { return m_mediaPort; }
    // The signalling port of the next start, instead of a free one.
    void usePort(quint16 port) { m_fixedPort = port; }
    // The media ports of the first start (four from this one on), for a test to hold them: a peer that cannot bind
    // them starts again on free ones, as it does when another process took ports found free a moment before.
    void useMediaPortsFirst(quint16 port) { m_firstMediaPort = port; }
    // How many calls (or requests of a scenario without a call) the next start takes before it ends (1 unless set).
    void setCalls(int calls) { m_calls = calls; }
    // How long a started call may take in all (30 s unless set).
    void setTimeLimit(int seconds) { m_timeLimit = seconds; }
    // How long the next start's scenario pauses where it pauses without a duration of its own (3 s unless set).
    void setHold(int ms) { m_holdMs = ms; }
    [[nodiscard]] QString folder() const { return m_dir.path(); }
    // Whether SIPp ended, without waiting; a test iterating its core polls it.
    bool hasFinished();
    // Whether the scenario passed to its end.
    [[nodiscard]] bool passed() const;
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QString error() const { return m_error; }
    // SIPp's output and error log, for a failure message.
    [[nodiscard]] QString output() const;
    // `callback` runs with the output when the process ends, also when it is stopped with the object.
    void onStopped(const std::function<void(const QString &output)> &callback);
    // The RTP port of the first session description SIPp received (the other party's).
    [[nodiscard]] quint16 firstOfferedMediaPort() const;
    // The text of the first message SIPp received that matches `pattern`; empty when none did.
    [[nodiscard]] QString firstReceived(const QString &pattern) const;
    // When SIPp received the messages whose text matches `pattern`, in milliseconds since the epoch.
    [[nodiscard]] QList<qint64> receivedTimes(const QString &pattern) const;

    [[nodiscard]] static QString scenarioPath(const QString &name);

private:
    // The entries of SIPp's message trace.
    [[nodiscard]] QStringList traceEntries() const;
    // SIPp with the options of one call, answered or placed to `remote`, once it runs.
    bool launchCall(const QString &scenario, const QString &remote, const QString &service);
    bool launch(const QString &scenario, const QStringList &options);
    // A calling peer's launch: started again on other ports, up to kListenAttempts times, when SIPp ended because it
    // could not bind one of the free ports found for it.
    bool launchRetryingPorts(const QString &scenario, const QStringList &options);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_fixedPort = 0;
    quint16 m_firstMediaPort = 0;
    bool m_realtime = false;
    quint16 m_mediaPort = 0;
    quint16 m_controlPort = 0;
    quint16 m_advertisedAudioPort = 0;
    QString m_host = QStringLiteral("127.0.0.1");
    int m_namespace = -1;
    QMap<QString, QString> m_variables;
    int m_calls = 1;
    int m_timeLimit = 30;
    int m_holdMs = 3000;
    QString m_error;
};
