// The shared microphone capture against a sine of a private PulseAudio daemon: chunking, the end of a
// capture, a stalled receiver and a receiver that destroys the capture from its slot.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <atomic>

#include "support/PulseAudioServer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include <desktop/AudioCapture.hpp>

using desktop::AudioCapture;

namespace {
constexpr int kWait = 30000;
constexpr int kRate = 16000;
constexpr int kChunkBytes = 3200;

// Runs the events posted so far, so that whatever a capture posted before it is delivered too.
void deliverPosted() {
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(ran, kWait);
}

// A thread whose events wait until release(): chunks pile up for a capture moved onto it, while this thread keeps
// running the sound server's events.
class StalledThread {
public:
    StalledThread() {
        m_thread.start();
        m_blocker.moveToThread(&m_thread);
        QMetaObject::invokeMethod(&m_blocker, [this] { m_gate.acquire(); });
    }
    ~StalledThread() {
        release();
        m_thread.quit();
        m_thread.wait();
    }
    [[nodiscard]] QThread *thread() { return &m_thread; }
    void release() {
        if (!m_released.exchange(true))
            m_gate.release();
    }

private:
    QThread m_thread;
    QObject m_blocker;
    QSemaphore m_gate;
    std::atomic<bool> m_released{false};
};
} // namespace

class TestAudioCapture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void capturesInChunksUntilStopped();
    void refusedStarts();
    void stalledReceiverEndsTheCapture();
    void receiverMayDestroyTheCapture();
    void aMicrophoneGoneSinceItWasListedFailsTheStart();
    void cleanupTestCase();

private:
    PulseAudioServer m_pulse;
};

void TestAudioCapture::initTestCase() {
    if (!PulseAudioServer::isInstalled())
        QSKIP("PulseAudio is not installed");
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    // A sine played into the null sink and captured from its monitor. A sine source renders two seconds at a time
    // whatever its clients ask for, so a capture's first chunk came up to two seconds late; the null sink renders in
    // the short blocks its latency holder asks for.
    QVERIFY(m_pulse.loadModule(QStringLiteral("module-sine"), {QStringLiteral("sink=%1").arg(PulseAudioServer::kSink),
                                                               QStringLiteral("frequency=440")}) >= 0);
    QVERIFY(m_pulse.holdSinkLatency(20));
    QVERIFY(m_pulse.pactl({"set-default-source", QStringLiteral("%1.monitor").arg(PulseAudioServer::kSink)}));
}

void TestAudioCapture::capturesInChunksUntilStopped() {
    AudioCapture capture(kRate, kChunkBytes, 50);
    QSignalSpy captured(&capture, &AudioCapture::captured);
    QSignalSpy failed(&capture, &AudioCapture::failed);
    QCOMPARE(capture.start(QByteArray()), AudioCapture::Start::Started);
    QTRY_VERIFY_WITH_TIMEOUT(captured.size() >= 5, kWait);
    capture.stop();
    const qsizetype delivered = captured.size();
    deliverPosted();
    QCOMPARE(captured.size(), delivered);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(capture.pendingChunks(), 0);
    for (const QList<QVariant> &arguments : captured) {
        const QByteArray chunk = arguments.first().toByteArray();
        QVERIFY(chunk.size() <= kChunkBytes);
        QCOMPARE(chunk.size() % 2, 0);
    }
    QCOMPARE(capture.start(QByteArray()), AudioCapture::Start::AlreadyStarted);
}

void TestAudioCapture::refusedStarts() {
    AudioCapture unsupported(0, kChunkBytes, 50);
    QSignalSpy failed(&unsupported, &AudioCapture::failed);
    QVERIFY(!unsupported.canCapture(QByteArray()));
    QCOMPARE(unsupported.start(QByteArray()), AudioCapture::Start::Unsupported);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kWait);
    QCOMPARE(unsupported.start(QByteArray()), AudioCapture::Start::AlreadyStarted);

    AudioCapture running(kRate, kChunkBytes, 50);
    QCOMPARE(running.start(QByteArray()), AudioCapture::Start::Started);
    QCOMPARE(running.start(QByteArray()), AudioCapture::Start::AlreadyStarted);
}

void TestAudioCapture::stalledReceiverEndsTheCapture() {
    constexpr int maxPending = 3;
    std::atomic<int> captured{0};
    std::atomic<int> failed{0};
    {
        // Destroyed after its receiver thread has ended.
        AudioCapture capture(kRate, kChunkBytes, maxPending);
        StalledThread receiver;
        connect(
            &capture, &AudioCapture::captured, &capture, [&captured] { ++captured; }, Qt::DirectConnection);
        connect(
            &capture, &AudioCapture::failed, &capture, [&failed] { ++failed; }, Qt::DirectConnection);
        QCOMPARE(capture.start(QByteArray()), AudioCapture::Start::Started);
        capture.moveToThread(receiver.thread());
        QTRY_COMPARE_WITH_TIMEOUT(capture.pendingChunks(), maxPending + 1, kWait);
        receiver.release();
        // What was taken before the stall still arrives, then the failure.
        QTRY_COMPARE_WITH_TIMEOUT(failed.load(), 1, kWait);
        QCOMPARE(captured.load(), maxPending + 1);
    }
    QCOMPARE(captured.load(), maxPending + 1);
    QCOMPARE(failed.load(), 1);
}

void TestAudioCapture::receiverMayDestroyTheCapture() {
    std::atomic<int> calls{0};
    {
        StalledThread receiver;
        auto *capture = new AudioCapture(kRate, kChunkBytes, 50);
        connect(
            capture, &AudioCapture::captured, capture,
            [capture, &calls] {
                ++calls;
                delete capture;
            },
            Qt::DirectConnection);
        QCOMPARE(capture->start(QByteArray()), AudioCapture::Start::Started);
        capture->moveToThread(receiver.thread());
        QTRY_VERIFY_WITH_TIMEOUT(capture->pendingChunks() >= 3, kWait);
        receiver.release();
        QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, kWait);
    }
    QCOMPARE(calls.load(), 1);
}

// A microphone unplugged after it was listed: Qt's source would wait for ever for the stream the server refused,
// and with it the thread that started the capture. The start fails instead, and says so. (One unplugged in the
// moment between the list's update and the open is given up after 5 s; its capture thread stays inside Qt's open,
// and Qt's sound engine then aborts as the process exits, so that case is not run here.)
void TestAudioCapture::aMicrophoneGoneSinceItWasListedFailsTheStart() {
    const int module = m_pulse.loadModule(QStringLiteral("module-sine-source"),
                                          {QStringLiteral("source_name=gone_mic"), QStringLiteral("rate=16000")});
    QVERIFY(module >= 0);
    const auto listed = [] {
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        const auto found = std::find_if(inputs.begin(), inputs.end(),
                                        [](const QAudioDevice &input) { return input.id() == "gone_mic"; });
        return found == inputs.end() ? QAudioDevice() : *found;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!listed().isNull(), kWait);
    const QAudioDevice gone = listed();
    QVERIFY(m_pulse.pactl({QStringLiteral("unload-module"), QString::number(module)}));
    // Started once Qt's list knows it is gone, as a window holding the device it chose from the list does.
    QTRY_VERIFY_WITH_TIMEOUT(listed().isNull(), kWait);
    AudioCapture capture(kRate, kChunkBytes, 50);
    QSignalSpy failed(&capture, &AudioCapture::failed);
    QCOMPARE(capture.start(gone.id()), AudioCapture::Start::NotOpened);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kWait);
}

// Qt Multimedia's sound engine stays connected to the test's server for the process's life. When the server ended
// just before the process did, Qt 6.4's engine tore that connection down at exit while its own thread still handled
// the server's end (an abort in libpulse). The server ends here instead, and the test waits until the engine has let
// go of it: the engine tries once more to connect, a few seconds later, and says when that failed.
void TestAudioCapture::cleanupTestCase() {
    QVERIFY2(m_pulse.stopReleasingQtSound(kWait), "Qt's sound engine let go of the server");
}

TOLVAR_TEST_GUILESS_MAIN(TestAudioCapture)
#include "tst_AudioCapture.moc"
