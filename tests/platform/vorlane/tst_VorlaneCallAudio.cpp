#include <QElapsedTimer>
#include <QTest>

#include "support/PulseAudioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/SoundProbe.hpp"
#include "support/SymbolTrack.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/UdpRelay.hpp"
#include "support/VorlaneRealNetwork.hpp"

#include "network/media/CallAudioPort.hpp"
#include "network/media/G711.hpp"
#include "network/media/MediaLibrary.hpp"
#include "network/media/RtpChannel.hpp"
#include "network/media/VoiceProcessing.hpp"

#include <vorlane/AudioDevice.hpp>

#include <vorlane/CallParams.hpp>
#include <vorlane/CallStats.hpp>

#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

using namespace real_sip;

namespace {

// Devices of the private sound server: what is played into a "_feed" sink is captured from its "_in" source;
// what is played on a speaker is heard from its "_out" source.
constexpr const char *kMicFeed = "mic_feed";
constexpr const char *kMic = "mic_in";
constexpr const char *kSpeaker = "speaker";
constexpr const char *kSpeakerOut = "speaker_out";
constexpr const char *kSpeaker2 = "speaker2";
constexpr const char *kSpeaker2Out = "speaker2_out";
constexpr const char *kEchoMic = "echo_in"; // records the speaker at -6 dB: the room's echo
constexpr const char *kFarFeed = "far_feed";
constexpr const char *kFarMic = "far_in";
constexpr const char *kFarSpeaker = "far_speaker";
constexpr const char *kFarSpeakerOut = "far_speaker_out";
// The probe's feed where a measure spans seconds of unbroken sound: pieces of 100 ms, so a stall of this process
// shorter than that on a busy machine does not leave the microphone silent.
constexpr int kSteadyFeedMs = 100;
// The largest move of the playout's timeline that is no jump.
constexpr int kJumpMs = 10;

struct DeviceNotices : vorlane::CallListener {
    QStringList devices;
    void onAudioDeviceChanged(const std::shared_ptr<vorlane::Call> &,
                              const std::shared_ptr<vorlane::AudioDevice> &device) override {
        devices << (device ? QString::fromStdString(device->getId()) : QString());
    }
};

// The peak of a PCMU packet's samples, or -1 for a packet of another payload type.
int pcmuPeak(const QByteArray &packet) {
    if (packet.size() <= 12 || (packet[1] & 0x7f) != 0)
        return -1;
    int peak = 0;
    for (qsizetype i = 12; i < packet.size(); ++i)
        peak = std::max(peak, std::abs(int(vorlane::g711::decodeMuLaw(std::uint8_t(packet[i])))));
    return peak;
}

// A thread of this process that wakes every few milliseconds and notes each wake that came much later than asked: a
// stall of the process on a busy machine, which the call's sound threads met as well.
class StallWatch {
public:
    using Clock = std::chrono::steady_clock;

    StallWatch()
        : m_thread([this](const std::stop_token &stop) { run(stop); }) {}

    // The longest stall since `since`, in ms.
    [[nodiscard]] double longestSinceMs(Clock::time_point since) const {
        std::lock_guard lock(m_mutex);
        double longest = 0;
        for (const auto &[at, ms] : m_stalls)
            if (at >= since)
                longest = std::max(longest, ms);
        return longest;
    }

private:
    static constexpr auto kPeriod = std::chrono::milliseconds(2);
    static constexpr double kNotedMs = 5;

    void run(const std::stop_token &stop) {
        auto last = Clock::now();
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(kPeriod);
            const auto now = Clock::now();
            const double late = std::chrono::duration<double, std::milli>(now - last - kPeriod).count();
            if (late >= kNotedMs) {
                std::lock_guard lock(m_mutex);
                m_stalls.emplace_back(now, late);
            }
            last = now;
        }
    }

    mutable std::mutex m_mutex;
    std::vector<std::pair<Clock::time_point, double>> m_stalls;
    std::jthread m_thread; // the last member: it stops before what it writes goes
};

// A PCMU media endpoint of the test's own on 127.0.0.1: it plays a 1 kHz tone at -12 dBFS to the client's port in
// 20 ms packets, paced by the wall clock, from the port it listens on, and measures what the client sends it.
class ToneEndpoint {
public:
    bool start() { return m_socket.bind(QHostAddress::LocalHost, 0); }
    [[nodiscard]] quint16 port() const { return m_socket.localPort(); }
    void playTo(quint16 port) {
        m_remote = port;
        m_clock.start();
        m_sent = 0;
    }
    // Sends the frames due and reads what arrived; called from the tests' waits. The peak of what arrived, -1 when
    // nothing did.
    int pump() {
        int batch = -1;
        while (m_socket.hasPendingDatagrams()) {
            QByteArray packet(int(m_socket.pendingDatagramSize()), '\0');
            m_socket.readDatagram(packet.data(), packet.size());
            const int peak = pcmuPeak(packet);
            if (peak < 0)
                continue;
            ++received;
            batch = std::max(batch, peak);
            loudest = std::max(loudest, peak);
            if (peak > 1000)
                ++loud;
        }
        if (m_remote == 0)
            return batch;
        for (const qint64 due = m_clock.elapsed() / 20; m_sent < due; ++m_sent) {
            QByteArray packet(12 + 160, '\0');
            packet[0] = char(0x80);
            packet[2] = char(m_sent >> 8);
            packet[3] = char(m_sent);
            const auto timestamp = std::uint32_t(m_sent * 160);
            for (int i = 0; i < 4; ++i)
                packet[4 + i] = char(timestamp >> (24 - 8 * i));
            packet[8] = char(0x5e);
            for (int i = 0; i < 160; ++i)
                packet[12 + i] = char(vorlane::g711::encodeMuLaw(
                    std::int16_t(8192 * std::sin(2 * std::numbers::pi * 1000 * double(m_sent * 160 + i) / 8000))));
            m_socket.writeDatagram(packet, QHostAddress::LocalHost, m_remote);
        }
        return batch;
    }
    void resetCounts() { received = loud = loudest = 0; }

    int received = 0, loud = 0, loudest = 0;

private:
    QUdpSocket m_socket;
    quint16 m_remote = 0;
    QElapsedTimer m_clock;
    qint64 m_sent = 0;
};

} // namespace

// Calls through the real network with their sound on real devices of a private PulseAudio server: null sinks,
// and capture sources that record them.
class TestVorlaneCallAudio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void toneComesBackFromAnEchoingPeer();
    void outputMovesAndFallsBack();
    void echoIsCancelled();
    void speechStaysContinuousThroughLossAndJitter_data();
    void speechStaysContinuousThroughLossAndJitter();
    void underrunsReachTheEchoReference();
    void capturedSamplesKeepTheirOrder();
    void echoLeavesOnlyTheRoomsRest_data();
    void echoLeavesOnlyTheRoomsRest();
    void gainControlRaisesAQuietTalker();
    void cleanSpeechPassesTheCanceller_data();
    void cleanSpeechPassesTheCanceller();
    void cleanSpeechReachesThePeerAsLoud();
    void aStandingBacklogToTheSpeakerIsCut();
    void channelReadsOnItsOwnTurns_data();
    void channelReadsOnItsOwnTurns();
    void floodAtTheMediaPortLeavesTheCallServed();
    void callsFollowTheSystemDefault();
    void earlyMediaIsHeardAndTheMicrophoneWaits();
    void aHeldPartyHearsSilence();
    void mandatoryEncryptionRefusesAPlainAnswer_data();
    void mandatoryEncryptionRefusesAPlainAnswer();

private:
    // A sink and the source that records it; the sink's module index, or -1.
    int addSink(const QString &sink, const QString &source);
    // Alice (capture kMic, playback kSpeaker) in a call to an echoing SIPp peer, streams running; with a relay,
    // the media passes it.
    bool callEchoingPeer(SippPeer &peer, Network &network, std::shared_ptr<vorlane::Call> &call,
                         UdpRelay *relay = nullptr, const QString &scenario = QStringLiteral("answer"));

    PulseAudioServer m_pulse;
};

int TestVorlaneCallAudio::addSink(const QString &sink, const QString &source) {
    const int index = m_pulse.loadModule(
        QStringLiteral("module-null-sink"),
        {QStringLiteral("sink_name=%1").arg(sink), QStringLiteral("rate=48000"), QStringLiteral("channels=1")});
    if (index < 0 ||
        m_pulse.loadModule(QStringLiteral("module-remap-source"), {QStringLiteral("source_name=%1").arg(source),
                                                                   QStringLiteral("master=%1.monitor").arg(sink)}) < 0)
        return -1;
    return index;
}

void TestVorlaneCallAudio::initTestCase() {
    if (!PulseAudioServer::isInstalled())
        QSKIP("PulseAudio is not installed");
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    // The streams' figures read ten times a second: the waits on packets end within 100 ms of their count.
    qputenv("TOLVAR_STATS_PERIOD_MS", "100");
    QVERIFY(addSink(QLatin1String(kMicFeed), QLatin1String(kMic)) >= 0);
    QVERIFY(addSink(QLatin1String(kSpeaker), QLatin1String(kSpeakerOut)) >= 0);
}

bool TestVorlaneCallAudio::callEchoingPeer(SippPeer &peer, Network &network, std::shared_ptr<vorlane::Call> &call,
                                           UdpRelay *relay, const QString &scenario) {
    if (relay)
        peer.advertiseAudioPort(relay->port());
    // The peer's echo is part of the delays measured: it answers as promptly as the client's own media.
    peer.runAtRealTime();
    // The call goes out once the peer listens: an invitation sent before is lost, and the proxy's next try may come
    // after the wait for the call below.
    if (!peer.startListening(scenario, QStringLiteral("bob"))) {
        qWarning("%s", qPrintable(peer.error()));
        return false;
    }
    if (relay)
        relay->setFarPort(peer.mediaPort());
    if (!network.start({{QStringLiteral("bob"), peer.port()}})) {
        qWarning("Alice did not register at the proxy: %s", qPrintable(network.server.output().right(600)));
        return false;
    }
    auto &alice = network.alice;
    const auto core = alice.core();
    core->enableEchoCancellation(false);
    if (!useSoundDevices(alice, kMic, kSpeaker)) {
        qWarning("the sound devices %s and %s were not taken", kMic, kSpeaker);
        return false;
    }
    call = network.call("bob");
    if (!call) {
        qWarning("no call to bob was placed");
        return false;
    }
    if (alice.until([&] { return call->getState() == CallState::StreamsRunning; }))
        return true;
    qWarning("the call to bob stands at %d, not streaming", int(call->getState()));
    return false;
}

void TestVorlaneCallAudio::toneComesBackFromAnEchoingPeer() {
    SoundProbe probe;
    QVERIFY(probe.feed(kMicFeed));
    const int mic = probe.listen(kMic);
    const int speaker = probe.listen(kSpeakerOut);
    QVERIFY(mic >= 0 && speaker >= 0);
    QVERIFY(m_pulse.restartSinks({QLatin1String(kMicFeed), QLatin1String(kSpeaker)}));

    SippPeer bob;
    Network network;
    std::shared_ptr<vorlane::Call> call;
    QVERIFY2(callEchoingPeer(bob, network, call), qPrintable(bob.output()));
    auto &alice = network.alice;
    // Silence while the stream settles: nothing is played back.
    QVERIFY(alice.until([&] {
        const auto stats = call->getStats(vorlane::StreamType::Audio);
        return stats && stats->getReceivedPackets() > 100;
    }));
    QVERIFY2(probe.level(speaker) < -60.f, qPrintable(QString::number(probe.level(speaker))));

    // A 1 kHz tone into the microphone comes back out of the speaker, through the network and the peer.
    QList<double> delays;
    for (int burst = 0; burst < 3; ++burst) {
        probe.armOnset(0.05f);
        probe.play(SoundProbe::Signal::Tone, 0.5f);
        QVERIFY2(
            alice.until([&] { return probe.heardOnset(mic) && probe.heardOnset(speaker); }, 5000),
            qPrintable(QStringLiteral("mic %1 dB, speaker %2 dB").arg(probe.level(mic)).arg(probe.level(speaker))));
        QVERIFY(alice.until([&] { return probe.level(speaker) > -20.f; }));
        // The call's microphone level is that of its last frame: one the sound server filled with silence while the
        // probe's feed stalled reads -120 dB, so the level is waited for, not read once.
        QVERIFY(alice.until([&] { return call->getRecordVolume() > -20.f; }));
        delays << std::chrono::duration<double, std::milli>(probe.onset(speaker) - probe.onset(mic)).count();
        probe.play(SoundProbe::Signal::Silence, 0.f);
        QVERIFY(alice.until([&] { return probe.level(speaker) < -60.f; }));
    }
    std::sort(delays.begin(), delays.end());
    qInfo("capture to playback through the client and an echoing peer: %.0f ms (median of %.0f, %.0f, %.0f)", delays[1],
          delays[0], delays[1], delays[2]);
    // The figure itself is the call audio benchmark's; this bound catches a buffer gone wrong (the sound server's
    // default buffers alone add about 250 ms).
    QVERIFY2(delays[1] <= 200., qPrintable(QString::number(delays[1])));

    // Muted, the microphone sends silence and reads -120 dB.
    probe.play(SoundProbe::Signal::Tone, 0.5f);
    call->setMicrophoneMuted(true);
    QVERIFY(alice.until([&] { return probe.level(speaker) < -60.f && call->getRecordVolume() <= -120.f; }));
    call->setMicrophoneMuted(false);
    QVERIFY(alice.until([&] { return probe.level(speaker) > -20.f; }));

    // A key sent as a telephone-event comes back from the peer and reaches the core as a tone received, read on
    // the microphone's turns.
    QCOMPARE(call->sendDtmf('5'), 0);
    QVERIFY2(alice.until([&] { return alice.watch->dtmfs.contains(QLatin1Char('5')); }),
             qPrintable(alice.watch->dtmfs));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
}

void TestVorlaneCallAudio::outputMovesAndFallsBack() {
    const int speaker2Module = addSink(QLatin1String(kSpeaker2), QLatin1String(kSpeaker2Out));
    QVERIFY(speaker2Module >= 0);
    SoundProbe probe;
    QVERIFY(probe.waitForCards({kMicFeed, kSpeakerOut, kSpeaker2Out}));
    QVERIFY(probe.feed(kMicFeed));
    const int speaker = probe.listen(kSpeakerOut);
    const int speaker2 = probe.listen(kSpeaker2Out);
    QVERIFY(speaker >= 0 && speaker2 >= 0);
    probe.play(SoundProbe::Signal::Tone, 0.5f);

    SippPeer bob;
    Network network;
    std::shared_ptr<vorlane::Call> call;
    QVERIFY2(callEchoingPeer(bob, network, call), qPrintable(bob.output()));
    auto &alice = network.alice;
    auto notices = std::make_shared<DeviceNotices>();
    call->addListener(notices);
    QVERIFY(alice.until([&] { return probe.level(speaker) > -20.f; }));

    // The call's own output: the sound moves there within a second.
    QElapsedTimer moved;
    moved.start();
    QVERIFY(alice.until([&] {
        alice.core()->reloadSoundDevices();
        return audioDevice(alice.core(), kSpeaker2) != nullptr;
    }));
    call->setOutputAudioDevice(audioDevice(alice.core(), kSpeaker2));
    QVERIFY(alice.until([&] { return probe.level(speaker2) > -20.f && probe.level(speaker) < -60.f; }, 3000));
    qInfo("output moved in %lld ms", moved.elapsed());
    QVERIFY2(moved.elapsed() <= 1000, qPrintable(QString::number(moved.elapsed())));
    QCOMPARE(call->getOutputAudioDevice()->getId(), std::string(kSpeaker2));

    // Unplugged, the call falls back to the core's output and says so.
    notices->devices.clear();
    QVERIFY(m_pulse.pactl({QStringLiteral("unload-module"), QString::number(speaker2Module)}));
    QVERIFY(alice.until([&] { return probe.level(speaker) > -20.f; }, 5000));
    QVERIFY(alice.until([&] { return !notices->devices.isEmpty(); }));
    QCOMPARE(notices->devices, QStringList{QLatin1String(kSpeaker)});
    QVERIFY(!audioDevice(alice.core(), kSpeaker2));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
}

void TestVorlaneCallAudio::echoIsCancelled() {
    QVERIFY(addSink(QLatin1String(kFarFeed), QLatin1String(kFarMic)) >= 0);
    QVERIFY(addSink(QLatin1String(kFarSpeaker), QLatin1String(kFarSpeakerOut)) >= 0);
    QVERIFY(m_pulse.loadModule(QStringLiteral("module-remap-source"),
                               {QStringLiteral("source_name=%1").arg(QLatin1String(kEchoMic)),
                                QStringLiteral("master=%1.monitor").arg(QLatin1String(kSpeaker))}) >= 0);
    QVERIFY(m_pulse.pactl({QStringLiteral("set-source-volume"), QLatin1String(kEchoMic), QStringLiteral("-6dB")}));
    TwoPeers peers;
    QVERIFY(peers.start());
    auto &alice = peers.alice;
    auto &bob = peers.bob;
    QVERIFY(useSoundDevices(alice, kEchoMic, kSpeaker));
    QVERIFY(useSoundDevices(bob, kFarMic, kFarSpeaker));
    alice.core()->enableEchoCancellation(false);

    // Bob speaks; Alice's speaker is heard by her microphone at -6 dB, the room's echo.
    SoundProbe probe;
    QVERIFY(probe.waitForCards({kFarFeed, kFarSpeakerOut}));
    QVERIFY(probe.feed(kFarFeed, kSteadyFeedMs));

    const int sent = probe.listen(kFarSpeakerOut); // what Alice sends, as Bob plays it
    QVERIFY(sent >= 0);
    probe.play(SoundProbe::Signal::Speech, 0.3f);

    // Alice's speaker listened to as well: each sink of the way renders in short blocks from the call's start.
    const int played = probe.listen(kSpeakerOut);
    QVERIFY(played >= 0);
    QVERIFY(m_pulse.restartSinks({QLatin1String(kSpeaker), QLatin1String(kFarFeed), QLatin1String(kFarSpeaker)}));
    auto call = peers.callAnswered();
    QVERIFY(call);
    const auto received = [&] {
        const auto stats = bob.watch->incoming->getStats(vorlane::StreamType::Audio);
        return stats ? stats->getReceivedPackets() : 0u;
    };
    // The level of what Bob plays over the next `seconds`: that much of the card's sound, and as many packets of the
    // stream received (a stall of a core stretches the window).
    const auto measure = [&](int seconds) {
        probe.startAverage();
        const auto until = received() + std::uint64_t(seconds) * 50;
        QVERIFY(peers.both([&] { return received() >= until && probe.averagedMs(sent) >= seconds * 1000.; },
                           seconds * 2000 + 5000));
    };
    // The stream's sound reaches Bob.
    QVERIFY(peers.both([&] { return probe.level(sent) > -60.f; }));
    measure(3);
    const float without = probe.averageLevel(sent);
    const float farEnd = probe.averageLevel(played);
    QVERIFY2(without > -45.f, qPrintable(QString::number(without)));
    // The canceller learns the room for 8 s of the stream at most: the measure that shows its 20 dB starts once the
    // echo Bob heard over the last second is 23 dB down, or at 8 s. How long it took to come 20 dB down varies with
    // the stream's first seconds (4 to over 8 s): it is reported, the bound is on the measure after it.
    alice.core()->enableEchoCancellation(true);
    probe.startAverage();
    // A second counts only when Bob's speech reached Alice's speaker at its level: a stall of his side's feed
    // (its silence echoes as nothing) must not pass for a learnt echo.
    const auto down = [&](float db) {
        const auto level = probe.recentLevel(sent, 1000);
        const auto speaking = probe.recentLevel(played, 1000);
        return level && speaking && *speaking >= farEnd - 3.f && *level <= without - db;
    };
    QVERIFY(peers.both([&] { return down(20.f) || probe.averagedMs(sent) >= 8000.; }, 21000));
    const double learning = probe.averagedMs(sent);
    QVERIFY(peers.both([&] { return down(23.f) || probe.averagedMs(sent) >= 8000.; }, 21000));
    measure(3);
    const float with = probe.averageLevel(sent);
    qInfo("echo sent: %.1f dB without cancellation, %.1f dB with, learnt in %.1f s", double(without), double(with),
          learning / 1000);
    QVERIFY2(without - with >= 20.f, qPrintable(QStringLiteral("%1 dB, then %2 dB").arg(without).arg(with)));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(peers.both([&] { return bob.watch->incoming->getState() == CallState::Released; }));
}

void TestVorlaneCallAudio::speechStaysContinuousThroughLossAndJitter_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("clockRate");
    QTest::addColumn<double>("lossPercent");
    QTest::addColumn<int>("maxDelayMs");
    QTest::addColumn<bool>("pauses");    // talk spurts and pauses, where the playout may adapt
    QTest::addColumn<bool>("thenClean"); // the network clean again before the measure: the delay has a surplus
    QTest::newRow("PCMU 10 % lost") << QStringLiteral("answer") << 8000 << 10. << 120 << false << false;
    QTest::newRow("PCMU 5 % lost") << QStringLiteral("answer") << 8000 << 5. << 120 << false << false;
    QTest::newRow("PCMU 5 % lost with pauses") << QStringLiteral("answer") << 8000 << 5. << 120 << true << false;
    QTest::newRow("PCMU jitter gone with pauses") << QStringLiteral("answer") << 8000 << 5. << 120 << true << true;
    // The peer echoes the client's packets: it sends Opus' in-band FEC back.
    QTest::newRow("Opus 5 % lost") << QStringLiteral("answeropus") << 48000 << 5. << 120 << false << false;
    QTest::newRow("Opus jitter gone with pauses") << QStringLiteral("answeropus") << 48000 << 5. << 120 << true << true;
    QTest::newRow("Opus clean with pauses") << QStringLiteral("answeropus") << 48000 << 0. << 0 << true << false;
}

void TestVorlaneCallAudio::speechStaysContinuousThroughLossAndJitter() {
    QFETCH(QString, scenario);
    QFETCH(int, clockRate);
    QFETCH(double, lossPercent);
    QFETCH(int, maxDelayMs);
    QFETCH(bool, pauses);
    QFETCH(bool, thenClean);
    SoundProbe probe;
    QVERIFY(probe.waitForCards({kMicFeed, kSpeakerOut}));
    QVERIFY(probe.feed(kMicFeed, kSteadyFeedMs));
    const int speaker = probe.listen(kSpeakerOut);
    const int mic = probe.listen(kMic);
    QVERIFY(m_pulse.restartSinks({QLatin1String(kMicFeed), QLatin1String(kSpeaker)}));
    // Tones that tell where each moment came from: a concealed frame holds the tone before it or falls silent.
    probe.play(pauses ? SoundProbe::Signal::SymbolsWithPauses : SoundProbe::Signal::Symbols, 0.3f);

    UdpRelay relay;
    relay.runAtRealTime(); // the network's delays are the ones it is asked for, as the peer's echo is prompt
    QVERIFY(relay.start());
    relay.setClockRate(clockRate);
    SippPeer bob;
    Network network;
    std::shared_ptr<vorlane::Call> call;
    QVERIFY2(callEchoingPeer(bob, network, call, &relay, scenario), qPrintable(bob.output()));
    auto &alice = network.alice;
    const auto stats = [&] { return call->getStats(vorlane::StreamType::Audio); };
    // The stream runs: its speech is heard.
    QVERIFY(alice.until([&] { return stats() && probe.level(speaker) > -30.f; }));

    // The way back loses some and delays each packet by 0 to 120 ms, out of order: an interarrival jitter of about
    // 40 ms.
    relay.impair(lossPercent, maxDelayMs);
    const auto before = stats();
    const auto packets = [&] { return stats()->getReceivedPackets() + stats()->getLostPackets(); };
    const auto settled = packets() + 150; // the jitter buffer grows to the new delays
    QVERIFY(alice.until([&] { return packets() >= settled; }, 10000));
    if (thenClean) {
        // The delay grown for the jitter is a surplus now: it goes in the pauses without a move of the timeline.
        relay.impair(0, 0);
        lossPercent = 0;
    }
    // A window counts only if what the microphone took was itself unbroken: a stall of this process on a busy
    // machine starves the probe's feed, and the sound server then plays silence into the microphone's sink.
    // The call's sound is paced by the microphone's stream: after a stall of this process it comes in a burst, and
    // the backlog that leaves to the speaker is cut at a quiet moment within about three seconds, a move back of the
    // timeline that tells of the machine, not of the jitter buffer.
    constexpr int kFurthestBackMs = -3 * SymbolTrack::kSymbolMs / 4;
    // The peer echoes each frame as it comes, 20 ms apart: a pause of a whole frame more is its process waiting for a
    // turn on a busy machine, which no jitter buffer at the network's delay hides.
    constexpr double kPeerPausedMs = 40;
    constexpr auto kBacklogCutWithin = std::chrono::seconds(3);
    const StallWatch stalls;
    float gap = 0;
    double stall = 0, peerPause = 0;
    SymbolTrack::Figures heard, fed;
    for (int window = 1;; ++window) {
        const auto windowStart = StallWatch::Clock::now();
        (void)relay.takeFarPauseMs();
        probe.startAverage();
        probe.startSymbols();
        const auto measured = packets() + 500;
        QVERIFY(alice.until([&] { return packets() >= measured; }, 20000));
        gap = probe.longestGapMs(speaker);
        heard = SymbolTrack::figures(probe.symbolSteps(speaker), kJumpMs, pauses);
        fed = SymbolTrack::figures(probe.symbolSteps(mic), kJumpMs, pauses);
        const float fedGap = probe.longestGapMs(mic);
        stall = stalls.longestSinceMs(windowStart - kBacklogCutWithin);
        // The signal's own pauses are silent too: there the tones tell whether the feed ran dry.
        const bool fedSteadily = (pauses || fedGap < 1.f) && fed.dropouts == 0 && fed.jumps == 0;
        const bool cutAfterStall = thenClean && heard.furthestBackMs <= kFurthestBackMs && stall >= kJumpMs;
        peerPause = relay.takeFarPauseMs();
        if (fedSteadily && !cutAfterStall && peerPause < kPeerPausedMs)
            break;
        if (fedSteadily && !cutAfterStall)
            qInfo("the peer paused for %.0f ms: measuring again", peerPause);
        else if (fedSteadily)
            qInfo("the timeline moved back by %d ms after a stall of this process of %.0f ms: measuring again",
                  -heard.furthestBackMs, stall);
        else
            qInfo("the probe's feed ran dry for %.0f ms (longest gap at the speaker %.0f ms), broke %d times, moved %d "
                  "times: measuring again",
                  double(fedGap), double(gap), fed.dropouts, fed.jumps);
        QVERIFY2(window < 3, "a stall of this process spoilt each of three windows");
    }
    const auto after = stats();
    const auto made = relay.figures();
    const double lost = double(after->getLostPackets() - before->getLostPackets()) /
                        double(after->getLostPackets() - before->getLostPackets() + after->getReceivedPackets() -
                               before->getReceivedPackets());
    const double relayLost = double(made.dropped) / double(made.dropped + made.forwarded);
    qInfo("longest gap %.0f ms; %d tones in place, %d dropouts, the longest %d ms; %d jumps, the largest %d ms at %.1f "
          "s; "
          "loss %.1f %% (relay %.1f %%); jitter %.1f ms (relay %.1f ms, late by up to %.0f ms); buffer %.0f ms; "
          "longest stall of this process %.0f ms, longest pause of the peer %.0f ms",
          double(gap), heard.tones, heard.dropouts, heard.longestDropoutMs, heard.jumps, heard.largestJumpMs,
          heard.largestJumpAtMs / 1000, 100 * lost, 100 * relayLost, double(after->getInterarrivalJitterMs()),
          made.jitterMs, made.lateMs, double(after->getJitterBufferSizeMs()), stall, peerPause);
    if (!pauses)
        QVERIFY2(gap <= 60.f, qPrintable(QString::number(gap)));
    // Up to 5 % lost, no stretch over 60 ms plays anything but the peer's sound or its concealment that goes on with
    // it; beyond, runs of losses are that long themselves.
    if (lossPercent <= 5)
        QVERIFY2(heard.longestDropoutMs <= 60, qPrintable(QString::number(heard.longestDropoutMs)));
    // A surplus of the delay goes in the pauses a few ms at a time: the timeline never moves back by a frame.
    if (thenClean)
        QVERIFY2(heard.furthestBackMs > kFurthestBackMs, qPrintable(QString::number(heard.furthestBackMs)));
    QVERIFY2(probe.averageLevel(speaker) > -30.f, qPrintable(QString::number(probe.averageLevel(speaker))));
    // The call's figures are those of the network it went through.
    if (lossPercent > 0) {
        QVERIFY2(std::abs(lost - relayLost) <= 0.2 * relayLost, qPrintable(QString::number(lost)));
        QVERIFY2(std::abs(after->getInterarrivalJitterMs() - made.jitterMs) <= 0.2 * made.jitterMs,
                 qPrintable(QString::number(after->getInterarrivalJitterMs())));
    }
    QCOMPARE(call->terminate(), 0);
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
}

// The silence a device plays when the stream runs dry, and the lead put before the next frame, are counted for the
// echo's reference; the silence before the first frame is not. The stream takes the count before it hands the frame
// over: the lead is in it then, so the frame's reference has it first, as the device plays it.
void TestVorlaneCallAudio::underrunsReachTheEchoReference() {
    vorlane::CallAudioPort port;
    constexpr std::size_t kTick = vorlane::CallAudioPort::kRate / 100;
    std::vector<float> out(kTick);
    const std::vector<float> frame(2 * kTick, 0.5f);
    port.pullPlayback(out.data(), kTick);
    QCOMPARE(port.takeInsertedSilence(), kTick); // the lead before the first frame
    port.pushPlayback(frame.data(), frame.size());
    QCOMPARE(port.takeInsertedSilence(), std::size_t(0));
    for (int tick = 0; tick < 3; ++tick)
        port.pullPlayback(out.data(), kTick); // the lead, then the frame
    QCOMPARE(out.back(), 0.5f);
    QCOMPARE(port.takeInsertedSilence(), std::size_t(0));
    port.pullPlayback(out.data(), kTick / 2);
    port.pullPlayback(out.data(), kTick); // dry for a tick and a half
    QCOMPARE(port.takeInsertedSilence(), kTick / 2 + kTick + kTick);
    port.pushPlayback(frame.data(), frame.size());
    QCOMPARE(port.takeInsertedSilence(), std::size_t(0));
    // Without a count taken before the frame, the lead is counted when the frame comes.
    for (int tick = 0; tick < 4; ++tick)
        port.pullPlayback(out.data(), kTick); // the lead, the frame, then a tick dry
    port.pushPlayback(frame.data(), frame.size());
    QCOMPARE(port.takeInsertedSilence(), kTick + kTick);
    QCOMPARE(port.takeInsertedSilence(), std::size_t(0));
}

namespace {
// A room of its own for the sound path of a call: what the speaker plays comes back `delay` samples later at the
// device's rate at `echo` (amplitude; 0.5: -6 dB), with a rest no canceller can take away (noise that follows the
// far end's syllables, as a codec's does, 30 dB under the echo); ten seconds of speech-like noise each way, 20 ms
// frames in the order a call takes them. `far`, `near`: the far end's and the room's talker's amplitude (0: silent);
// `cancelledFrom`: the frame from which the echo is cancelled (before it, what was played waits for the canceller).
struct RoomLevels {
    float sent, heard, rest; // of the last two seconds at the codec's rate: sent, taken, the rest alone taken
};
// The media module's voice processing at `rate`; the test cannot go on without it.
std::unique_ptr<vorlane::VoiceProcessing> voiceProcessing(int rate) {
    vorlane::MediaLibrary *library = vorlane::MediaLibrary::get();
    if (!library)
        qFatal("the media module did not load: %s", vorlane::MediaLibrary::error().c_str());
    return library->voiceProcessing(rate);
}

RoomLevels soundThroughARoom(std::size_t delay, float far, float near, int cancelledFrom = 0, float echo = 0.5f) {
    using vorlane::VoiceProcessing;
    constexpr int kRate = 16000, kFrame = kRate / 50, kDevice = VoiceProcessing::kDeviceFrame, kFrames = 500;
    std::uint32_t seed = 1;
    const auto noise = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xffff) / 32768.f - 1.f;
    };
    // Syllables of 250 ms; `at` in samples of `rate`.
    const auto envelope = [](int at, int rate) {
        const double t = double(at % (rate / 4)) / (rate / 4);
        return 0.35f + 0.65f * float(std::sin(std::numbers::pi * t));
    };
    const auto made = voiceProcessing(kRate), madeTaken = voiceProcessing(kRate), madeRest = voiceProcessing(kRate);
    VoiceProcessing &voice = *made, &taken = *madeTaken, &restTaken = *madeRest;
    std::vector<float> speaker(delay, 0.f), mic(kDevice), rest(kDevice), device(kDevice);
    std::vector<std::int16_t> played(kFrame), out(kFrame), plain(kFrame), sent, heard, rested;
    for (int f = 0; f < kFrames; ++f) {
        for (int i = 0; i < kDevice; ++i) {
            const float syllable = envelope(f * kDevice + i, kDevice * 50);
            rest[std::size_t(i)] = (0.1f * echo * far + near) * syllable * noise();
            mic[std::size_t(i)] = echo * speaker[std::size_t(i)] + rest[std::size_t(i)];
        }
        voice.capture(mic.data(), out.data(), f >= cancelledFrom, false);
        if (f >= kFrames - 100) {
            sent.insert(sent.end(), out.begin(), out.end());
            taken.capture(mic.data(), plain.data(), false, false);
            heard.insert(heard.end(), plain.begin(), plain.end());
            restTaken.capture(rest.data(), plain.data(), false, false);
            rested.insert(rested.end(), plain.begin(), plain.end());
        }
        for (int i = 0; i < kFrame; ++i)
            played[std::size_t(i)] = std::int16_t(32767.f * far * envelope(f * kFrame + i, kRate) * noise());
        voice.playback(played.data(), device.data());
        speaker.erase(speaker.begin(), speaker.begin() + kDevice);
        speaker.insert(speaker.end(), device.begin(), device.end());
    }
    return {vorlane::levelDb(sent.data(), sent.size()), vorlane::levelDb(heard.data(), heard.size()),
            vorlane::levelDb(rested.data(), rested.size())};
}

// The level (dB) of each band of a signal at 16 kHz, over windows of 512 samples.
std::vector<double> bandLevels(const std::vector<double> &signal, const std::vector<std::pair<int, int>> &bands) {
    constexpr int kWindow = 512;
    std::vector<double> energy(bands.size(), 0.0);
    for (std::size_t start = 0; start + kWindow <= signal.size(); start += kWindow)
        for (std::size_t b = 0; b < bands.size(); ++b)
            for (int bin = bands[b].first * kWindow / 16000; bin < bands[b].second * kWindow / 16000; ++bin) {
                double re = 0, im = 0;
                for (int i = 0; i < kWindow; ++i) {
                    const double phase = 2 * std::numbers::pi * bin * i / kWindow;
                    re += signal[start + std::size_t(i)] * std::cos(phase);
                    im -= signal[start + std::size_t(i)] * std::sin(phase);
                }
                energy[b] += re * re + im * im;
            }
    std::vector<double> levels;
    for (const double e : energy)
        levels.push_back(10 * std::log10(e + 1e-9));
    return levels;
}
} // namespace

// The echo is cancelled down to the room's rest wherever it lies in the canceller's blocks of a frame (one that
// peaked at a block's edge was learnt to 15 dB and no further), and the gain control that goes with cancellation
// does not raise what is left (it added its 6 dB).
void TestVorlaneCallAudio::echoLeavesOnlyTheRoomsRest_data() {
    QTest::addColumn<int>("delay");         // at the device's rate
    QTest::addColumn<int>("cancelledFrom"); // switched on in the call: the reference starts with a backlog
    QTest::addColumn<float>("echoGain");    // of the room, amplitude
    // What is sent may lie above the rest by this much: the rest of a weak echo is a few steps of the samples.
    QTest::addColumn<float>("aboveRest");
    QTest::newRow("inside a block") << 4140 << 0 << 0.5f << 3.f;
    QTest::newRow("before a block's edge") << 3660 << 0 << 0.5f << 3.f;
    QTest::newRow("at a block's edge") << 3720 << 0 << 0.5f << 3.f;
    QTest::newRow("after a block's edge") << 3780 << 0 << 0.5f << 3.f;
    QTest::newRow("at the next block's edge") << 4680 << 0 << 0.5f << 3.f;
    QTest::newRow("inside a block, switched on") << 4140 << 50 << 0.5f << 3.f;
    QTest::newRow("inside a block, echo at -20 dB") << 4140 << 0 << 0.1f << 6.f;
    QTest::newRow("at a block's edge, echo at -20 dB") << 3720 << 0 << 0.1f << 6.f;
}

void TestVorlaneCallAudio::echoLeavesOnlyTheRoomsRest() {
    QFETCH(int, delay);
    QFETCH(int, cancelledFrom);
    QFETCH(float, echoGain);
    QFETCH(float, aboveRest);
    const RoomLevels echo = soundThroughARoom(std::size_t(delay), 0.06f, 0.f, cancelledFrom, echoGain);
    qInfo("%.1f dB heard, %.1f dB of it beyond cancelling, %.1f dB sent", double(echo.heard), double(echo.rest),
          double(echo.sent));
    QVERIFY2(echo.heard > echo.rest + 20.f, qPrintable(QString::number(echo.heard)));
    // The echo returns at least 20 dB weaker than the microphone took it.
    QVERIFY2(echo.sent <= echo.heard - 20.f,
             qPrintable(QStringLiteral("%1 dB sent of %2 dB heard").arg(echo.sent).arg(echo.heard)));
    // What is sent is the rest and what the canceller has not learnt yet.
    QVERIFY2(echo.sent <= echo.rest + aboveRest,
             qPrintable(QStringLiteral("%1 dB sent of a rest of %2 dB").arg(echo.sent).arg(echo.rest)));
}

// The gain control that goes with echo cancellation raises a quiet talker in the room while nothing is played.
void TestVorlaneCallAudio::gainControlRaisesAQuietTalker() {
    const RoomLevels talker = soundThroughARoom(4140, 0.f, 0.01f);
    qInfo("%.1f dB heard, %.1f dB sent", double(talker.heard), double(talker.sent));
    QVERIFY2(talker.sent >= talker.heard + 3.f,
             qPrintable(QStringLiteral("%1 dB, then %2 dB").arg(talker.heard).arg(talker.sent)));
}

void TestVorlaneCallAudio::cleanSpeechPassesTheCanceller_data() {
    QTest::addColumn<float>("amplitude");
    QTest::addColumn<bool>("noiseSuppression");
    QTest::newRow("a normal voice") << 0.3f << false;
    QTest::newRow("a loud voice") << 0.8f << false;
    QTest::newRow("a normal voice, noise suppressed") << 0.3f << true;
}

// Speech with no echo to take: with the canceller on, it leaves within 3 dB of its level, with its band spectrum
// within 3 dB and a correlation of 0.9 or more with what the microphone took (through the preprocessor's delay).
void TestVorlaneCallAudio::cleanSpeechPassesTheCanceller() {
    QFETCH(float, amplitude);
    QFETCH(bool, noiseSuppression);
    using vorlane::VoiceProcessing;
    const auto made = voiceProcessing(16000);
    VoiceProcessing &voice = *made;
    std::vector<float> device(VoiceProcessing::kDeviceFrame), played(VoiceProcessing::kDeviceFrame);
    std::vector<std::int16_t> frame(std::size_t(voice.frameSamples())), silence(frame.size(), 0);
    std::vector<double> in, out;
    long long n = 0;
    for (int f = 0; f < 500; ++f) {
        voice.playback(silence.data(), played.data());
        for (auto &sample : device)
            sample = SoundProbe::voiced(n++, vorlane::CallAudioPort::kRate, amplitude);
        voice.capture(device.data(), frame.data(), true, noiseSuppression);
        if (f < 100)
            continue; // the gain control's level settles
        for (std::size_t i = 0; i < device.size(); i += 3)
            in.push_back(double(device[i]) * 32768);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    double correlation = -1, gainDb = 0;
    std::size_t lag = 0;
    for (std::size_t shift = 0; shift < 800; ++shift) {
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = 0; i + shift < out.size(); ++i) {
            xy += in[i] * out[i + shift];
            xx += in[i] * in[i];
            yy += out[i + shift] * out[i + shift];
        }
        if (const double c = xy / std::sqrt(xx * yy + 1e-9); c > correlation) {
            correlation = c;
            lag = shift;
            gainDb = 10 * std::log10(yy / xx);
        }
    }
    const std::vector<std::pair<int, int>> bands{{100, 500}, {500, 1000}, {1000, 2000}, {2000, 4000}};
    const auto taken = bandLevels({in.begin(), in.end() - std::ptrdiff_t(lag)}, bands);
    const auto sent = bandLevels({out.begin() + std::ptrdiff_t(lag), out.end()}, bands);
    double apart = 0;
    for (std::size_t b = 0; b < bands.size(); ++b)
        apart = std::max(apart, std::abs((sent[b] - taken[b]) - gainDb));
    qInfo("correlation %.3f at %zu samples, gain %.1f dB, bands at most %.1f dB apart", correlation, lag, gainDb,
          apart);
    QVERIFY2(correlation >= 0.9, qPrintable(QString::number(correlation)));
    QVERIFY2(std::abs(gainDb) <= 3, qPrintable(QString::number(gainDb)));
    QVERIFY2(apart <= 3, qPrintable(QString::number(apart)));
}

// A loud voice into the microphone with the canceller on and no echo in the room: what comes back from the echoing
// peer is as loud as what the microphone took, within 3 dB.
void TestVorlaneCallAudio::cleanSpeechReachesThePeerAsLoud() {
    SoundProbe probe;
    QVERIFY(probe.waitForCards({kMicFeed, kSpeakerOut}));
    QVERIFY(probe.feed(kMicFeed, kSteadyFeedMs));
    const int speaker = probe.listen(kSpeakerOut);
    const int mic = probe.listen(kMic);
    probe.play(SoundProbe::Signal::Voiced, 0.8f);
    SippPeer bob;
    Network network;
    std::shared_ptr<vorlane::Call> call;
    QVERIFY2(callEchoingPeer(bob, network, call), qPrintable(bob.output()));
    auto &alice = network.alice;
    alice.core()->enableEchoCancellation(true);
    const auto packets = [&] {
        const auto stats = call->getStats(vorlane::StreamType::Audio);
        return stats ? stats->getReceivedPackets() : 0u;
    };
    // The gain control's level settles over a second or two of speech.
    const auto settled = packets() + 150;
    QVERIFY(alice.until([&] { return packets() >= settled; }, 10000));
    probe.startAverage();
    const auto measured = packets() + 250;
    QVERIFY(alice.until([&] { return packets() >= measured; }, 10000));
    const float taken = probe.averageLevel(mic), heard = probe.averageLevel(speaker);
    qInfo("%.1f dB into the microphone, %.1f dB back from the peer", double(taken), double(heard));
    QVERIFY2(std::abs(heard - taken) <= 3.f, qPrintable(QStringLiteral("%1 dB, then %2 dB").arg(taken).arg(heard)));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
}

// A backlog left for the speaker (frames handed over together after a stall) is cut once it stood for a second of
// steady frames and a quiet moment came, back to the lead and a frame, and the echo's reference hears of the cut;
// a steady stream loses nothing, and sound is never cut (the echo canceller would learn the room again).
void TestVorlaneCallAudio::aStandingBacklogToTheSpeakerIsCut() {
    vorlane::CallAudioPort port;
    constexpr std::size_t kPiece = vorlane::CallAudioPort::kRate / 100; // the device takes 10 ms at a time
    constexpr std::size_t kFrame = 2 * kPiece;
    std::vector<float> out(kPiece);
    const std::vector<float> loud(kFrame, 0.25f);
    const std::vector<float> quiet(kFrame, 0.001f);
    // One frame, then the device takes two pieces: a steady call.
    const auto steady = [&](int frames, const std::vector<float> &frame) {
        for (int i = 0; i < frames; ++i) {
            port.pushPlayback(frame.data(), frame.size());
            port.pullPlayback(out.data(), kPiece);
            port.pullPlayback(out.data(), kPiece);
        }
    };
    steady(60, loud);
    steady(60, quiet);
    QCOMPARE(port.takeDroppedPlayback(), std::size_t(0));
    const std::size_t normal = port.playbackQueued();

    // A stall: three frames come at once, 40 ms more than the device needs, and stay.
    for (int i = 0; i < 3; ++i)
        port.pushPlayback(loud.data(), loud.size());
    port.pullPlayback(out.data(), kPiece);
    port.pullPlayback(out.data(), kPiece);
    QCOMPARE(port.playbackQueued(), normal + 2 * kFrame);
    // Through two seconds of sound the backlog stays.
    steady(110, loud);
    QCOMPARE(port.playbackQueued(), normal + 2 * kFrame);
    QCOMPARE(port.takeDroppedPlayback(), std::size_t(0));
    // Once all that waits is quiet, it goes.
    steady(3, quiet);
    QVERIFY(port.playbackQueued() > normal);
    steady(2, quiet);
    QCOMPARE(port.playbackQueued(), normal);
    QCOMPARE(port.takeDroppedPlayback(), 2 * kFrame);
    QCOMPARE(port.takeDroppedPlayback(), std::size_t(0));
    steady(200, quiet);
    QCOMPARE(port.takeDroppedPlayback(), std::size_t(0));
}

// Captured samples come out in their order across the end of the port's storage; a side that falls behind loses the
// oldest, keeping the newest 40 ms and what came after.
void TestVorlaneCallAudio::capturedSamplesKeepTheirOrder() {
    vorlane::CallAudioPort port;
    constexpr std::size_t kPiece = 700; // does not divide the storage: pieces straddle its end
    std::vector<float> piece(kPiece);
    float next = 0;
    const auto push = [&] {
        for (auto &sample : piece)
            sample = next++;
        port.pushCaptured(piece.data(), kPiece);
    };
    std::vector<float> out(kPiece);
    for (float expected = 0; expected < 40 * kPiece;) {
        push();
        QVERIFY(port.takeCaptured(out.data(), kPiece));
        for (const float sample : out)
            QCOMPARE(sample, expected++);
    }
    QVERIFY(!port.takeCaptured(out.data(), 1));

    for (int i = 0; i < 9; ++i) // 126 ms: the ninth piece overflows the 120 ms of room
        push();
    constexpr std::size_t kKept = vorlane::CallAudioPort::kRate * 40 / 1000 + kPiece;
    out.resize(kKept);
    QVERIFY(port.takeCaptured(out.data(), kKept));
    QVERIFY(!port.takeCaptured(out.data(), 1));
    for (std::size_t i = 0; i < kKept; ++i)
        QCOMPARE(out[i], next - float(kKept - i));
}

void TestVorlaneCallAudio::channelReadsOnItsOwnTurns_data() {
    QTest::addColumn<QHostAddress>("bound");
    QTest::addColumn<QHostAddress>("reached");
    QTest::newRow("IPv4") << QHostAddress(QHostAddress::LocalHost) << QHostAddress(QHostAddress::LocalHost);
    QTest::newRow("any address, reached over IPv4")
        << QHostAddress(QHostAddress::Any) << QHostAddress(QHostAddress::LocalHost);
    QTest::newRow("IPv6") << QHostAddress(QHostAddress::LocalHostIPv6) << QHostAddress(QHostAddress::LocalHostIPv6);
}

// A media stream's sockets: what the peer sends wakes the thread and is read; with the wakes off it waits for the
// owner's turn, and its arrival time is the system's, not the read's. Only the negotiated peer is heard.
void TestVorlaneCallAudio::channelReadsOnItsOwnTurns() {
    QFETCH(QHostAddress, bound);
    QFETCH(QHostAddress, reached);
    QObject owner;
    vorlane::RtpChannel alice(bound), bob(bound);
    int wakes = 0, reports = 0;
    QList<QByteArray> heard;
    if (!alice.open(
            &owner, [] {}, [] {}))
        QSKIP("no such loopback address here");
    QVERIFY(bob.open(
        &owner,
        [&] {
            ++wakes;
            while (const auto packet = bob.readRtp())
                heard << *packet;
        },
        [&] {
            while (bob.readRtcp())
                ++reports;
        }));
    alice.setRemote(reached, bob.localPort());
    bob.setRemote(reached, alice.localPort());
    const auto packet = [](char sequence) { return QByteArray("\x80\x00\x00", 3) + sequence + QByteArray(8, '\x01'); };

    QVERIFY(alice.sendRtp(packet(1)));
    QTRY_COMPARE(heard, QList<QByteArray>{packet(1)});

    bob.setRtpWakes(false);
    QElapsedTimer sent;
    sent.start();
    QVERIFY(alice.sendRtp(packet(2)));
    // Sent after it on the same path: once the report is in, the packet is too.
    QVERIFY(alice.sendRtcp(QByteArray("\x80\xc9\x00\x01", 4) + QByteArray(4, '\x02')));
    QTRY_COMPARE(reports, 1);
    QCOMPARE(wakes, 1);
    bob.startRtpReads();
    const auto waiting = bob.readRtp();
    QVERIFY(waiting);
    QCOMPARE(*waiting, packet(2));
    const qint64 age = bob.lastRtpAgeNs();
    QVERIFY2(age > 0 && age <= sent.nsecsElapsed(), qPrintable(QString::number(age)));
    QVERIFY(!bob.readRtp());

    // A stranger on the same address is not heard; the peer after it is.
    bob.setRtpWakes(true);
    vorlane::RtpChannel stranger(bound);
    QVERIFY(stranger.open(
        &owner, [] {}, [] {}));
    stranger.setRemote(reached, bob.localPort());
    QVERIFY(stranger.sendRtp(packet(3)));
    QVERIFY(alice.sendRtp(packet(4)));
    QTRY_COMPARE(heard, (QList<QByteArray>{packet(1), packet(4)}));
}

// Strangers flooding the call's RTP port: their datagrams are dropped a batch a wake, so the network thread still
// sends the call's audio and ends the call.
void TestVorlaneCallAudio::floodAtTheMediaPortLeavesTheCallServed() {
    SippPeer bob;
    Network network;
    std::shared_ptr<vorlane::Call> call;
    QVERIFY2(callEchoingPeer(bob, network, call), qPrintable(bob.output()));
    const quint16 mediaPort = bob.firstOfferedMediaPort();
    QVERIFY(mediaPort != 0);

    // Several senders: one alone is read as fast as it writes.
    std::atomic<bool> flooding{true};
    std::atomic<long long> sent{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < 3; ++i)
        flood.emplace_back([&] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(mediaPort);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            char packet[172] = {char(0x80), 0};
            while (flooding)
                if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) > 0)
                    ++sent;
            ::close(fd);
        });
    const auto stop = qScopeGuard([&] {
        flooding = false;
        for (auto &sender : flood)
            sender.join();
    });
    auto &alice = network.alice;
    QVERIFY(alice.until([&] { return sent > 20000; }));
    // The stream goes on sending while the flood lasts, and the call ends.
    const auto sentPackets = [&] {
        const auto stats = call->getStats(vorlane::StreamType::Audio);
        return stats ? stats->getSentPackets() : 0;
    };
    const auto before = sentPackets();
    QVERIFY(alice.until([&] { return sentPackets() > before + 50; }));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
}

// With nothing chosen, a call plays on the system's default sink and takes the default source, whatever the sound
// server lists first; a change of the default, and the default device unplugged, move the call within a second
// with a notice.
void TestVorlaneCallAudio::callsFollowTheSystemDefault() {
    constexpr const char *kHeadset = "headset";
    constexpr const char *kHeadsetOut = "headset_out";
    const int headsetModule = addSink(QLatin1String(kHeadset), QLatin1String(kHeadsetOut));
    QVERIFY(headsetModule >= 0);
    QVERIFY(m_pulse.pactl({QStringLiteral("set-default-sink"), QLatin1String(kHeadset)}));
    QVERIFY(m_pulse.pactl({QStringLiteral("set-default-source"), QLatin1String(kMic)}));
    SoundProbe probe;
    QVERIFY(probe.waitForCards({kMicFeed, kSpeakerOut, kHeadsetOut}));
    QVERIFY(probe.feed(kMicFeed));
    const int speaker = probe.listen(kSpeakerOut);
    const int headset = probe.listen(kHeadsetOut);
    QVERIFY(speaker >= 0 && headset >= 0);
    probe.play(SoundProbe::Signal::Tone, 0.5f);

    SippPeer bob;
    QVERIFY2(bob.startListening(QStringLiteral("answer"), QStringLiteral("bob")), qPrintable(bob.error()));
    Network network;
    QVERIFY(network.start({{QStringLiteral("bob"), bob.port()}}));
    auto &alice = network.alice;
    const auto core = alice.core();
    core->enableEchoCancellation(false);
    QVERIFY(alice.until([&] {
        core->reloadSoundDevices();
        return audioDevice(core, kHeadset) && core->getDefaultOutputAudioDevice() &&
               core->getDefaultOutputAudioDevice()->getId() == kHeadset;
    }));
    QCOMPARE(core->getDefaultInputAudioDevice()->getId(), std::string(kMic));
    QVERIFY2(core->getExtendedAudioDevices().front()->getId() != kHeadset, "the default must not be listed first");

    auto call = network.call("bob");
    QVERIFY(call);
    auto notices = std::make_shared<DeviceNotices>();
    call->addListener(notices);
    QVERIFY(alice.until([&] { return call->getState() == CallState::StreamsRunning; }));
    // The tone taken from the default source comes back from the echoing peer on the default sink.
    QVERIFY2(alice.until([&] { return probe.level(headset) > -20.f; }, 5000),
             qPrintable(QString::number(probe.level(headset))));
    QVERIFY(probe.level(speaker) < -60.f);

    // The system's default changes: the call follows, and says so.
    QElapsedTimer moved;
    moved.start();
    QVERIFY(m_pulse.pactl({QStringLiteral("set-default-sink"), QLatin1String(kSpeaker)}));
    QVERIFY(alice.until([&] { return probe.level(speaker) > -20.f && probe.level(headset) < -60.f; }, 5000));
    qInfo("moved to the new default in %lld ms", moved.elapsed());
    QVERIFY2(moved.elapsed() <= 1000, qPrintable(QString::number(moved.elapsed())));
    QVERIFY(alice.until([&] { return !notices->devices.isEmpty(); }));
    QCOMPARE(notices->devices, QStringList{QLatin1String(kSpeaker)});

    // The default device in use is unplugged: the call moves to the default the system picks next.
    // The headset is heard before the core's turn tells of the move back on a busy machine: its notice is waited
    // for too, so that it does not come after the list was cleared.
    QVERIFY(m_pulse.pactl({QStringLiteral("set-default-sink"), QLatin1String(kHeadset)}));
    QVERIFY(alice.until(
        [&] {
            return probe.level(headset) > -20.f && !notices->devices.isEmpty() &&
                   notices->devices.last() == QLatin1String(kHeadset);
        },
        5000));
    notices->devices.clear();
    moved.restart();
    QVERIFY(m_pulse.pactl({QStringLiteral("unload-module"), QString::number(headsetModule)}));
    QVERIFY(alice.until([&] { return !notices->devices.isEmpty(); }, 5000));
    qInfo("moved from the unplugged default in %lld ms", moved.elapsed());
    QVERIFY2(moved.elapsed() <= 1000, qPrintable(QString::number(moved.elapsed())));
    const auto fallback = core->getDefaultOutputAudioDevice();
    QVERIFY(fallback && fallback->getId() != kHeadset);
    QCOMPARE(notices->devices, QStringList{QString::fromStdString(fallback->getId())});
    QCOMPARE(call->terminate(), 0);
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
}

// A 183 with a session description: the peer's early audio reaches the speaker, and the microphone's sound is
// not sent before the answer (the peer gets silence, never a made-up tone); after the answer it is.
void TestVorlaneCallAudio::earlyMediaIsHeardAndTheMicrophoneWaits() {
    SoundProbe probe;
    QVERIFY(probe.waitForCards({kMicFeed, kSpeakerOut}));
    QVERIFY(probe.feed(kMicFeed));
    const int speaker = probe.listen(kSpeakerOut);
    QVERIFY(speaker >= 0);
    QVERIFY(m_pulse.restartSinks({QLatin1String(kMicFeed), QLatin1String(kSpeaker)}));
    probe.play(SoundProbe::Signal::Tone, 0.5f);

    ToneEndpoint announcement;
    QVERIFY(announcement.start());
    SippPeer bob;
    bob.advertiseAudioPort(announcement.port());
    QVERIFY2(bob.startListening(QStringLiteral("early"), QStringLiteral("bob")), qPrintable(bob.error()));
    Network network;
    QVERIFY(network.start({{QStringLiteral("bob"), bob.port()}}));
    auto &alice = network.alice;
    alice.core()->enableEchoCancellation(false);
    QVERIFY(useSoundDevices(alice, kMic, kSpeaker));
    auto call = network.call("bob");
    QVERIFY(call);
    // What reached the peer while the call was still in early media: the state changes only while the core is
    // iterated, before each look here, so a batch read in that state was all sent before the answer.
    int beforeAnswer = -1, packetsBeforeAnswer = 0;
    const auto until = [&](const std::function<bool()> &done, int timeoutMs = 10000) {
        return alice.until(
            [&] {
                const bool early = call->getState() == CallState::OutgoingEarlyMedia;
                const int received = announcement.received;
                const int peak = announcement.pump();
                if (early) {
                    beforeAnswer = std::max(beforeAnswer, peak);
                    packetsBeforeAnswer += announcement.received - received;
                }
                return done();
            },
            timeoutMs);
    };
    QVERIFY(until([&] { return call->getState() == CallState::OutgoingEarlyMedia; }));
    QVERIFY(until([&] { return bob.firstOfferedMediaPort() != 0; }));
    announcement.playTo(bob.firstOfferedMediaPort());
    QVERIFY2(until([&] { return probe.level(speaker) > -30.f; }, 2500),
             qPrintable(QStringLiteral("%1 dB").arg(probe.level(speaker))));
    QCOMPARE(call->getState(), CallState::OutgoingEarlyMedia);
    QVERIFY(until([&] { return call->getState() == CallState::StreamsRunning; }));
    // Before the answer the peer got packets, all of silence (none louder than the least step).
    QVERIFY(packetsBeforeAnswer >= 10);
    QVERIFY2(beforeAnswer <= 8,
             qPrintable(
                 QStringLiteral("peak %1 in %2 packets before the answer").arg(beforeAnswer).arg(packetsBeforeAnswer)));
    announcement.resetCounts();
    // Answered, the microphone's tone goes out.
    QVERIFY(until([&] { return announcement.loud >= 10; }));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(until([&] { return call->getState() == CallState::Released; }));
}

// What a held party receives, decoded: silence.
void TestVorlaneCallAudio::aHeldPartyHearsSilence() {
    SoundProbe probe;
    QVERIFY(probe.waitForCards({kMicFeed, kSpeakerOut}));
    QVERIFY(probe.feed(kMicFeed));
    probe.play(SoundProbe::Signal::Tone, 0.5f);
    UdpRelay relay;
    relay.runAtRealTime(); // the network's delays are the ones it is asked for, as the peer's echo is prompt
    QVERIFY(relay.start());
    SippPeer bob;
    Network network;
    std::shared_ptr<vorlane::Call> call;
    QVERIFY2(callEchoingPeer(bob, network, call, &relay), qPrintable(bob.output()));
    auto &alice = network.alice;
    QCOMPARE(call->pause(), 0);
    QVERIFY(alice.until([&] { return call->getState() == CallState::Paused; }));
    const auto sent = [&] {
        const auto stats = call->getStats(vorlane::StreamType::Audio);
        return stats ? stats->getSentPackets() : 0u;
    };
    // The stream lets go of the call's sound on its own thread: what it sends from a few frames on is the held
    // party's.
    const auto held = sent();
    QVERIFY(alice.until([&] { return sent() >= held + 5; }));
    relay.keepPackets();
    const auto before = sent();
    QVERIFY(alice.until([&] { return sent() >= before + 100; }));
    int packets = 0, loudest = 0;
    for (const auto &packet : relay.packets(UdpRelay::From::Near))
        if (const int peak = pcmuPeak(packet); peak >= 0) {
            ++packets;
            loudest = std::max(loudest, peak);
        }
    qInfo("held: %d packets to the peer, peak %d", packets, loudest);
    QVERIFY(packets >= 50);
    QVERIFY2(loudest <= 8, qPrintable(QString::number(loudest)));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
}

void TestVorlaneCallAudio::mandatoryEncryptionRefusesAPlainAnswer_data() {
    QTest::addColumn<QString>("scenario");
    QTest::newRow("plain answer") << QStringLiteral("answer");
    QTest::newRow("plain early media, then the answer") << QStringLiteral("early");
}

// A core that insists on SRTP offers it (RTP/SAVP with a key) and refuses a peer that answers plain RTP, early or
// final, without a packet of media going to the port that answer names.
void TestVorlaneCallAudio::mandatoryEncryptionRefusesAPlainAnswer() {
    QFETCH(QString, scenario);
    QUdpSocket media;
    QVERIFY(media.bind(QHostAddress::LocalHost, 0));
    SippPeer bob;
    bob.advertiseAudioPort(media.localPort());
    QVERIFY2(bob.startListening(scenario, QStringLiteral("bob")), qPrintable(bob.error()));
    Network network;
    QVERIFY(network.start({{QStringLiteral("bob"), bob.port()}}));
    auto &alice = network.alice;
    alice.core()->setMediaEncryption(vorlane::MediaEncryption::SRTP);
    alice.core()->setMediaEncryptionMandatory(true);
    // The core takes its turns as the application's does, every 20 ms while it has work: an answer waits that long
    // for the turn that refuses it, while the transport has read it already.
    QTimer turns;
    turns.setInterval(20);
    connect(&turns, &QTimer::timeout, [&] { alice.core()->iterate(); });
    turns.start();
    auto call = network.call("bob");
    QVERIFY(call);
    QVERIFY(TestWait::until([&] { return call->getState() == CallState::Released; }, 15000));
    turns.stop();
    QCOMPARE(call->getReason(), vorlane::Reason::NotAcceptable);
    const QString invite = bob.firstReceived(QStringLiteral("INVITE sip:"));
    QVERIFY2(invite.contains(QLatin1String("m=audio ")) && invite.contains(QLatin1String(" RTP/SAVP ")) &&
                 invite.contains(QLatin1String("a=crypto:")),
             qPrintable(invite));
    QVERIFY(alice.until([&] { return bob.hasFinished(); }));
    // The call's media is closed by now; on the loopback whatever it sent is already queued here.
    int packets = 0;
    while (media.hasPendingDatagrams()) {
        QByteArray packet(int(media.pendingDatagramSize()), '\0');
        media.readDatagram(packet.data(), packet.size());
        ++packets;
    }
    QCOMPARE(packets, 0);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneCallAudio)
#include "tst_VorlaneCallAudio.moc"
