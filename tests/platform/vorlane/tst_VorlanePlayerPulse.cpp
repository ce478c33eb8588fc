#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <vesmira/vsm.h>
#include <vorlane/Core.hpp>
#include <vorlane/Player.hpp>

#include "support/CallRecording.hpp"
#include "support/PulseAudioServer.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"

namespace {

class EofCounter : public vorlane::PlayerListener {
public:
    void onEofReached(const std::shared_ptr<vorlane::Player> &) override { ++count; }
    int count = 0;
};

} // namespace

// A call recording played by a core's player on a real output: a private PulseAudio null sink.
class TestVorlanePlayerPulse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void callRecordingPlaysForItsLength();

private:
    PulseAudioServer m_pulse;
};

void TestVorlanePlayerPulse::initTestCase() {
    if (!PulseAudioServer::isInstalled())
        QSKIP("PulseAudio is not installed");
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    // What the sink plays reaches its monitor within 20 ms instead of with the sink's next two-second block.
    QVERIFY(m_pulse.holdSinkLatency(20));
}

void TestVorlanePlayerPulse::callRecordingPlaysForItsLength() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("call.mkv"));
    QVERIFY(CallRecording::record(path, 1000, false));
    VorlanePeer peer;
    QVERIFY(peer.start());
    const auto player = peer.core()->createLocalPlayer(PulseAudioServer::kSink, "", nullptr);
    QVERIFY(player);
    auto eof = std::make_shared<EofCounter>();
    player->addListener(eof);
    QCOMPARE(player->open(path.toStdString()), 0);
    QCOMPARE(player->getDuration(), 1000);

    // What the sink plays comes back from its monitor.
    PulseMonitorMeter monitor(peer.core()->getVsmFactory());
    QVERIFY(monitor.isValid());

    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(player->start(), 0);
    float loudest = -120.f;
    QVERIFY(peer.iterateUntil(
        [&] {
            loudest = std::max(loudest, monitor.level());
            return eof->count > 0;
        },
        15000));
    // Played in real time: the end comes after the recording's length (less the lead given to the device).
    QVERIFY2(elapsed.elapsed() >= 900, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(player->getCurrentPosition(), 1000);
    // The recording's tone (about -27 dB RMS) reached the monitor; silence reads -120.
    QVERIFY2(loudest > -45.f, qPrintable(QString::number(loudest)));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlanePlayerPulse)
#include "tst_VorlanePlayerPulse.moc"
