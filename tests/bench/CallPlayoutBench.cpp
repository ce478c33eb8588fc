// The steadiness and delay of a call's sound on a clean network: calls through kamailio to an independent peer that
// sends back what it hears (SIPp's RTP echo), the client's sound on a private PulseAudio server's devices. Ticks
// every 100 ms go into the client's microphone; where they start in the sound its speaker played tells every slip
// of the path from the microphone through the peer to the speaker (a tick interval that differs from 100 ms), after
// the first 2 s of each call; the same ticks where the microphone took them tell a slip of the feed itself apart.
// Then, with echo cancellation on, single bursts after silence give the round trip from the microphone to the speaker
// (the median of three a call).
// Run: build/tests/bench_call_playout [calls] [seconds measured per call]; not part of ctest.
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchReport.hpp"
#include "BenchSinks.hpp"
#include "support/PulseAudioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/SoundProbe.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneRealNetwork.hpp"

using namespace real_sip;

namespace {

// Largest slip that is no slip: the probe's own pieces and a sample's rounding stay far below it.
constexpr double kSlipMs = 10;

double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The tick intervals of one card that differ from kTickMs by more than kSlipMs, and where they ended.
struct Slips {
    int count = 0;
    double worst = 0;
    QString seen;
};

Slips slipsOf(const std::vector<double> &starts) {
    Slips slips;
    for (size_t t = 1; t < starts.size(); ++t) {
        const double interval = starts[t] - starts[t - 1];
        const double off = std::abs(interval - SoundProbe::kTickMs);
        slips.worst = std::max(slips.worst, off);
        if (off > kSlipMs) {
            ++slips.count;
            slips.seen += QStringLiteral(" %1 ms at %2 s").arg(interval, 0, 'f', 1).arg(starts[t] / 1000, 0, 'f', 1);
        }
    }
    return slips;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int seconds = argc > 2 ? std::max(2, atoi(argv[2])) : 8;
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
    if (!probe.waitForCards({"mic_feed", "speaker_out"}) || !probe.feed("mic_feed"))
        return 1;
    const int mic = probe.listen("mic");
    const int speaker = probe.listen("speaker_out");
    if (mic < 0 || speaker < 0)
        return 1;

    int slips = 0, callsWithSlips = 0;
    double worst = 0;
    std::vector<double> roundTrips;
    for (int i = 0; i < calls; ++i) {
        SippPeer bob;
        Network network;
        if (!bob.start(QStringLiteral("answer"), QString(), QStringLiteral("bob")) ||
            !network.start({{QStringLiteral("bob"), bob.port()}})) {
            std::fprintf(stderr, "the peer or the proxy did not start: %s\n", qPrintable(bob.output()));
            return 1;
        }
        auto &alice = network.alice;
        alice.core()->enableEchoCancellation(false);
        if (!useSoundDevices(alice, "mic", "speaker"))
            return 1;
        probe.play(SoundProbe::Signal::Ticks, 0.3f);
        const auto call = network.call("bob");
        if (!call || !alice.until([&] { return call->getState() == CallState::StreamsRunning; })) {
            std::fprintf(stderr, "the call did not start\n");
            return 1;
        }
        // The first 2 s of the call are left out, then its ticks are measured.
        alice.until([] { return false; }, 2000);
        probe.startTicks(0.05f);
        alice.until([] { return false; }, seconds * 1000);
        const auto starts = probe.tickStartsMs(speaker);
        const auto heard = slipsOf(starts);
        worst = std::max(worst, heard.worst);
        if (!heard.seen.isEmpty())
            std::printf("call %d: intervals%s\n", i + 1, qPrintable(heard.seen));
        // The same ticks where the client's microphone took them: a slip there is the feed's, before the call.
        const auto fed = slipsOf(probe.tickStartsMs(mic));
        if (!fed.seen.isEmpty())
            std::printf("call %d: microphone intervals%s\n", i + 1, qPrintable(fed.seen));
        const bool whole = starts.size() + 1 >= size_t(seconds * 1000 / SoundProbe::kTickMs);
        std::printf("call %d: %zu ticks heard, %d slips over %.0f ms%s\n", i + 1, starts.size(), heard.count, kSlipMs,
                    whole ? "" : " (ticks missing)");
        slips += heard.count + (whole ? 0 : 1);
        callsWithSlips += heard.count > 0 || !whole ? 1 : 0;

        // The round trip with the canceller on: bursts after a second of silence.
        alice.core()->enableEchoCancellation(true);
        std::vector<double> delays;
        for (int burst = 0; burst < 3; ++burst) {
            probe.play(SoundProbe::Signal::Silence, 0.f);
            alice.until([] { return false; }, 1000);
            probe.armOnset(0.05f);
            probe.play(SoundProbe::Signal::Tone, 0.3f);
            if (alice.until([&] { return probe.heardOnset(mic) && probe.heardOnset(speaker); }, 5000))
                delays.push_back(
                    std::chrono::duration<double, std::milli>(probe.onset(speaker) - probe.onset(mic)).count());
        }
        probe.play(SoundProbe::Signal::Silence, 0.f);
        const double roundTrip = median(delays);
        std::printf("call %d: round trip with echo cancellation %.0f ms\n", i + 1, roundTrip);
        if (roundTrip >= 0)
            roundTrips.push_back(roundTrip);
        call->terminate();
        alice.until([&] { return call->getState() == CallState::Released; }, 5000);
        bob.hasFinished();
    }
    std::printf("largest tick interval error %.1f ms; calls with a slip: %d of %d\n", worst, callsWithSlips, calls);
    benchFigure("call_playout", "slips over 10 ms after the first 2 s, all calls", slips, "slips", "<=", 0);
    benchFigure("call_playout", "round trip with echo cancellation, median of calls", median(roundTrips), "ms",
                "<=", 120);
    return 0;
}
