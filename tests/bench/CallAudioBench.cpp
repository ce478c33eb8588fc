// Processor time of call audio: two cores in one process call each other through kamailio with Opus, echo
// cancellation on at both ends, their sound on a private PulseAudio server's devices (Bob hears speech, Alice's
// microphone hears her speaker at -6 dB). The time measured over a window of the call, less the same window with
// the cores and devices idle, is split between the two ends.
// Run: build/tests/bench_call_audio [seconds per window] [calls]; not part of ctest.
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
// Same machine later, with the encoder's complexity as the only change, medians of interleaved 15 s windows: 3.5 %
// (2.8 to 4.0) at 5, 3.2 % (2.7 to 4.0) at 3, 2.8 % (2.7 to 3.3) at 1, which the stream now uses; on a stored
// signal the wideband encoder takes 0.28 % of a core at 1, 0.61 % at 5 and 1.2 % at 10. With calls alternating
// with idle windows (10 s, three calls a run), medians of four runs at 1: 3.06, 3.12, 2.51 and 3.22 %.
// Then RTP read on the session's own turns, at each captured frame, instead of a wake for each packet (the network
// thread wakes 64 times a second instead of 116), interleaved runs of three 10 s calls, before and after: 2.75 and
// 2.30 %, 2.52 and 2.33 %, 3.18 and 3.15 %.
// With the call's timer also quiet while the frames come (the network thread wakes 54 times a second), interleaved
// with the build before both: 3.19 and 2.34 %, 3.46 and 2.73 %, 3.06 and 2.74 %, 3.03 and 2.77 %; four more runs of
// it alone: 2.73, 3.01, 2.58 and 2.98 %. Median of its eight runs: 2.74 %.
// A 15-core virtual machine, three 10 s calls: 2.40, 2.87 and 2.40 % (median 2.40 %).
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "BenchSinks.hpp"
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
    const auto sink = [&](const QString &name, const QString &source) { return addBenchSink(pulse, name, source); };
    if (!sink(QStringLiteral("speaker"), QStringLiteral("echo_in")) ||
        !sink(QStringLiteral("far_feed"), QStringLiteral("far_in")) ||
        !sink(QStringLiteral("far_speaker"), QStringLiteral("far_speaker_out")) ||
        !pulse.pactl({QStringLiteral("set-source-volume"), QStringLiteral("echo_in"), QStringLiteral("-6dB")})) {
        std::fprintf(stderr, "the sound server refused the devices\n");
        return 1;
    }
    TwoPeers peers;
    auto &alice = peers.alice;
    auto &bob = peers.bob;
    if (!peers.start() || !useSoundDevices(alice, "echo_in", "speaker") ||
        !useSoundDevices(bob, "far_in", "far_speaker")) {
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
    // The figures wander with the machine: calls alternate with idle windows, each call is set against the idle
    // windows on both sides of it, and the median of the calls is given.
    const int calls = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    std::vector<double> perEnd;
    double idle = window();
    for (int i = 0; i < calls; ++i) {
        bob.watch->incoming = nullptr;
        auto call = peers.callAnswered();
        if (!call) {
            std::fprintf(stderr, "the call did not start\n");
            return 1;
        }
        iterateFor(3000); // the cancellers settle
        const double inCall = window();
        call->terminate();
        iterateFor(3000, [&] { return call->getState() == CallState::Released; });
        const double idleAfter = window();
        const double end = (inCall - (idle + idleAfter) / 2) / 2;
        std::printf("call %d: process %.2f %% of one core in the call, %.2f %% idle; one call end: %.2f %%\n", i + 1,
                    100 * inCall, 100 * (idle + idleAfter) / 2, 100 * end);
        perEnd.push_back(end);
        idle = idleAfter;
    }
    std::sort(perEnd.begin(), perEnd.end());
    std::printf("one call end, median of %d calls: %.2f %%\n", calls, 100 * perEnd[perEnd.size() / 2]);
    benchFigure("call_audio", "one Opus call end beyond idle, median", 100 * perEnd[perEnd.size() / 2], "% of a core",
                "<=", 3);
    return 0;
}
