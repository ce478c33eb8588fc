// Dropouts and moves of the playout's timeline through a poor network: calls through kamailio to an independent peer
// that sends back what it hears (SIPp's RTP echo), the way back through a relay that loses 5 % of the packets and
// delays each by 0 to 120 ms (out of order), the client's sound on a private PulseAudio server's devices. Into the
// microphone go talk spurts of tones that tell where each moment of them came from (SymbolTrack); what the speaker
// plays shows every frame concealed (a dropout, as long as it lasted) and every move of the timeline (a jump), after
// the first 2 s of the impaired network. PCMA and Opus, each for [calls] calls of [seconds] measured; with
// --under-load, while stress-ng keeps every processor busy. Run: build/tests/bench_call_lossy_playout [calls] [seconds]
// [--under-load]; not part of ctest.
#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchReport.hpp"
#include "BenchSinks.hpp"
#include "support/PulseAudioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/SoundProbe.hpp"
#include "support/SymbolTrack.hpp"
#include "support/TestWait.hpp"
#include "support/UdpRelay.hpp"
#include "support/VorlaneRealNetwork.hpp"

using namespace real_sip;

namespace {

constexpr int kLongestDropoutMs = 60;
constexpr int kJumpMs = 10;

struct Codec {
    const char *name;
    const char *scenario;
    int clockRate;
};

struct Tally {
    int calls = 0, withoutLongDropout = 0, withoutJump = 0;
    int longestDropoutMs = 0, largestJumpMs = 0;
};

// One call through the relay; false when it could not be made.
bool measureCall(const Codec &codec, int seconds, SoundProbe &probe, int speaker, int mic, Tally &tally, int number) {
    UdpRelay relay;
    relay.runAtRealTime();
    if (!relay.start())
        return false;
    relay.setClockRate(codec.clockRate);
    SippPeer bob;
    bob.advertiseAudioPort(relay.port());
    bob.runAtRealTime();
    Network network;
    if (!bob.start(QString::fromLatin1(codec.scenario), QString(), QStringLiteral("bob"))) {
        std::fprintf(stderr, "the peer did not start: %s\n", qPrintable(bob.error()));
        return false;
    }
    relay.setFarPort(bob.mediaPort());
    if (!network.start({{QStringLiteral("bob"), bob.port()}}))
        return false;
    auto &alice = network.alice;
    alice.core()->enableEchoCancellation(false);
    if (!useSoundDevices(alice, "mic", "speaker"))
        return false;
    probe.play(SoundProbe::Signal::SymbolsWithPauses, 0.3f);
    const auto call = network.call("bob");
    if (!call || !alice.until([&] { return call->getState() == CallState::StreamsRunning; })) {
        std::fprintf(stderr, "the call did not start\n");
        return false;
    }
    relay.impair(5, 120);
    // The first 2 s on the poor network are left out.
    alice.until([] { return false; }, 2000);
    probe.startSymbols();
    (void)relay.takeFarPauseMs();
    alice.until([] { return false; }, seconds * 1000);
    // The echoing peer's own longest pause and the relay's latest datagram: stalls of those processes, not the
    // client's, which the speaker's dropouts then include.
    const double peerPauseMs = relay.takeFarPauseMs();
    const double relayLateMs = relay.figures().lateMs;
    const auto heard = SymbolTrack::figures(probe.symbolSteps(speaker), kJumpMs, true);
    const auto fed = SymbolTrack::figures(probe.symbolSteps(mic), kJumpMs, true);
    std::printf("%s call %d: %d tones in place, %d dropouts (longest %d ms), %d jumps (largest %d ms at %.1f s); "
                "the peer's longest pause %.0f ms, the relay's latest datagram %.0f ms%s\n",
                codec.name, number, heard.tones, heard.dropouts, heard.longestDropoutMs, heard.jumps,
                heard.largestJumpMs, heard.largestJumpAtMs / 1000, peerPauseMs, relayLateMs,
                fed.dropouts || fed.jumps ? " (the microphone's feed itself broke)" : "");
    ++tally.calls;
    tally.withoutLongDropout += heard.longestDropoutMs <= kLongestDropoutMs ? 1 : 0;
    tally.withoutJump += heard.jumps == 0 ? 1 : 0;
    tally.longestDropoutMs = std::max(tally.longestDropoutMs, heard.longestDropoutMs);
    if (std::abs(heard.largestJumpMs) > std::abs(tally.largestJumpMs))
        tally.largestJumpMs = heard.largestJumpMs;
    probe.play(SoundProbe::Signal::Silence, 0.f);
    call->terminate();
    alice.until([&] { return call->getState() == CallState::Released; }, 5000);
    bob.hasFinished();
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int seconds = argc > 2 ? std::max(2, atoi(argv[2])) : 8;
    const bool underLoad = argc > 3 && std::strcmp(argv[3], "--under-load") == 0;
    PulseAudioServer pulse;
    if (!pulse.start(true)) {
        std::fprintf(stderr, "%s\n", qPrintable(pulse.error()));
        return 1;
    }
    const auto sink = [&](const QString &name, const QString &source) { return addBenchSink(pulse, name, source); };
    if (!sink(QStringLiteral("mic_feed"), QStringLiteral("mic")) ||
        !sink(QStringLiteral("speaker"), QStringLiteral("speaker_out"))) {
        std::fprintf(stderr, "the sound server refused the devices\n");
        return 1;
    }
    SoundProbe probe;
    // Pieces of 100 ms: a stall of this process shorter than that leaves the microphone fed.
    if (!probe.waitForCards({"mic_feed", "speaker_out"}) || !probe.feed("mic_feed", 100))
        return 1;
    const int mic = probe.listen("mic");
    const int speaker = probe.listen("speaker_out");
    if (mic < 0 || speaker < 0)
        return 1;
    QProcess load;
    if (underLoad) {
        // A worker on every processor, as long as the bench runs.
        load.start(QStringLiteral("stress-ng"),
                   {QStringLiteral("--cpu"), QStringLiteral("0"), QStringLiteral("--quiet")});
        if (!load.waitForStarted(5000)) {
            std::fprintf(stderr, "stress-ng did not start\n");
            return 1;
        }
    }
    // The machine's own load, for the figures' conditions (other work on a shared machine counts too).
    double loads[1] = {0};
    if (getloadavg(loads, 1) == 1)
        benchNote("call_lossy_playout", "load average at the start", loads[0], "");
    const char *condition = underLoad ? "under load" : "quiet";
    const int wanted = underLoad ? calls - calls / 10 : calls; // 9 of 10 under load
    for (const Codec &codec : {Codec{"PCMA", "answerpcma", 8000}, Codec{"Opus", "answeropus", 48000}}) {
        Tally tally;
        for (int i = 0; i < calls; ++i)
            if (!measureCall(codec, seconds, probe, speaker, mic, tally, i + 1))
                return 1;
        std::printf("%s %s: longest dropout %d ms, largest jump %d ms\n", codec.name, condition, tally.longestDropoutMs,
                    tally.largestJumpMs);
        const QByteArray dropouts =
            QStringLiteral("%1 calls with no dropout over 60 ms, %2").arg(codec.name, condition).toUtf8();
        const QByteArray jumps =
            QStringLiteral("%1 calls with no jump over 10 ms, %2").arg(codec.name, condition).toUtf8();
        benchFigure("call_lossy_playout", dropouts.constData(), tally.withoutLongDropout, "calls", ">=", wanted);
        benchFigure("call_lossy_playout", jumps.constData(), tally.withoutJump, "calls", ">=", wanted);
        const QByteArray longest = QStringLiteral("%1 longest dropout, %2").arg(codec.name, condition).toUtf8();
        const QByteArray largest = QStringLiteral("%1 largest jump, %2").arg(codec.name, condition).toUtf8();
        benchNote("call_lossy_playout", longest.constData(), tally.longestDropoutMs, "ms");
        benchNote("call_lossy_playout", largest.constData(), tally.largestJumpMs, "ms");
    }
    if (underLoad) {
        load.terminate();
        load.waitForFinished(5000);
    }
    return 0;
}
