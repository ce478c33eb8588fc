// The assistant's voice session: the stream protocol, its phases and ends, and the audio it runs.
#include "service/supervisor/ZarnithSupervisorVoice.hpp"
#include "framework/time/WallClock.hpp"

#include <QDateTime>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <desktop/AudioCapture.hpp>
#include <desktop/MediaBackend.hpp>
#include <desktop/SuspendWatcher.hpp>

namespace {
constexpr int kWatchdogMs = 1000;
constexpr int kDrainMs = 50;
// At 24000 mono samples of two bytes a second, 14400 bytes hold 0.3 seconds of speech.
constexpr int kSinkBufferBytes = 14400;
constexpr int kPlaybackRate = 24000;
// What the sink is told is always there beyond the queue: it never runs dry.
constexpr qint64 kAlwaysAvailable = 48000;
// Serves twice: the session's websocketPath has to equal it, and open() builds the address from
// it.
const QString kVoicePath = QStringLiteral("/app/command-center/voice-stream");

const QString kUnavailable = QStringLiteral("Voice is unavailable. Check microphone access and reconnect.");
const QString kCouldNotConnect = QStringLiteral("Voice could not connect. Tap the microphone to try again.");
const QString kDisconnected = QStringLiteral("Voice disconnected. Your saved conversation is kept.");
const QString kInvalidAudio = QStringLiteral("Voice received an invalid audio response.");
const QString kDevices =
    QStringLiteral("Choose a microphone and speakers supporting voice audio in Windows Sound settings.");
const QString kDeviceChanged =
    QStringLiteral("Your audio device or power state changed. Tap the microphone to reconnect.");

// Overwrites every character, then empties the string.
void wipe(QString &secret) {
    secret.fill(QChar(0));
    secret.clear();
}

void wipe(QByteArray &secret) {
    secret.fill('\0');
    secret.clear();
}

// Without a QGuiApplication this is false, so open() then refuses to start a session.
bool isApplicationActive() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
           QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// A missing or non-object value becomes an empty object, whose encoding reads as an empty string
// and whose numbers read as 0, so it fails the comparison.
bool isPcmFormat(const QJsonValue &value, int rate) {
    const QJsonObject format = value.toObject();
    return format.value(QLatin1String("encoding")).toString() == QLatin1String("pcm_s16le") &&
           format.value(QLatin1String("sampleRate")).toInteger() == rate &&
           format.value(QLatin1String("channels")).toInteger() == 1;
}

constexpr desktop::PcmFormat kPlaybackFormat{kPlaybackRate, 1};

// The ids of every audio input and output, to tell a real change of the lists from a repeated notice.
QByteArrayList audioDeviceIds() {
    QByteArrayList ids;
    const desktop::MediaBackend *media = desktop::mediaBackend();
    if (!media)
        return ids;
    for (const desktop::AudioDeviceInfo &device : media->audioInputs())
        ids.append("in:" + device.id);
    for (const desktop::AudioDeviceInfo &device : media->audioOutputs())
        ids.append("out:" + device.id);
    return ids;
}

} // namespace

// The assistant's speech waiting for the sink; missing audio reads as silence.
class ZarnithSupervisorVoice::Playback : public QIODevice {
public:
    // A QIODevice has to be open for reading before the sink can pull from it.
    Playback() { open(QIODevice::ReadOnly); }

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + kAlwaysAvailable; }

    // Appends the PCM unless the queue would exceed `limit` bytes.
    bool append(const QByteArray &pcm, qsizetype limit) {
        // The lock lets the sink read from another thread while the voice object appends, clears
        // or counts.
        QMutexLocker lock(&m_mutex);
        // A message is taken whole or not at all. Filling the queue to exactly the limit is
        // allowed; one byte more is refused and leaves the queue as it was.
        if (m_queue.size() + pcm.size() > limit)
            return false;
        m_queue.append(pcm);
        return true;
    }
    void clear() {
        QMutexLocker lock(&m_mutex);
        m_queue.clear();
    }
    [[nodiscard]] qint64 pendingSamples() {
        QMutexLocker lock(&m_mutex);
        // One mono sample is two bytes, so 4800 queued bytes are 2400 samples, or 100 ms at 24000
        // Hz.
        return m_queue.size() / 2;
    }

protected:
    // Fills the whole request whatever the queue holds. Asked for 4800 bytes with 1000 queued, it
    // copies 1000, writes 3800 zero bytes, empties the queue and returns 4800. A short read could
    // make the sink treat the stream as finished or starved.
    qint64 readData(char *data, qint64 maxSize) override {
        QMutexLocker lock(&m_mutex);
        const qint64 copied = qMin(maxSize, qint64(m_queue.size()));
        memcpy(data, m_queue.constData(), size_t(copied));
        memset(data + copied, 0, size_t(maxSize - copied));
        m_queue.remove(0, copied);
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QMutex m_mutex;
    QByteArray m_queue;
};

// Capture, playback and the watchers of one running session; destroying it stops all of them.
struct ZarnithSupervisorVoice::Audio {
    Playback playback;
    std::unique_ptr<desktop::MediaStream> sink;
    std::unique_ptr<QObject> devices;
    // The lists as they stood when the session's audio was built; later checks compare against
    // this snapshot.
    QByteArrayList deviceIds = audioDeviceIds();
    QTimer drainTimer;
    std::unique_ptr<desktop::AudioCapture> capture;
    // The suspend watcher and the voice object both outlive this struct, so this connection would
    // not end by itself and the destructor cuts it.
    QMetaObject::Connection suspend;

    ~Audio() {
        QObject::disconnect(suspend);
        // Joins the capture thread.
        capture.reset();
        if (sink)
            sink->stop();
    }
};

// True only if every condition holds. A port may be absent (-1) or 443, and the host has to be in
// the given list. Missing session fields read as empty strings and so fail. open() relies on this
// check before it sends the bearer token to the host.
bool isValidVoiceSession(const QUrl &apiBase, const QString &accessToken, const QJsonObject &session,
                         const QStringList &hosts) {
    static const QRegularExpression tokenPattern(QStringLiteral("^[A-Za-z0-9._~-]{20,8192}$"));
    static const QRegularExpression ticketPattern(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    const QString path = apiBase.path(QUrl::FullyDecoded);
    return apiBase.scheme() == QLatin1String("https") && !apiBase.host().isEmpty() && hosts.contains(apiBase.host()) &&
           (path == QLatin1String("/app/api/v2") || path == QLatin1String("/api/v2")) &&
           (apiBase.port() == -1 || apiBase.port() == 443) && apiBase.userInfo().isEmpty() && !apiBase.hasQuery() &&
           !apiBase.hasFragment() && tokenPattern.match(accessToken).hasMatch() &&
           session.value(QLatin1String("authentication")).toString() ==
               QLatin1String("bearer_header_and_one_use_ticket") &&
           session.value(QLatin1String("websocketPath")).toString() == kVoicePath &&
           ticketPattern.match(session.value(QLatin1String("ticket")).toString()).hasMatch() &&
           isPcmFormat(session.value(QLatin1String("inputAudio")), ZarnithSupervisorVoice::kCaptureRate) &&
           isPcmFormat(session.value(QLatin1String("outputAudio")), kPlaybackRate);
}

void probeVoiceDevices(const std::function<void(bool ok)> &callback) {
    const desktop::MediaBackend *media = desktop::mediaBackend();
    callback(media && !media->defaultAudioInput().isEmpty() && !media->defaultAudioOutput().isEmpty());
}

ZarnithSupervisorVoice::ZarnithSupervisorVoice(QObject *parent)
    : QObject(parent) {
    // Runs from open() until audio has started after "ready", so one limit covers connecting,
    // authenticating and starting the devices.
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(kConnectMs);
    m_watchdog.setInterval(kWatchdogMs);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { finish(kCouldNotConnect); });
    connect(&m_watchdog, &QTimer::timeout, this, &ZarnithSupervisorVoice::checkCapture);
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Any state other than active counts, so merely losing focus ends a running session.
            if (state != Qt::ApplicationActive && isActive())
                finish(QStringLiteral("Voice stopped while Zarnith was in the background."));
        });
}

ZarnithSupervisorVoice::~ZarnithSupervisorVoice() {
    // The parent that listens is already being destroyed: the end is not announced.
    const QSignalBlocker silent(this);
    finish(QString());
}

// The values are stored because the socket may not exist yet; webSocket() applies them when it
// makes one.
void ZarnithSupervisorVoice::setNetwork(const QNetworkProxy &proxy, const std::optional<QSslConfiguration> &tls) {
    m_proxy = proxy;
    m_tls = tls;
    if (m_socket) {
        m_socket->setProxy(m_proxy);
        if (m_tls)
            m_socket->setSslConfiguration(*m_tls);
    }
}

// The socket is made once and reused by later sessions, so its signals are connected only here.
QWebSocket &ZarnithSupervisorVoice::webSocket() {
    if (m_socket)
        return *m_socket;
    // Made on the first session: a web socket starts the TLS library as it is made.
    m_socket = std::make_unique<QWebSocket>(QString(), QWebSocketProtocol::Version13);
    QWebSocket *socket = m_socket.get();
    socket->setMaxAllowedIncomingMessageSize(quint64(kMaxIncoming));
    socket->setMaxAllowedIncomingFrameSize(quint64(kMaxIncoming));
    socket->setProxy(m_proxy);
    if (m_tls)
        socket->setSslConfiguration(*m_tls);
    connect(socket, &QWebSocket::connected, this, &ZarnithSupervisorVoice::onConnected);
    // finish() closes the socket itself after setting the phase to idle, so the resulting signal
    // fails the isActive() test and does not replace the message already set.
    connect(socket, &QWebSocket::disconnected, this, [this] {
        if (isActive())
            finish(kDisconnected);
    });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
        if (isActive())
            finish(kCouldNotConnect);
    });
    // Text and binary messages take the same path: both are parsed as JSON.
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) { receive(text.toUtf8()); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, &ZarnithSupervisorVoice::receive);
    return *socket;
}

int ZarnithSupervisorVoice::pendingChunks() const {
    return m_audio && m_audio->capture ? m_audio->capture->pendingChunks() : 0;
}

// --- Session -------------------------------------------------------------------------------------------

void ZarnithSupervisorVoice::open(const QUrl &apiBase, const QString &accessToken, const QJsonObject &session) {
    if (!isApplicationActive()) {
        finish(QStringLiteral("Return to Zarnith and tap the microphone to connect."));
        return;
    }
    // A second call during a session is ignored and its ticket goes unused.
    if (isActive())
        return;
    if (!isValidVoiceSession(apiBase, accessToken, session, m_apiHosts)) {
        finish(kUnavailable);
        return;
    }
    // Callbacks carry the generation in which they were made, so a new number makes those left
    // from an earlier session do nothing.
    ++m_generation;
    m_error.clear();
    m_muted = false;
    m_phase = QStringLiteral("connecting");
    // Held only until the socket connects: onConnected() sends it in the first message, and
    // finish() wipes it if that point is not reached.
    m_ticket = session.value(QLatin1String("ticket")).toString();
    m_sendBuffer.clear();
    // Host and port stay those of the checked base, while scheme and path are replaced:
    // /app/api/v2 becomes /app/command-center/voice-stream.
    QUrl url = apiBase;
    url.setScheme(QStringLiteral("wss"));
    url.setPath(kVoicePath);
    QNetworkRequest request(url);
    QByteArray bearer = "Bearer " + accessToken.toUtf8();
    request.setRawHeader("Authorization", bearer);
    // Asks for redirects not to be followed, since only the original host was checked and the
    // request carries the bearer token.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    webSocket().open(request);
    wipe(bearer);
    m_connectTimer.start();
    emit changed();
}

// Answers the opened connection with the ticket. The phase stays "connecting" until the server
// replies "ready", which is when the audio starts.
void ZarnithSupervisorVoice::onConnected() {
    if (!isActive())
        return;
    QByteArray message = QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("authenticate")},
                                                   {QStringLiteral("ticket"), m_ticket}})
                             .toJson(QJsonDocument::Compact);
    m_socket->sendTextMessage(QString::fromUtf8(message));
    wipe(message);
    wipe(m_ticket);
}

void ZarnithSupervisorVoice::sendJson(const QJsonObject &object) {
    if (!m_socket)
        return;
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

void ZarnithSupervisorVoice::receive(const QByteArray &message) {
    if (!isActive())
        return;
    // Text that is not a JSON object gives an empty object, so it ends the session below just like
    // a message without a type. A type that is present but unknown is ignored.
    const QJsonObject object = QJsonDocument::fromJson(message).object();
    const QString type = object.value(QLatin1String("type")).toString();
    if (type.isEmpty()) {
        finish(QStringLiteral("Voice received an invalid response."));
        return;
    }
    if (type == QLatin1String("ready")) {
        // A repeated "ready" must not build a second set of audio devices over the running one.
        if (m_phase != QLatin1String("connecting"))
            return;
        // On failure beginAudio() leaves its reason in m_error, which is passed on as the
        // session's closing message.
        if (!beginAudio()) {
            finish(
                m_error.isEmpty()
                    ? QStringLiteral("The microphone could not start with echo cancellation. Check your audio device.")
                    : m_error);
            return;
        }
        m_phase = QStringLiteral("listening");
        m_connectTimer.stop();
        emit changed();
    } else if (type == QLatin1String("audio")) {
        const auto decoded = QByteArray::fromBase64Encoding(object.value(QLatin1String("pcm")).toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        const QByteArray &pcm = decoded.decoded;
        // The order matters: append() comes last, so a message failing an earlier test puts
        // nothing in the queue. m_audio is tested before it is used, because audio arriving before
        // "ready" finds none and ends the session. An odd byte count would split a sample.
        const bool accepted = decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok &&
                              object.value(QLatin1String("sampleRate")).toInteger() == kPlaybackRate && m_audio &&
                              !pcm.isEmpty() && pcm.size() % 2 == 0 && pcm.size() <= kMaxAudioMessage &&
                              m_audio->playback.append(pcm, kMaxQueuedPlayback);
        if (!accepted) {
            finish(kInvalidAudio);
            return;
        }
        m_playbackBacklog = m_audio->playback.pendingSamples();
        m_phase = QStringLiteral("speaking");
        emit changed();
    } else if (type == QLatin1String("interrupted")) {
        clearPlayback();
        m_phase = QStringLiteral("listening");
        emit changed();
    } else if (type == QLatin1String("history_saved") || type == QLatin1String("task_settled") ||
               type == QLatin1String("supervisor_result")) {
        emit historyChanged();
    } else if (type == QLatin1String("closed")) {
        // Only this code ends the session without an error text; another or missing code is shown
        // as a disconnection.
        finish(object.value(QLatin1String("code")).toString() == QLatin1String("voice_session_complete")
                   ? QString()
                   : kDisconnected);
    } else if (type == QLatin1String("notice")) {
        // While muted the session sends zeros, so a report of no audio is expected and ignored.
        // Otherwise the message is shown and the session goes on.
        if (object.value(QLatin1String("code")).toString() == QLatin1String("voice_no_audio") && !m_muted) {
            m_error = QStringLiteral("No microphone audio detected. Check your microphone.");
            emit changed();
        }
    }
}

// Chunks may still arrive from a capture whose session has ended; the generation test drops them.
// The chunk is taken by value because muting overwrites it.
void ZarnithSupervisorVoice::sendCaptured(QByteArray chunk, qint64 startGeneration) {
    if (startGeneration != m_generation || !m_audio || !isActive() || !m_socket)
        return;
    // Noted before the mute handling, so the watchdog measures whether chunks arrive, not whether
    // they are loud.
    m_lastAudioAt = WallClock::msecsSinceEpoch();
    if (m_socket->bytesToWrite() > kMaxUnsent) {
        finish(QStringLiteral("The connection is too slow for voice. Tap the microphone to reconnect."));
        return;
    }
    int peak = 0;
    const auto *samples = reinterpret_cast<const uchar *>(chunk.constData());
    for (qsizetype index = 0; index + 1 < chunk.size(); index += 2) {
        // Low byte first: bytes 0x00 0x80 give 0x8000, read as -32768. Widening to int before qAbs
        // lets that value become 32768, which a 16-bit type cannot hold.
        const int sample = qint16(quint16(samples[index]) | quint16(samples[index + 1]) << 8);
        peak = qMax(peak, qAbs(sample));
    }
    // Keeps the level between 0 and 1: a peak of 16384 gives 0.5.
    m_level = peak / 32768.0;
    // Silence of the same length is still sent, so the stream goes on without a gap while muted.
    if (m_muted) {
        m_level = 0;
        chunk.fill('\0');
    }
    m_sendBuffer.append(chunk);
    // Chunks need not match the frame size. Whole frames are sent, and a remainder shorter than
    // one frame waits for the next chunk.
    while (m_sendBuffer.size() >= kFrameBytes) {
        m_socket->sendBinaryMessage(m_sendBuffer.first(kFrameBytes));
        m_sendBuffer.remove(0, kFrameBytes);
    }
    // Hands the frames on now, so that a burst of chunks delivered in one pass of the event loop is not taken
    // for a slow connection.
    m_socket->flush();
    emit changed();
}

void ZarnithSupervisorVoice::mute() {
    if (!isActive())
        return;
    m_muted = !m_muted;
    // Drops the unsent remainder on both changes, so that sound from before the switch is not
    // joined to what follows in one frame.
    m_sendBuffer.clear();
    if (m_muted)
        sendJson({{QStringLiteral("type"), QStringLiteral("flush")}});
    emit changed();
}

void ZarnithSupervisorVoice::interrupt() {
    if (!isActive())
        return;
    // Silences the local queue at once instead of waiting for the server to answer "interrupted".
    clearPlayback();
    m_phase = QStringLiteral("listening");
    sendJson({{QStringLiteral("type"), QStringLiteral("interrupt")}});
    emit changed();
}

void ZarnithSupervisorVoice::stop() {
    finish(QString());
}

// Empties only the queue; samples the sink has already taken are not recalled.
void ZarnithSupervisorVoice::clearPlayback() {
    if (m_audio)
        m_audio->playback.clear();
    m_playbackBacklog = 0;
}

void ZarnithSupervisorVoice::drainPlayback() {
    if (!m_audio)
        return;
    m_playbackBacklog = m_audio->playback.pendingSamples();
    // An empty queue means the sink has taken everything, though its own buffer may still be
    // playing. This is how "speaking" ends when no interruption comes.
    if (m_playbackBacklog == 0 && m_phase == QLatin1String("speaking")) {
        m_phase = QStringLiteral("listening");
        emit changed();
    }
}

void ZarnithSupervisorVoice::checkCapture() {
    if (!m_audio)
        return;
    if (WallClock::msecsSinceEpoch() - m_lastAudioAt > kSilenceMs) {
        finish(QStringLiteral("No microphone audio is arriving. Check your input device and reconnect."));
        // finish() has destroyed m_audio, so the list comparison below must not run.
        return;
    }
    // Qt's PulseAudio backend updates its lists without always announcing it.
    if (audioDeviceIds() != m_audio->deviceIds)
        finish(kDeviceChanged);
}

// Every end of a session comes through here, and refusals by open() too, so it has to work when
// already idle. An empty text means an end without an error.
void ZarnithSupervisorVoice::finish(const QString &text) {
    const bool wasActive = isActive();
    // Generation and phase change before the audio is destroyed: stopping the sink can signal a
    // stopped state, and its handler must already see the session as over.
    ++m_generation;
    m_phase = QStringLiteral("idle");
    m_connectTimer.stop();
    m_watchdog.stop();
    // Waits for the capture thread to end, so no more chunks are produced after this.
    m_audio.reset();
    m_sendBuffer.clear();
    m_muted = false;
    m_level = 0;
    m_playbackBacklog = 0;
    wipe(m_ticket);
    if (m_socket) {
        // The stop message goes out only on an open connection; a socket still connecting is
        // simply closed.
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            sendJson({{QStringLiteral("type"), QStringLiteral("stop")}});
        m_socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    }
    m_error = text;
    emit changed();
    // A refused open() or a repeated stop changes no conversation, so history is announced only
    // when a session really ended.
    if (wasActive)
        emit historyChanged();
}

// --- Audio -----------------------------------------------------------------------------------------------

bool ZarnithSupervisorVoice::beginAudio() {
    auto audio = std::make_unique<Audio>();
    const QByteArray input = desktop::AudioCapture::echoCancelledInput();
    const QByteArray output = desktop::AudioCapture::echoCancelledOutput();
    const desktop::MediaBackend *media = desktop::mediaBackend();
    if (!media || input.isEmpty() || output.isEmpty() || !media->isFormatSupported(false, output, kPlaybackFormat)) {
        m_error = kDevices;
        return false;
    }
    const qint64 start = m_generation;
    const QPointer<ZarnithSupervisorVoice> self(this);
    audio->sink = media->startPlayback(output, kPlaybackFormat, kSinkBufferBytes, &audio->playback, [self, start] {
        if (!self || self->m_generation != start || !self->isActive())
            return;
        QTimer::singleShot(0, self, [self, start] {
            if (self && self->m_generation == start)
                self->finish(QStringLiteral("Audio output stopped. Check your speaker device and reconnect."));
        });
    });
    if (!audio->sink) {
        m_error = QStringLiteral("The speaker device could not start. Check Windows Sound settings.");
        return false;
    }
    const auto deviceCheck = [self, start] {
        if (self && self->m_generation == start && self->isActive())
            self->finish(kDeviceChanged);
    };
    // The lists may be announced again for a device's state; only a changed list counts.
    const auto listCheck = [self, deviceCheck] {
        if (self && self->m_audio && audioDeviceIds() != self->m_audio->deviceIds)
            deviceCheck();
    };
    audio->suspend = connect(desktop::SuspendWatcher::instance(), &desktop::SuspendWatcher::aboutToSuspend, this,
                             deviceCheck, Qt::QueuedConnection);
    audio->devices = media->watchAudioDevices(listCheck);
    audio->drainTimer.setInterval(kDrainMs);
    connect(&audio->drainTimer, &QTimer::timeout, this, &ZarnithSupervisorVoice::drainPlayback);
    audio->drainTimer.start();
    audio->capture = std::make_unique<desktop::AudioCapture>(kCaptureRate, kCaptureChunkBytes, kMaxPendingChunks);
    connect(audio->capture.get(), &desktop::AudioCapture::captured, this,
            [this, start](const QByteArray &chunk) { sendCaptured(chunk, start); });
    connect(audio->capture.get(), &desktop::AudioCapture::failed, this, [this, start] {
        if (start == m_generation)
            finish(QStringLiteral("Windows echo cancellation could not start or the audio device stopped. Check "
                                  "your devices and reconnect."));
    });
    audio->capture->start(input);
    m_audio = std::move(audio);
    m_lastAudioAt = WallClock::msecsSinceEpoch();
    m_watchdog.start();
    return true;
}
