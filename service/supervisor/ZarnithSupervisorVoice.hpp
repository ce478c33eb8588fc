#pragma once

#include <QJsonObject>
#include <QNetworkProxy>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <functional>
#include <memory>
#include <optional>

class QNetworkProxy;

// Whether a voice ticket reply may open a session: an https API base on one of the hosts with the API path
// and the default port, a well-formed access token and the session fields of the voice stream.
[[nodiscard]] bool isValidVoiceSession(const QUrl &apiBase, const QString &accessToken, const QJsonObject &session,
                                       const QStringList &hosts);
// Calls back at once: true when the system has a default audio input and output device.
void probeVoiceDevices(const std::function<void(bool ok)> &callback);

// The live voice session of the assistant: the voice stream socket, authenticated with a one-use ticket;
// 16 kHz microphone audio up in 640-byte frames, the assistant's 24 kHz audio played back, the server's
// events followed. Every end goes through `finish`, which leaves its text in `error`.
class ZarnithSupervisorVoice : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase MEMBER m_phase NOTIFY changed)
    Q_PROPERTY(QString error MEMBER m_error NOTIFY changed)
    Q_PROPERTY(bool muted MEMBER m_muted NOTIFY changed)
    Q_PROPERTY(double level MEMBER m_level NOTIFY changed)
public:
    struct Audio;

    // Upstream frame size, the socket backlog that ends a session, and the playback limits.
    static constexpr int kFrameBytes = 640;
    static constexpr qint64 kMaxUnsent = 32000;
    static constexpr qsizetype kMaxAudioMessage = 262144;
    static constexpr qsizetype kMaxQueuedPlayback = 4320000;
    static constexpr qint64 kMaxIncoming = 524288;
    static constexpr int kConnectMs = 25000;
    static constexpr int kSilenceMs = 4000;
    // Microphone capture: 16 kHz chunks of at most 100 ms, and how many of them may wait for this object's thread
    // before the session ends.
    static constexpr int kCaptureRate = 16000;
    static constexpr int kCaptureChunkBytes = 3200;
    static constexpr int kMaxPendingChunks = 50;

    explicit ZarnithSupervisorVoice(QObject *parent = nullptr);
    ~ZarnithSupervisorVoice() override;

    // The proxy and TLS settings of the voice stream connection.
    // Without `tls`, Qt's default as the socket connects.
    void setNetwork(const QNetworkProxy &proxy, const std::optional<QSslConfiguration> &tls);
    // How long a session may take to reach "listening".
    void setConnectLimit(int ms) { m_connectTimer.setInterval(ms); }
    // How often a session checks that microphone audio arrives and that the device lists are unchanged (a second).
    void setWatchdogInterval(int ms) { m_watchdog.setInterval(ms); }
    // The API hosts whose ticket replies may open a session.
    void setApiHosts(const QStringList &hosts) { m_apiHosts = hosts; }

    [[nodiscard]] QString phase() const { return m_phase; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool isActive() const { return m_phase != QLatin1String("idle"); }
    [[nodiscard]] bool isMuted() const { return m_muted; }
    [[nodiscard]] double level() const { return m_level; }
    [[nodiscard]] qint64 generation() const { return m_generation; }
    [[nodiscard]] qint64 playbackBacklog() const { return m_playbackBacklog; }
    // The ticket of the session being opened; empty once it was sent.
    [[nodiscard]] QString ticket() const { return m_ticket; }
    // Captured chunks on their way to this thread; 0 without audio.
    [[nodiscard]] int pendingChunks() const;

    // Opens a session with a ticket reply.
    void open(const QUrl &apiBase, const QString &accessToken, const QJsonObject &session);
    // Handles one server message.
    void receive(const QByteArray &message);
    // A captured chunk of the session of that generation.
    void sendCaptured(QByteArray chunk, qint64 startGeneration);
    // Ends the session, leaving the text as `error`.
    void finish(const QString &text);
    // Builds and starts the audio of the running session; false with `error` set when it cannot.
    bool beginAudio();

    Q_INVOKABLE void stop();
    Q_INVOKABLE void mute();
    Q_INVOKABLE void interrupt();

signals:
    void changed();
    // The server saved turns of the conversation, or an active session ended.
    void historyChanged();

private:
    friend class SupervisorVoiceTestHook;

    class Playback;

    void onConnected();
    void sendJson(const QJsonObject &object);
    void drainPlayback();
    void checkCapture();
    void clearPlayback();

    QWebSocket &webSocket();

    std::unique_ptr<Audio> m_audio;
    // Made on the first session, with the network settings given until then.
    std::unique_ptr<QWebSocket> m_socket;
    QNetworkProxy m_proxy;
    std::optional<QSslConfiguration> m_tls;
    QTimer m_connectTimer;
    QTimer m_watchdog;
    QString m_phase = QStringLiteral("idle");
    QString m_error;
    QString m_ticket;
    bool m_muted = false;
    double m_level = 0;
    QByteArray m_sendBuffer;
    qint64 m_generation = 0;
    qint64 m_lastAudioAt = 0;
    qint64 m_playbackBacklog = 0;
    QStringList m_apiHosts;
};
