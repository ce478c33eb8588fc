#include "support/SymbolTrack.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kSymbolSamples = SymbolTrack::kRate * SymbolTrack::kSymbolMs / 1000;
constexpr int kStepSamples = SymbolTrack::kRate * SymbolTrack::kStepMs / 1000;
constexpr int kStepsPerSymbol = SymbolTrack::kSymbolMs / SymbolTrack::kStepMs;
// Below this RMS a window is silence.
constexpr double kSilence = 0.003;
// The share of a window's energy its strongest tone must hold; a window across two tones holds a quarter of each.
constexpr double kTonal = 0.15;
// Steps a tone may last beyond a symbol and still be in place: the windows across its edges go either way.
constexpr int kSlackSteps = SymbolTrack::kWindowMs / SymbolTrack::kStepMs / 2;
// The most tones a stretch may skip and still be read as the signal going on.
constexpr int kMaxSkip = 12;

double frequency(int symbol) {
    return 500.0 + 200.0 * symbol;
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

} // namespace

float SymbolTrack::sample(long long n, float amplitude, bool pauses) {
    if (pauses && n % (static_cast<long long>(kRate) * (kTalkMs + kPauseMs) / 1000) >= kRate * kTalkMs / 1000)
        return 0.f;
    const int symbol = int((n / kSymbolSamples) % kSymbols);
    return amplitude * float(std::sin(2.0 * std::numbers::pi * frequency(symbol) * double(n) / kRate));
}

void SymbolTrack::restart() {
    m_window.fill(0.f);
    m_at = 0;
    m_read = 0;
    m_steps.clear();
    m_steps.reserve(std::size_t(120000 / kStepMs)); // two minutes without allocating on the device's thread
}

void SymbolTrack::read(float value) {
    m_window[m_at] = value;
    m_at = (m_at + 1) % m_window.size();
    if (++m_read % kStepSamples != 0 || m_read < static_cast<long long>(m_window.size()))
        return;
    const auto n = double(m_window.size());
    double energy = 0;
    for (const float v : m_window)
        energy += double(v) * v;
    int best = -1;
    double bestPower = 0;
    if (std::sqrt(energy / n) >= kSilence) {
        for (int symbol = 0; symbol < kSymbols; ++symbol) {
            // Goertzel over the window, oldest sample first.
            const double w = 2.0 * std::numbers::pi * frequency(symbol) / kRate;
            const double c = 2.0 * std::cos(w);
            double s1 = 0, s2 = 0;
            for (std::size_t i = 0; i < m_window.size(); ++i) {
                const double s0 = m_window[(m_at + i) % m_window.size()] + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
            if (power > bestPower) {
                bestPower = power;
                best = symbol;
            }
        }
        // A whole window of one tone: power (A n / 2)^2 against energy A^2 n / 2.
        if (bestPower / (energy * n / 2) < kTonal)
            best = -1;
    }
    if (m_steps.size() < m_steps.capacity())
        m_steps.push_back(best);
}

SymbolTrack::Figures SymbolTrack::figures(const std::vector<int> &steps, int jumpMs, bool pauses, int fromMs) {
    struct Run {
        int symbol;
        int start, length; // in steps
    };
    std::vector<Run> runs;
    for (std::size_t i = std::size_t(std::max(0, fromMs / kStepMs)); i < steps.size(); ++i) {
        if (runs.empty() || runs.back().symbol != steps[i])
            runs.push_back({steps[i], int(i), 0});
        ++runs.back().length;
    }
    // The first and the last run are cut by the window: they tell nothing.
    if (runs.size() >= 2) {
        runs.erase(runs.begin());
        runs.pop_back();
    }
    Figures out;
    int previous = -1;   // the last tone in its place
    long long count = 0; // tones of the signal since the first one read
    int dropout = 0;     // ms of the stretch open now
    double dropoutAt = 0;
    struct Placed {
        double atMs, offsetMs;
    };
    std::vector<Placed> placed;
    const auto closeDropout = [&] {
        if (dropout > 0) {
            out.stretches.emplace_back(dropoutAt, dropout);
            ++out.dropouts;
            out.longestDropoutMs = std::max(out.longestDropoutMs, dropout);
        }
        dropout = 0;
    };
    for (const Run &run : runs) {
        const int skip = previous < 0 || run.symbol < 0 ? 0 : (run.symbol - previous + kSymbols) % kSymbols;
        const bool follows = run.symbol >= 0 && (previous < 0 || (skip >= 1 && skip <= kMaxSkip));
        if (!follows && run.length * kStepMs < kSymbolMs / 2)
            continue; // an edge read neither way: a window across two tones, a tone's onset after a pause
        if (pauses && run.symbol < 0 && run.length * kStepMs >= kPauseMs / 2)
            continue; // a pause of the signal's, shortened by a concealment that carried a tone into it
        if (!follows) {
            if (dropout == 0)
                dropoutAt = double(run.start) * kStepMs;
            dropout += run.length * kStepMs;
            continue;
        }
        count += previous < 0 ? 0 : skip;
        previous = run.symbol;
        // Where a tone begins is where it was played from, however long it is then held. A tone cut short lost its
        // head or its tail to a seam (a frame cut in after a concealment starts mid-tone): where it begins tells
        // nothing of the timeline.
        const double at = double(run.start) * kStepMs;
        if (run.length >= kStepsPerSymbol - kSlackSteps)
            placed.push_back({at, at - double(count) * kSymbolMs});
        if (run.length <= kStepsPerSymbol + kSlackSteps) {
            closeDropout();
            ++out.tones;
        } else {
            if (dropout == 0)
                dropoutAt = double(run.start + kStepsPerSymbol) * kStepMs;
            dropout += (run.length - kStepsPerSymbol) * kStepMs; // carried on by a concealment
            closeDropout();
        }
    }
    closeDropout();
    // Jumps: the timeline of the tones after a place against that of the tones before it.
    constexpr std::size_t kBefore = 8, kAfter = 4;
    std::size_t i = kBefore;
    while (i + kAfter <= placed.size()) {
        std::vector<double> before, after;
        for (std::size_t k = i - kBefore; k < i; ++k)
            before.push_back(placed[k].offsetMs);
        for (std::size_t k = i; k < i + kAfter; ++k)
            after.push_back(placed[k].offsetMs);
        const double moved = median(after) - median(before);
        if (std::abs(moved) > jumpMs) {
            ++out.jumps;
            out.furthestBackMs = std::min(out.furthestBackMs, int(std::lround(moved)));
            if (std::abs(moved) > std::abs(out.largestJumpMs)) {
                out.largestJumpMs = int(std::lround(moved));
                out.largestJumpAtMs = placed[i].atMs;
            }
            i += kBefore; // the new timeline is the one compared next
            continue;
        }
        ++i;
    }
    return out;
}
