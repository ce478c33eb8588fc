#include <QElapsedTimer>
#include <QTest>

#include "support/PulseAudioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/SoundProbe.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/UdpRelay.hpp"
#include "support/VorlaneRealNetwork.hpp"

#include "network/media/CallAudioPort.hpp"
#include "network/media/RtpChannel.hpp"

#include <vorlane/AudioDevice.hpp>

#include <vorlane/CallStats.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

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

struct DeviceNotices : vorlane::CallListener {
    QStringList devices;
    void onAudioDeviceChanged(const std::shared_ptr<vorlane::Call> &,
                              const std::shared_ptr<vorlane::AudioDevice> &device) override {
        devices << (device ? QString::fromStdString(device->getId()) : QString());
    }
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
    void speechStaysContinuousThroughLossAndJitter();
    void underrunsReachTheEchoReference();
    void capturedSamplesKeepTheirOrder();
    void channelReadsOnItsOwnTurns_data();
    void channelReadsOnItsOwnTurns();
    void floodAtTheMediaPortLeavesTheCallServed();

private:
    // A sink and the source that records it; the sink's module index, or -1.
    int addSink(const QString &sink, const QString &source);
    // Alice (capture kMic, playback kSpeaker) in a call to an echoing SIPp peer, streams running; with a relay,
    // the media passes it.
    bool callEchoingPeer(SippPeer &peer, Network &network, std::shared_ptr<vorlane::Call> &call,
                         UdpRelay *relay = nullptr);

    PulseAudioServer m_pulse;
};

int TestVorlaneCallAudio::addSink(const QString &sink, const QString &source) {
    const int index = m_pulse.loadModule(QStringLiteral("module-null-sink"),
                                         {QStringLiteral("sink_name=%1").arg(sink), QStringLiteral("rate=48000"),
                                          QStringLiteral("channels=1")});
    if (index < 0 || m_pulse.loadModule(QStringLiteral("module-remap-source"),
                                        {QStringLiteral("source_name=%1").arg(source),
                                         QStringLiteral("master=%1.monitor").arg(sink)}) < 0)
        return -1;
    return index;
}

void TestVorlaneCallAudio::initTestCase() {
    if (!PulseAudioServer::isInstalled())
        QSKIP("PulseAudio is not installed");
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    QVERIFY(addSink(QLatin1String(kMicFeed), QLatin1String(kMic)) >= 0);
    QVERIFY(addSink(QLatin1String(kSpeaker), QLatin1String(kSpeakerOut)) >= 0);
}

bool TestVorlaneCallAudio::callEchoingPeer(SippPeer &peer, Network &network, std::shared_ptr<vorlane::Call> &call,
                                           UdpRelay *relay) {
    if (relay)
        peer.advertiseAudioPort(relay->port());
    if (!peer.start(QStringLiteral("answer"), QString(), QStringLiteral("bob"))) {
        qWarning("%s", qPrintable(peer.error()));
        return false;
    }
    if (relay)
        relay->setFarPort(peer.mediaPort());
    if (!network.start({{QStringLiteral("bob"), peer.port()}}))
        return false;
    auto &alice = network.alice;
    const auto core = alice.core();
    core->enableEchoCancellation(false);
    if (!useSoundDevices(alice, kMic, kSpeaker))
        return false;
    call = network.call("bob");
    return call && alice.until([&] { return call->getState() == CallState::StreamsRunning; });
}

void TestVorlaneCallAudio::toneComesBackFromAnEchoingPeer() {
    SoundProbe probe;
    QVERIFY(probe.feed(kMicFeed));
    const int mic = probe.listen(kMic);
    const int speaker = probe.listen(kSpeakerOut);
    QVERIFY(mic >= 0 && speaker >= 0);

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
        QVERIFY2(alice.until([&] { return probe.heardOnset(mic) && probe.heardOnset(speaker); }, 5000),
                 qPrintable(QStringLiteral("mic %1 dB, speaker %2 dB").arg(probe.level(mic)).arg(probe.level(speaker))));
        QVERIFY(alice.until([&] { return probe.level(speaker) > -20.f; }));
        QVERIFY(call->getRecordVolume() > -20.f);
        delays << std::chrono::duration<double, std::milli>(probe.onset(speaker) - probe.onset(mic)).count();
        probe.play(SoundProbe::Signal::Silence, 0.f);
        QVERIFY(alice.until([&] { return probe.level(speaker) < -60.f; }));
    }
    std::sort(delays.begin(), delays.end());
    qInfo("capture to playback through the client and an echoing peer: %.0f ms (median of %.0f, %.0f, %.0f)",
          delays[1], delays[0], delays[1], delays[2]);
    // The figure itself is the call audio benchmark's; this bound catches a buffer gone wrong (the sound server's
    // default buffers alone add about 250 ms).
    QVERIFY2(delays[1] <= 200., qPrintable(QString::number(delays[1])));

    // Muted, the microphone sends silence and reads -120 dB.
    probe.play(SoundProbe::Signal::Tone, 0.5f);
    call->setMicrophoneMuted(true);
    QVERIFY(alice.until([&] { return probe.level(speaker) < -60.f && call->getRecordVolume() <= -120.f; }));
    call->setMicrophoneMuted(false);
    QVERIFY(alice.until([&] { return probe.level(speaker) > -20.f; }));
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
    QVERIFY(probe.feed(kFarFeed));

    const int sent = probe.listen(kFarSpeakerOut); // what Alice sends, as Bob plays it
    QVERIFY(sent >= 0);
    probe.play(SoundProbe::Signal::Speech, 0.3f);

    auto call = peers.callAnswered();
    QVERIFY(call);
    const auto received = [&] {
        const auto stats = bob.watch->incoming->getStats(vorlane::StreamType::Audio);
        return stats ? stats->getReceivedPackets() : 0u;
    };
    // The level of what Bob receives over the next `seconds` of the stream.
    const auto measure = [&](int seconds) {
        QVERIFY(peers.both([&] { return received() > 0; }));
        probe.startAverage();
        const auto until = received() + std::uint64_t(seconds) * 50;
        QVERIFY(peers.both([&] { return received() >= until; }, seconds * 2000 + 5000));
    };
    measure(2);
    measure(3);
    const float without = probe.averageLevel(sent);
    alice.core()->enableEchoCancellation(true);
    measure(8); // the canceller learns the room
    measure(3);
    const float with = probe.averageLevel(sent);
    qInfo("echo sent: %.1f dB without cancellation, %.1f dB with", double(without), double(with));
    QVERIFY2(without > -45.f, qPrintable(QString::number(without)));
    QVERIFY2(without - with >= 20.f, qPrintable(QStringLiteral("%1 dB, then %2 dB").arg(without).arg(with)));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(peers.both([&] { return bob.watch->incoming->getState() == CallState::Released; }));
}

void TestVorlaneCallAudio::speechStaysContinuousThroughLossAndJitter() {
    SoundProbe probe;
    QVERIFY(probe.waitForCards({kMicFeed, kSpeakerOut}));
    QVERIFY(probe.feed(kMicFeed));
    const int speaker = probe.listen(kSpeakerOut);
    const int mic = probe.listen(kMic);
    probe.play(SoundProbe::Signal::Speech, 0.3f);

    UdpRelay relay;
    QVERIFY(relay.start());
    SippPeer bob;
    Network network;
    std::shared_ptr<vorlane::Call> call;
    QVERIFY2(callEchoingPeer(bob, network, call, &relay), qPrintable(bob.output()));
    auto &alice = network.alice;
    const auto stats = [&] { return call->getStats(vorlane::StreamType::Audio); };
    QVERIFY(alice.until([&] { return stats() && stats()->getReceivedPackets() > 50; }));

    // The way back loses 10 % and delays each packet by 0 to 120 ms: an interarrival jitter of about 40 ms.
    relay.impair(10, 120);
    const auto before = stats();
    const auto packets = [&] { return stats()->getReceivedPackets() + stats()->getLostPackets(); };
    const auto settled = packets() + 150; // the jitter buffer grows to the new delays
    QVERIFY(alice.until([&] { return packets() >= settled; }, 10000));
    // A window counts only if what the microphone took was itself unbroken: a stall of this process on a busy
    // machine starves the probe's feed, and the sound server then plays silence into the microphone's sink.
    float gap = 0;
    for (int window = 1;; ++window) {
        probe.startAverage();
        const auto measured = packets() + 500;
        QVERIFY(alice.until([&] { return packets() >= measured; }, 20000));
        gap = probe.longestGapMs(speaker);
        const float fedGap = probe.longestGapMs(mic);
        if (fedGap < 1.f)
            break;
        qInfo("the probe's feed ran dry for %.0f ms (longest gap at the speaker %.0f ms): measuring again",
              double(fedGap), double(gap));
        QVERIFY2(window < 3, "the probe's feed ran dry in each of three windows");
    }
    const auto after = stats();
    const auto made = relay.figures();
    const double lost = double(after->getLostPackets() - before->getLostPackets()) /
                        double(after->getLostPackets() - before->getLostPackets() + after->getReceivedPackets() -
                               before->getReceivedPackets());
    const double relayLost = double(made.dropped) / double(made.dropped + made.forwarded);
    qInfo("longest gap %.0f ms; loss %.1f %% (relay %.1f %%); jitter %.1f ms (relay %.1f ms); buffer %.0f ms",
          double(gap), 100 * lost, 100 * relayLost, double(after->getInterarrivalJitterMs()), made.jitterMs,
          double(after->getJitterBufferSizeMs()));
    QVERIFY2(gap <= 60.f, qPrintable(QString::number(gap)));
    QVERIFY2(probe.averageLevel(speaker) > -30.f, qPrintable(QString::number(probe.averageLevel(speaker))));
    QVERIFY2(std::abs(lost - relayLost) <= 0.2 * relayLost, qPrintable(QString::number(lost)));
    QVERIFY2(std::abs(after->getInterarrivalJitterMs() - made.jitterMs) <= 0.2 * made.jitterMs,
             qPrintable(QString::number(after->getInterarrivalJitterMs())));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
}

// The silence a device plays when the stream runs dry (and the lead after it) is counted for the echo's reference;
// the silence before the first frame is not.
void TestVorlaneCallAudio::underrunsReachTheEchoReference() {
    vorlane::CallAudioPort port;
    constexpr std::size_t kTick = vorlane::CallAudioPort::kRate / 100;
    std::vector<float> out(kTick);
    const std::vector<float> frame(2 * kTick, 0.5f);
    port.pullPlayback(out.data(), kTick);
    QCOMPARE(port.takeInsertedSilence(), std::size_t(0));
    port.pushPlayback(frame.data(), frame.size());
    QCOMPARE(port.takeInsertedSilence(), kTick); // the lead before the first frame
    for (int tick = 0; tick < 3; ++tick)
        port.pullPlayback(out.data(), kTick); // the lead, then the frame
    QCOMPARE(out.back(), 0.5f);
    QCOMPARE(port.takeInsertedSilence(), std::size_t(0));
    port.pullPlayback(out.data(), kTick / 2);
    port.pullPlayback(out.data(), kTick); // dry for a tick and a half
    port.pushPlayback(frame.data(), frame.size());
    QCOMPARE(port.takeInsertedSilence(), kTick / 2 + kTick + kTick);
    QCOMPARE(port.takeInsertedSilence(), std::size_t(0));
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

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneCallAudio)
#include "tst_VorlaneCallAudio.moc"
