// Processor time of call audio: two cores in one process call each other through kamailio with Opus, echo
// cancellation on at both ends, their sound on a private PulseAudio server's devices (Bob hears speech, Alice's
// microphone hears her speaker at -6 dB). The time measured over a window of the call, less the same window with
// the cores and devices idle, is split between the two ends.
// Run: build/tests/bench_call_audio [seconds]; not part of ctest.
//
// Measured on the 8-core development machine (otherwise idle), 20 s windows:
// - RelWithDebInfo: one call end with echo cancellation 4.2 to 4.7 % of one core (target 3 %, not met);
// - Debug (the run command's build): 6.1 to 6.4 %.
// On a later 8-core machine (AMD EPYC, virtual), RelWithDebInfo: 7.4 % before the network session woke on captured
// frames instead of every 10 ms, 6.7 to 7.0 % after. Per end there: the network thread 3.7 %, of which the signal
// processing (echo canceller and preprocessor, Opus encoding at complexity 5 and decoding, resamplers) is about 3 %
// (the libraries alone, on a stored signal: canceller 0.65 %, preprocessor 0.27 %, Opus 0.97 %); the media ticker
// 2 % and half of the sound server's client thread 1.8 %, both mostly waking up (the ticker every 10 ms, the
// client thread for each 10 ms fragment of each stream).
// A third 8-core virtual machine, RelWithDebInfo, figures wandering by a core's percent between runs: 4.5 to 6.8 %
// with Qt Multimedia's sound streams (with and without shared memory between the private sound server and its
// clients), 3.6 to 6.4 % (median about 5 %) with the sound server's own library, shared memory (the fixture
// itself copies through its socket) and RTP read with two system calls a packet instead of four: no change beyond
// the spread. Per end there: the network thread about
// 2.5 % (a third of it in the kernel, sending and receiving on loopback; Opus and the Speex filters under 1 %), the
// media ticker 0.7 %, the sound server's client thread 0.9 %.
// Same machine, the call's devices then streamed on the sound server's thread as their pieces come (no media ticker
// for them, no cross-thread wake for each write), 20 s windows, medians of interleaved runs: 3.8 % (3.4 to 4.7) with
// the server copying through its socket, against 5.2 % (4.1 to 6.1) before; 3.6 % (3.2 to 4.5) with the server
// sharing memory with its clients, as a desktop's does and as this benchmark's now does. Pieces of 20 ms instead of
// 10 cost more: 4.2 % with captured pieces of 20 ms, 7 % with both. Per end there: the network thread about 2.8 %
// (Opus 0.56 % and the Speex canceller and preprocessor 0.41 % of it on a stored signal, the resamplers 0.07 %; on
// loopback each send also delivers to the other end inside the sending thread), the sound server's client thread
// about 0.9 %.
#include <QCoreApplication>

#include <chrono>
#include <cstdio>

#include "BenchClock.hpp"
#include "support/KamailioServer.hpp"
#include "support/PulseAudioServer.hpp"
#include "support/SoundProbe.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneRealNetwork.hpp"


using namespace real_sip;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    PulseAudioServer pulse;
    if (!pulse.start(true)) {
        std::fprintf(stderr, "%s\n", qPrintable(pulse.error()));
        return 1;
    }
    const auto sink = [&](const QString &name, const QString &source) {
        return pulse.loadModule(QStringLiteral("module-null-sink"),
                                {QStringLiteral("sink_name=") + name, QStringLiteral("rate=48000"),
                                 QStringLiteral("channels=1")}) >= 0 &&
               pulse.loadModule(QStringLiteral("module-remap-source"),
                                {QStringLiteral("source_name=") + source, QStringLiteral("master=%1.monitor").arg(name)}) >= 0;
    };
    if (!sink(QStringLiteral("speaker"), QStringLiteral("echo_in")) || !sink(QStringLiteral("far_feed"), QStringLiteral("far_in")) ||
        !sink(QStringLiteral("far_speaker"), QStringLiteral("far_speaker_out")) ||
        !pulse.pactl({QStringLiteral("set-source-volume"), QStringLiteral("echo_in"), QStringLiteral("-6dB")})) {
        std::fprintf(stderr, "the sound server refused the devices\n");
        return 1;
    }
    TwoPeers peers;
    auto &alice = peers.alice;
    auto &bob = peers.bob;
    if (!peers.start() || !useSoundDevices(alice, "echo_in", "speaker") || !useSoundDevices(bob, "far_in", "far_speaker")) {
        std::fprintf(stderr, "the cores did not get ready\n");
        return 1;
    }
    alice.core()->enableEchoCancellation(true);
    bob.core()->enableEchoCancellation(true);
    SoundProbe probe;
    if (!probe.waitForCards({"far_feed"}) || !probe.feed("far_feed"))
        return 1;
    probe.play(SoundProbe::Signal::Speech, 0.3f);

    const auto iterateFor = [&](int ms, const std::function<bool()> &done = {}) {
        return peers.both([&] { return done && done(); }, ms);
    };
    const auto window = [&] {
        const double before = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        iterateFor(seconds * 1000);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return (processSeconds() - before) / wall;
    };
    const double idle = window();

    auto call = peers.callAnswered();
    if (!call) {
        std::fprintf(stderr, "the call did not start\n");
        return 1;
    }
    iterateFor(3000); // the cancellers settle
    const double inCall = window();
    std::printf("process: %.2f %% of one core idle, %.2f %% in the call; one call end: %.2f %%\n", 100 * idle,
                100 * inCall, 100 * (inCall - idle) / 2);
    call->terminate();
    iterateFor(3000, [&] { return call->getState() == CallState::Released; });
    return 0;
}
