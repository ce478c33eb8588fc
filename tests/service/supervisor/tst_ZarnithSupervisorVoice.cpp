// Live voice sessions against the fake's voice stream, with capture and playback on a private PulseAudio
// server: a sine source as the microphone and a null sink as the speakers.
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"
#include "support/ApplicationState.hpp"
#include "support/PulseAudioServer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"
#include <desktop/SuspendWatcher.hpp>

namespace {
// Upper limit in milliseconds for a wait, far above the connect limits below so that those expire
// first.
constexpr int kWait = 30000;
constexpr int kConnectLimitMs = 3000;
// The limit of the case that waits it out: the session's authentication still comes well within it.
constexpr int kWaitedConnectLimitMs = 1500;
constexpr int kWatchdogMs = 100;
const QString kToken = QString::fromLatin1(SupervisorBench::kVoiceAccessToken);
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
const QString kUnavailable = QStringLiteral("Voice is unavailable. Check microphone access and reconnect.");
const QString kInvalidAudio = QStringLiteral("Voice received an invalid audio response.");
const QString kBusy = QStringLiteral("End your phone call or finish the selected file before starting voice.");
const QString kDeviceChanged =
    QStringLiteral("Your audio device or power state changed. Tap the microphone to reconnect.");

// The "code" key is left out when no code is given, so the plain events look like messages that
// carry none.
QJsonObject serverEvent(const QString &type, const QString &code = QString()) {
    QJsonObject object{{QStringLiteral("type"), type}};
    if (!code.isEmpty())
        object.insert(QStringLiteral("code"), code);
    return object;
}

QJsonObject pcmFormat(int rate) {
    return {{"encoding", "pcm_s16le"}, {"sampleRate", rate}, {"channels", 1}};
}

// A session reply that meets the rules checked by isValidVoiceSession(). Tests alter one field at
// a time through with(), so a refusal can be put down to that field. The ticket is 43 characters
// long, and the rows with 42 and 44 stand on either side of it.
QJsonObject validSession() {
    return {{"authentication", "bearer_header_and_one_use_ticket"},
            {"websocketPath", "/app/command-center/voice-stream"},
            {"ticket", QString(43, QLatin1Char('T'))},
            {"inputAudio", pcmFormat(16000)},
            {"outputAudio", pcmFormat(24000)}};
}

// Takes the object by value, so the caller's original stays as it was and can serve the next row.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value) {
    object.insert(key, value);
    return object;
}

// The loudest sample of 16-bit little-endian PCM.
int peakOf(const QByteArray &pcm) {
    // An empty or one-byte array gives 0, and an odd byte at the end is ignored.
    int peak = 0;
    for (qsizetype index = 0; index + 1 < pcm.size(); index += 2)
        peak = qMax(peak, qAbs(int(qint16(quint8(pcm[index]) | quint8(pcm[index + 1]) << 8))));
    return peak;
}
} // namespace

// The PulseAudio server and the bench are set up once, while init() starts and signs in a new
// service for every test and data row. startVoice() first requests a ticket, then the voice object
// opens the stream, authenticates with it and goes from "connecting" to "listening" when the
// server says "ready". The tests watch the client's phase and error and, on the other side, what
// the fake server recorded.
class TestZarnithSupervisorVoice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void sessionAuthenticatesThenStreamsFrames();
    void serverEvents();
    void invalidAudioEndsTheSession_data();
    void invalidAudioEndsTheSession();
    void muteSendsSilence();
    void interruptAndStopAreSent();
    void neverReadyEndsAtTheConnectLimit();
    void endings_data();
    void endings();
    void chunksOfAnEndedSessionAreDropped();
    void serviceDestroyedDuringASession();
    void refusedStarts_data();
    void refusedStarts();
    void unusableTicketReplies_data();
    void unusableTicketReplies();
    void stopDuringTheTicketRequest();
    void sessionRules_data();
    void sessionRules();

private:
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    // Null if the supervisor's voice object has another type; the callers use it unchecked.
    [[nodiscard]] ZarnithSupervisorVoice *voice() const {
        return qobject_cast<ZarnithSupervisorVoice *>(supervisor()->getVoice());
    }
    [[nodiscard]] BusinessFakeVoice &server() { return m_bench->bench().fake().voice(); }
    // Starts a session and waits until it listens.
    bool listening();

    // Declared before the bench, so it is destroyed after it and outlives a service that may still
    // use its devices.
    PulseAudioServer m_pulse;
    std::unique_ptr<SupervisorBench> m_bench;
    // Set by refusedStarts() alone; in the other tests it stays null, and resetting it in
    // cleanup() does nothing.
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestZarnithSupervisorVoice::initTestCase() {
    // A skip here skips the whole class, since without the server there is neither a microphone
    // nor a speaker to test with.
    if (!PulseAudioServer::isInstalled())
        QSKIP("PulseAudio is not installed");
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    // The microphone, a steady tone, behind PulseAudio's echo canceller (passing it through unchanged) against
    // the null sink; set up before anything lists the devices.
    // The tone plays into a null sink whose monitor is the source: a monitor follows the latency its readers ask
    // for, where a sine source hands its samples over in blocks of up to two seconds.
    QVERIFY(m_pulse.pactl({"load-module", "module-null-sink", "sink_name=tolvar_tone", "rate=16000", "channels=1"}));
    QVERIFY(m_pulse.pactl({"load-module", "module-sine", "sink=tolvar_tone", "frequency=440"}));
    QVERIFY(m_pulse.pactl({"load-module", "module-echo-cancel", "source_master=tolvar_tone.monitor",
                           QStringLiteral("sink_master=%1").arg(PulseAudioServer::kSink), "aec_method=null"}));
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

void TestZarnithSupervisorVoice::init() {
    // The background case in endings() leaves the application inactive, so the state is put back
    // before every row.
    QVERIFY(setApplicationState(Qt::ApplicationActive));
    // The session rules are a function of their arguments alone: no service, no sign-in.
    if (qstrcmp(QTest::currentTestFunction(), "sessionRules") == 0)
        return;
    // The case that lets the limit expire gets the shorter one to save time; the others get 3,000
    // ms so that a slow sign-on does not end their sessions.
    const int limit = qstrcmp(QTest::currentTestFunction(), "neverReadyEndsAtTheConnectLimit") == 0
                          ? kWaitedConnectLimitMs
                          : kConnectLimitMs;
    m_bench->start([limit](TolvarServiceConfig &config) { config.timing.voiceConnect = limit; });
    // Set before signing in. The accepted type is text/plain because refusedStarts() selects a
    // notes.txt.
    m_bench->assistant().setCapabilities({{"version", 1},
                                          {"enabled", true},
                                          {"mode", "transport"},
                                          {"maxBytes", 500000000},
                                          {"partSize", 8388608},
                                          {"types", QJsonArray{"text/plain"}},
                                          {"multipleAttachments", true},
                                          {"maxFiles", 3}});
    QVERIFY(m_bench->enterForVoice());
    // A device list changed without an announcement is found by the watchdog's check: scaled from a second.
    voice()->setWatchdogInterval(kWatchdogMs);
}

void TestZarnithSupervisorVoice::cleanup() {
    m_bench->stop();
    m_files.reset();
}

void TestZarnithSupervisorVoice::cleanupTestCase() {
    // Matches the skip in initTestCase(): without PulseAudio no server was started, so there is
    // none to stop.
    if (PulseAudioServer::isInstalled())
        QVERIFY2(m_pulse.stopReleasingQtSound(kWait), "Qt's sound engine let go of the server");
}

bool TestZarnithSupervisorVoice::listening() {
    supervisor()->startVoice();
    // Whatever stopped it, shown with the failure.
    const auto report = qScopeGuard([this] {
        if (voice()->phase() != QLatin1String("listening"))
            qWarning().noquote() << "voice:" << voice()->error() << "supervisor:" << supervisor()->getError();
    });
    // The wait also ends when the start has failed, so a failure shows at once and not after 30
    // seconds. Both flags are needed for that: during the ticket request the voice is not yet
    // active, but the supervisor still counts as starting. The phase is then checked again to tell
    // success from failure.
    return TestWait::until(
               [this] {
                   return voice()->phase() == QLatin1String("listening") ||
                          (!voice()->isActive() && !supervisor()->getVoiceStarting());
               },
               kWait) &&
           voice()->phase() == QLatin1String("listening");
}

void TestZarnithSupervisorVoice::sessionAuthenticatesThenStreamsFrames() {
    QSignalSpy history(voice(), &ZarnithSupervisorVoice::historyChanged);
    QVERIFY(listening());
    QVERIFY(!supervisor()->getVoiceStarting());

    // The ticket request named the open conversation; the stream saw the bearer and the ticket came first.
    const auto tickets = m_bench->bench().server().requests(QString::fromLatin1(BusinessFakeVoice::kTicketPath));
    QCOMPARE(tickets.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(tickets.first().body).object();
    QCOMPARE(body.value("conversationId").toString(), supervisor()->getConversationId());
    QCOMPARE(body.value("locale").toString(), QStringLiteral("en-US"));
    QVERIFY(QRegularExpression("^[0-9a-f-]{36}$").match(body.value("requestId").toString()).hasMatch());
    QCOMPARE(server().authorizations(), QList<QByteArray>{"Bearer " + kToken.toUtf8()});
    QCOMPARE(server().authenticatedCount(), 1);
    // The ticket is sent as the first message on the stream, ahead of any other control message.
    QCOMPARE(server().messageTypes().value(0), QStringLiteral("authenticate"));
    QCOMPARE(server().messages().first().value("ticket").toString().size(), 43);
    // The ticket can be used once, so the client no longer holds it when the session is listening.
    QVERIFY(voice()->ticket().isEmpty());

    // Real capture: the tone arrives in 640-byte frames, and the level follows it.
    QTRY_VERIFY_WITH_TIMEOUT(server().frames().size() >= 25, kWait);
    const auto frames = server().frames();
    QVERIFY(std::all_of(frames.begin(), frames.end(), [](const QByteArray &frame) { return frame.size() == 640; }));
    // The last frame is measured, not the first, so that the tone has had time to come through the
    // chain.
    QVERIFY(peakOf(frames.last()) > 1000);
    QTRY_VERIFY_WITH_TIMEOUT(voice()->level() > 0.03, kWait);

    voice()->stop();
    // The client's side is idle as soon as stop() returns. The "stop" message and the close still
    // have to travel to the server, which is why those two checks wait.
    QCOMPARE(voice()->phase(), QStringLiteral("idle"));
    QCOMPARE(voice()->error(), QString());
    QCOMPARE(voice()->level(), 0.0);
    QCOMPARE(history.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(server().messageTypes().last(), QStringLiteral("stop"), kWait);
    // 1000 is the WebSocket code for a normal closure.
    QTRY_COMPARE_WITH_TIMEOUT(server().closeCodes(), QList<int>{1000}, kWait);
    // A second stop changes nothing more than announcing itself.
    QSignalSpy changed(voice(), &ZarnithSupervisorVoice::changed);
    voice()->stop();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(history.size(), 1);
}

void TestZarnithSupervisorVoice::serverEvents() {
    QVERIFY(listening());
    QSignalSpy history(voice(), &ZarnithSupervisorVoice::historyChanged);

    // "ready" again changes nothing.
    QSignalSpy changed(voice(), &ZarnithSupervisorVoice::changed);
    server().send(serverEvent("ready"));
    server().send(serverEvent("unknown_kind"));
    // Played to the end: speaking, then listening again.
    server().send(BusinessFakeVoice::audio(300));
    QTRY_COMPARE_WITH_TIMEOUT(voice()->phase(), QStringLiteral("speaking"), kWait);
    QVERIFY(voice()->playbackBacklog() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(voice()->phase(), QStringLiteral("listening"), kWait);
    QCOMPARE(voice()->playbackBacklog(), 0);

    // "interrupted" drops what is queued.
    for (int second = 0; second < 20; second += 5)
        server().send(BusinessFakeVoice::audio(5000));
    QTRY_COMPARE_WITH_TIMEOUT(voice()->phase(), QStringLiteral("speaking"), kWait);
    server().send(serverEvent("interrupted"));
    QTRY_COMPARE_WITH_TIMEOUT(voice()->phase(), QStringLiteral("listening"), kWait);
    QCOMPARE(voice()->playbackBacklog(), 0);

    // Saved turns make the supervisor read the conversation again.
    m_bench->assistant().clearCalls();
    server().send(serverEvent("history_saved"));
    server().send(serverEvent("task_settled"));
    // Both event types raise the signal, once each. The reads that follow are checked for at least
    // one, not for a number.
    QTRY_COMPARE_WITH_TIMEOUT(history.size(), 2, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!m_bench->assistant().calls("history:read").isEmpty(), kWait);

    // The no-audio notice is a hint; the session goes on.
    server().send(serverEvent("notice", "voice_no_audio"));
    QTRY_COMPARE_WITH_TIMEOUT(voice()->error(), QStringLiteral("No microphone audio detected. Check your microphone."),
                              kWait);
    QCOMPARE(voice()->phase(), QStringLiteral("listening"));

    // This close code means a regular end, so no error text is left and the history is announced
    // once. Another code, as in endings(), gives the disconnected text.
    history.clear();
    server().send(serverEvent("closed", "voice_session_complete"));
    QTRY_COMPARE_WITH_TIMEOUT(voice()->phase(), QStringLiteral("idle"), kWait);
    QCOMPARE(voice()->error(), QString());
    QCOMPARE(history.size(), 1);
}

void TestZarnithSupervisorVoice::invalidAudioEndsTheSession_data() {
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<bool>("ready");
    QJsonObject odd = BusinessFakeVoice::audio(100);
    // 301 bytes decode properly but cannot be divided into 16-bit samples.
    odd.insert("pcm", QString::fromLatin1(QByteArray(301, '\x10').toBase64()));
    QJsonObject broken = BusinessFakeVoice::audio(100);
    // Eight characters are a proper base64 length, so the asterisk, which is not in the alphabet,
    // is what makes this invalid.
    broken.insert("pcm", QStringLiteral("AAAA*AAA"));
    QTest::newRow("odd byte count") << odd << true;
    QTest::newRow("16 kHz") << BusinessFakeVoice::audio(100, 16000) << true;
    QTest::newRow("not base64") << broken << true;
    QTest::newRow("empty") << with(BusinessFakeVoice::audio(100), "pcm", "") << true;
    // 5.5 seconds at 48,000 bytes a second make 264,000 bytes, slightly over the limit, whereas
    // the five-second messages in serverEvents() stay under it.
    QTest::newRow("over 262,144 bytes") << BusinessFakeVoice::audio(5500) << true;
    QTest::newRow("before ready") << BusinessFakeVoice::audio(100) << false;
}

void TestZarnithSupervisorVoice::invalidAudioEndsTheSession() {
    QFETCH(QJsonObject, message);
    QFETCH(bool, ready);
    if (ready) {
        QVERIFY(listening());
    } else {
        // An empty script keeps the fake from saying "ready". The test waits for the
        // authentication before sending, so the audio arrives on an open stream that is still
        // connecting.
        server().setScript({});
        supervisor()->startVoice();
        QTRY_COMPARE_WITH_TIMEOUT(server().authenticatedCount(), 1, kWait);
        QCOMPARE(voice()->phase(), QStringLiteral("connecting"));
    }
    server().send(message);
    QTRY_COMPARE_WITH_TIMEOUT(voice()->phase(), QStringLiteral("idle"), kWait);
    QCOMPARE(voice()->error(), kInvalidAudio);
}

void TestZarnithSupervisorVoice::muteSendsSilence() {
    QVERIFY(listening());
    // The level must first have risen, or the drop to 0 below would prove nothing about muting.
    QTRY_VERIFY_WITH_TIMEOUT(voice()->level() > 0.03, kWait);
    voice()->mute();
    QVERIFY(voice()->isMuted());
    QTRY_COMPARE_WITH_TIMEOUT(voice()->level(), 0.0, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(server().messageTypes().count("flush"), 1, kWait);
    const qsizetype before = server().frames().size();
    // Frames go on, silent; the level stays 0 while they are captured.
    QSignalSpy changed(voice(), &ZarnithSupervisorVoice::changed);
    // Twenty more frames are awaited and the first five of them are left out below, because frames
    // captured before the mute may still be on their way. At least fifteen remain to be checked
    // for silence. The change signal makes sure the voice object has reported something since, so
    // the level compared is a current one.
    QTRY_VERIFY_WITH_TIMEOUT(server().frames().size() >= before + 20 && !changed.isEmpty(), kWait);
    const auto frames = server().frames().mid(before + 5);
    QVERIFY(std::all_of(frames.begin(), frames.end(), [](const QByteArray &frame) { return peakOf(frame) == 0; }));
    QCOMPARE(voice()->level(), 0.0);
    // Unmuting sends nothing.
    voice()->mute();
    QVERIFY(!voice()->isMuted());
    QTRY_VERIFY_WITH_TIMEOUT(voice()->level() > 0.03, kWait);
    QCOMPARE(server().messageTypes().count("flush"), 1);
    // The two messages are the authentication and the flush; one sent by unmuting would make
    // three.
    QCOMPARE(server().messageTypes().size(), 2);
}

void TestZarnithSupervisorVoice::interruptAndStopAreSent() {
    QVERIFY(listening());
    // Five seconds of audio, so playback is still going on when interrupt() is called and there is
    // a backlog to drop.
    server().send(BusinessFakeVoice::audio(5000));
    QTRY_COMPARE_WITH_TIMEOUT(voice()->phase(), QStringLiteral("speaking"), kWait);
    voice()->interrupt();
    // interrupt() takes effect locally at once, without waiting for an answer from the server.
    QCOMPARE(voice()->phase(), QStringLiteral("listening"));
    QCOMPARE(voice()->playbackBacklog(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(server().messageTypes().count("interrupt"), 1, kWait);
    supervisor()->stopVoice();
    // The close comes after the last message, so once it is recorded the list of message types
    // compared next is complete.
    QTRY_COMPARE_WITH_TIMEOUT(server().closeCodes(), QList<int>{1000}, kWait);
    QCOMPARE(server().messageTypes(), (QStringList{"authenticate", "interrupt", "stop"}));
}

void TestZarnithSupervisorVoice::neverReadyEndsAtTheConnectLimit() {
    // The server authenticates but stays silent afterwards. Waiting for the authentication shows
    // that the connection itself worked and that the missing "ready" is what the limit catches.
    server().setScript({});
    QSignalSpy history(voice(), &ZarnithSupervisorVoice::historyChanged);
    supervisor()->startVoice();
    QTRY_COMPARE_WITH_TIMEOUT(server().authenticatedCount(), 1, kWait);
    QCOMPARE(voice()->phase(), QStringLiteral("connecting"));
    QTRY_COMPARE_WITH_TIMEOUT(voice()->phase(), QStringLiteral("idle"), kWait);
    QCOMPARE(voice()->error(), QStringLiteral("Voice could not connect. Tap the microphone to try again."));
    // The end of the session is announced once even though it never got as far as listening.
    QCOMPARE(history.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(server().closeCodes(), QList<int>{1000}, kWait);
}

// Each row ends a listening session in a different way and expects the matching text. A new device
// and a suspend share one text, because both call for the same reconnect.
void TestZarnithSupervisorVoice::endings_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("text");
    QTest::newRow("application leaves the foreground")
        << "background" << QStringLiteral("Voice stopped while Zarnith was in the background.");
    QTest::newRow("another sink appears") << "device" << kDeviceChanged;
    QTest::newRow("the computer suspends") << "suspend" << kDeviceChanged;
    QTest::newRow("server closes") << "closed"
                                   << QStringLiteral("Voice disconnected. Your saved conversation is kept.");
    QTest::newRow("message without a type") << "untyped" << QStringLiteral("Voice received an invalid response.");
}

void TestZarnithSupervisorVoice::endings() {
    QFETCH(QString, cause);
    QFETCH(QString, text);
    QVERIFY(listening());
    QSignalSpy history(voice(), &ZarnithSupervisorVoice::historyChanged);
    if (cause == "background") {
        QVERIFY(setApplicationState(Qt::ApplicationInactive));
    } else if (cause == "device") {
        // The server keeps running between tests and the sink is not unloaded here, so the counter
        // gives each added sink a name of its own if the case is repeated.
        static int sinks = 0;
        QVERIFY(m_pulse.pactl(
            {"load-module", "module-null-sink", QStringLiteral("sink_name=tolvar_extra%1").arg(++sinks)}));
    } else if (cause == "suspend") {
        // Calls the watcher's notification directly, so the case runs without suspending the
        // computer.
        desktop::SuspendWatcher::instance()->notifySuspend();
    } else if (cause == "closed") {
        server().send(serverEvent("closed", "server_shutdown"));
    } else {
        // A JSON object with a code but no "type".
        server().send(QJsonObject{{"code", "x"}});
    }
    QTRY_COMPARE_WITH_TIMEOUT(voice()->phase(), QStringLiteral("idle"), kWait);
    QCOMPARE(voice()->error(), text);
    QCOMPARE(history.size(), 1);
    // Captured audio still waiting to be sent is dropped with the session, whatever ended it.
    QCOMPARE(voice()->pendingChunks(), 0);
}

void TestZarnithSupervisorVoice::chunksOfAnEndedSessionAreDropped() {
    QVERIFY(listening());
    // The number identifies the session a captured chunk belongs to. It is read before stop()
    // because the next session has a different one.
    const qint64 ended = voice()->generation();
    voice()->stop();
    // The conversation is read again after the end; the next start waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled() && !supervisor()->getBusy(), kWait);
    QVERIFY(listening());
    QVERIFY(voice()->generation() != ended);
    QTRY_VERIFY_WITH_TIMEOUT(server().frames().size() > 0, kWait);
    const qsizetype before = server().frames().size();
    // 6,400 bytes are ten whole frames of 640, filled with a constant that is easy to recognise.
    const QByteArray loud(6400, '\x7f');
    voice()->sendCaptured(loud, ended);
    // Frames captured since still arrive; none of them is the old session's chunk.
    QTRY_VERIFY_WITH_TIMEOUT(server().frames().size() >= before + 15, kWait);
    const auto frames = server().frames().mid(before);
    QVERIFY(std::none_of(frames.begin(), frames.end(),
                         [](const QByteArray &frame) { return frame.startsWith(QByteArray(640, '\x7f')); }));
    QVERIFY(voice()->pendingChunks() <= ZarnithSupervisorVoice::kMaxPendingChunks + 1);
}

void TestZarnithSupervisorVoice::serviceDestroyedDuringASession() {
    QVERIFY(listening());
    // Dropped as a quit would drop it: the session still closes normally, and nothing reaches the
    // half-destroyed supervisor.
    m_bench->restart();
    QTRY_COMPARE_WITH_TIMEOUT(server().closeCodes(), QList<int>{1000}, kWait);
}

// A selected file, a running call and a hidden page are all refused with the same text.
void TestZarnithSupervisorVoice::refusedStarts_data() {
    QTest::addColumn<QString>("cause");
    QTest::newRow("a file is selected") << "file";
    QTest::newRow("a phone call runs") << "call";
    QTest::newRow("the page is hidden") << "hidden";
}

void TestZarnithSupervisorVoice::refusedStarts() {
    QFETCH(QString, cause);
    if (cause == "file") {
        auto *transfer = qobject_cast<ZarnithSupervisorTransfer *>(supervisor()->getTransfer());
        // Selecting needs an enabled transfer, and its capabilities may still be on their way
        // after signing in.
        QTRY_VERIFY_WITH_TIMEOUT(transfer->isEnabled() && m_bench->settled(), kWait);
        m_files = std::make_unique<QTemporaryDir>();
        QFile file(m_files->filePath("notes.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("voice notes");
        // Closed before selecting, so the buffered bytes are on disk when the transfer reads the
        // file.
        file.close();
        transfer->select(QUrl::fromLocalFile(file.fileName()));
        QTRY_VERIFY_WITH_TIMEOUT(transfer->isSelected() && !transfer->isBusy(), kWait);
    } else if (cause == "call") {
        supervisor()->setCallActive(true);
    } else {
        supervisor()->setVisible(false);
    }
    supervisor()->startVoice();
    // No wait: the refusal comes from startVoice() itself, before a ticket is requested, which the
    // count of 0 below confirms.
    QCOMPARE(supervisor()->getError(), kBusy);
    QCOMPARE(supervisor()->errorKind(), int(ZarnithSupervisor::GeneralError));
    QVERIFY(!supervisor()->getVoiceStarting());
    QCOMPARE(server().ticketsIssued(), 0);
    supervisor()->setCallActive(false);
}

void TestZarnithSupervisorVoice::unusableTicketReplies_data() {
    QTest::addColumn<QJsonObject>("change");
    QTest::newRow("42-character ticket") << QJsonObject{{"ticket", QString(42, QLatin1Char('a'))}};
    QTest::newRow("44-character ticket") << QJsonObject{{"ticket", QString(44, QLatin1Char('a'))}};
    QTest::newRow("16 kHz output") << QJsonObject{{"outputAudio", pcmFormat(16000)}};
    QTest::newRow("another stream path") << QJsonObject{{"websocketPath", "/other"}};
}

void TestZarnithSupervisorVoice::unusableTicketReplies() {
    QFETCH(QJsonObject, change);
    // Changes the named field of the ticket reply and leaves the rest valid. The client must
    // reject such a reply before it opens the stream, so the server sees no authorization.
    server().setSessionChange(change);
    supervisor()->startVoice();
    QTRY_COMPARE_WITH_TIMEOUT(voice()->error(), kUnavailable, kWait);
    QCOMPARE(voice()->phase(), QStringLiteral("idle"));
    QVERIFY(!supervisor()->getVoiceStarting());
    QVERIFY(server().authorizations().isEmpty());
}

void TestZarnithSupervisorVoice::stopDuringTheTicketRequest() {
    // The ticket is held until the stop, then answered.
    using Send = std::function<void(const HttpResponse &)>;
    // Shared between the test and the server's handler. It is empty until the request arrives, and
    // so its truth value can be waited on to know that the server has the request in hand.
    const auto held = std::make_shared<Send>();
    HttpResponse late;
    late.deferred = [held](Send send) { *held = std::move(send); };
    m_bench->bench().server().setOverride(supervisor()->apiBase().host(),
                                          QString::fromLatin1(BusinessFakeVoice::kTicketPath), late);
    supervisor()->startVoice();
    QVERIFY(supervisor()->getVoiceStarting());
    QTRY_VERIFY_WITH_TIMEOUT(*held, kWait);
    QCOMPARE(m_bench->bench().server().requests(QString::fromLatin1(BusinessFakeVoice::kTicketPath)).size(), 1);
    supervisor()->stopVoice();
    // The start is given up at once, while the ticket request is still unanswered. The late reply
    // that follows is a valid session, so it must be dropped because of the stop and not for its
    // content.
    QVERIFY(!supervisor()->getVoiceStarting());
    (*held)(BusinessFakeServer::json(200, QJsonObject{{"success", true}, {"data", validSession()}}));
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled(), kWait);
    QCOMPARE(voice()->phase(), QStringLiteral("idle"));
    QCOMPARE(voice()->error(), QString());
    // No stream was opened with the late ticket, and the stop left no error either.
    QVERIFY(server().authorizations().isEmpty());
}

// The invalid rows each depart from the valid one in a single point. For the address, a port of
// 443 is the same as none, while 8443, plain http, user information and a query are refused; both
// /app/api/v2 and /api/v2 are accepted as paths.
void TestZarnithSupervisorVoice::sessionRules_data() {
    QTest::addColumn<QString>("apiBase");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QJsonObject>("session");
    QTest::addColumn<bool>("valid");
    const QString base = QStringLiteral("https://app.zarnith.example/app/api/v2");
    const QJsonObject good = validSession();
    QTest::newRow("valid") << base << kToken << good << true;
    QTest::newRow("short path and port 443") << "https://app.zarnith.example:443/api/v2" << kToken << good << true;
    QTest::newRow("port 8443") << "https://app.zarnith.example:8443/app/api/v2" << kToken << good << false;
    QTest::newRow("http") << "http://app.zarnith.example/app/api/v2" << kToken << good << false;
    QTest::newRow("another host") << "https://app.example.org/app/api/v2" << kToken << good << false;
    QTest::newRow("user info") << "https://me@app.zarnith.example/app/api/v2" << kToken << good << false;
    QTest::newRow("query") << base + "?x=1" << kToken << good << false;
    // 20 characters is the shortest token accepted, shown by this row and the next.
    QTest::newRow("19-character token") << base << QString(19, QLatin1Char('t')) << good << false;
    QTest::newRow("20-character token") << base << QString(20, QLatin1Char('t')) << good << true;
    QTest::newRow("token with a space") << base << kToken + " x" << good << false;
    QTest::newRow("42-character ticket") << base << kToken << with(good, "ticket", QString(42, 'a')) << false;
    QTest::newRow("44-character ticket") << base << kToken << with(good, "ticket", QString(44, 'a')) << false;
    // 42 letters and "=" have the right length of 43, so it is the padding character that is
    // refused.
    QTest::newRow("ticket with padding") << base << kToken << with(good, "ticket", QString(42, 'a') + "=") << false;
    QTest::newRow("16 kHz output") << base << kToken << with(good, "outputAudio", pcmFormat(16000)) << false;
    QTest::newRow("24 kHz input") << base << kToken << with(good, "inputAudio", pcmFormat(24000)) << false;
    // The inner call makes the format stereo and the outer one puts it into the session; the
    // encoding and rate stay correct.
    QTest::newRow("stereo input") << base << kToken << with(good, "inputAudio", with(pcmFormat(16000), "channels", 2))
                                  << false;
    QTest::newRow("other authentication") << base << kToken << with(good, "authentication", "ticket") << false;
}

void TestZarnithSupervisorVoice::sessionRules() {
    QFETCH(QString, apiBase);
    QFETCH(QString, token);
    QFETCH(QJsonObject, session);
    QFETCH(bool, valid);
    // The last argument lists the accepted hosts. The "another host" row fails because its host is
    // not in that list, though the address is otherwise well formed.
    QCOMPARE(isValidVoiceSession(QUrl(apiBase), token, session, {QStringLiteral("app.zarnith.example")}), valid);
}

TOLVAR_TEST_MAIN(TestZarnithSupervisorVoice)
#include "tst_ZarnithSupervisorVoice.moc"
