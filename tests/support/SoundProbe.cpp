/*
 * Plays generated signals into playback cards and measures what capture cards deliver. feed()
 * opens streams that fill() supplies with the signal chosen by play(); listen() builds a filter
 * chain that ends in heard(), which updates that card's Listener sample by sample. The index
 * listen() returns selects the listener in the reading methods, while the arm and start methods
 * reset a measurement for all listeners at once. Both sides of a Listener take its mutex, as the
 * sound arrives while the test reads.
 */
#include "support/SoundProbe.hpp"

#include "support/SymbolTrack.hpp"
#include "support/TestWait.hpp"

#include <vesmira/vsm.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int kRate = 48000;
// A fifth of a second: 9600 samples.
constexpr int kLevelWindow = kRate / 5;

// The mean energy in dB, with a full-scale square wave at 0. A sine of amplitude 0.1 has a mean
// energy of 0.005 and gives about -23 dB. No samples or pure silence give the floor of -120
// instead of a logarithm of zero.
float toDb(double energy, double count) {
    return count <= 0 || energy <= 0 ? -120.f : std::max(-120.f, float(10.0 * std::log10(energy / count)));
}
} // namespace

struct SoundProbe::Listener {
    mutable std::mutex mutex;
    // Above the full scale of 1, so no onset is noted until armOnset() sets a real threshold;
    // tickThreshold starts the same way.
    float threshold = 2.f;
    bool heard = false;
    std::chrono::steady_clock::time_point onset;
    std::vector<float> window = std::vector<float>(kLevelWindow, 0.f);
    std::size_t windowAt = 0;
    double sum = 0, count = 0;
    double gapSamples = 0, longestGap = 0;
    float tickThreshold = 2.f;
    // `samples` is the position since listening began and is not reset by any start method.
    // lastLoud starts far in the past, so that the first loud sample counts as a tick.
    double samples = 0, lastLoud = -1e9;
    std::vector<double> tickStarts; // in samples
    int rate = 48000;
    // The energy of each block of kBlockMs, the newest kRecentMs of them, since the last startAverage().
    std::vector<double> blocks = std::vector<double>(kRecentMs / kBlockMs, 0.0);
    // blockAt is the ring's next slot to write; blocksDone tells how many blocks were filled since
    // the last startAverage(), so older ones are not read.
    std::size_t blockAt = 0, blocksDone = 0;
    std::vector<float> blockLevels; // every block's level since the last startAverage()
    double blockEnergy = 0;
    int blockSamples = 0;
    bool readingSymbols = false;
    SymbolTrack symbols;
};

SoundProbe::SoundProbe()
    : m_factory(vsm_factory_new()) {}

// Streams go first, since fill() works on this object. A chain is detached from the ticker before
// it is unlinked and destroyed, and the factory goes last. The listeners, which the sinks point
// to, are members and outlive this body.
SoundProbe::~SoundProbe() {
    for (auto *stream : m_feeds)
        vsm_sound_stream_close(stream);
    for (auto &chain : m_chains) {
        vsm_ticker_detach(m_ticker, chain.front());
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            vsm_filter_unlink(chain[i], 0, chain[i + 1], 0);
        for (auto *filter : chain)
            vsm_filter_destroy(filter);
    }
    if (m_ticker)
        vsm_ticker_destroy(m_ticker);
    vsm_factory_destroy(m_factory);
}

// Takes over the filters, in the order the sound runs through them; there must be at least one.
// They are linked before the ticker gets the first, and the kept order lets the destructor undo
// the same links.
void SoundProbe::chain(std::vector<VsmFilter *> filters) {
    for (std::size_t i = 0; i + 1 < filters.size(); ++i)
        vsm_filter_link(filters[i], 0, filters[i + 1], 0);
    // Made with the first chain: a probe that only feeds never wakes for one.
    if (!m_ticker)
        m_ticker = vsm_ticker_new();
    vsm_ticker_attach(m_ticker, filters.front());
    m_chains.push_back(std::move(filters));
}

void SoundProbe::reloadCards() {
    vsm_snd_card_manager_reload(vsm_factory_get_snd_card_manager(m_factory));
}

bool SoundProbe::waitForCards(const std::vector<std::string> &cardIds) {
    auto *cards = vsm_factory_get_snd_card_manager(m_factory);
    return TestWait::until(
        [&] {
            // Reloaded at each poll, since a card may appear while waiting. An empty list counts
            // as found.
            reloadCards();
            return std::all_of(cardIds.begin(), cardIds.end(), [&](const std::string &id) {
                return vsm_snd_card_manager_get_card(cards, id.c_str()) != nullptr;
            });
        },
        10000);
}

bool SoundProbe::feed(const std::string &cardId, int pieceMs) {
    auto *card = vsm_snd_card_manager_get_card(vsm_factory_get_snd_card_manager(m_factory), cardId.c_str());
    if (!card || !(vsm_snd_card_get_capabilities(card) & VSM_SND_CARD_CAP_PLAYBACK))
        return false;
    // Streamed as a call's output is, filled as the device asks: a ticker polling a writer starves the device
    // whenever it is late by more than the writer keeps queued.
    auto *stream = vsm_snd_card_open_playback_stream(card, kRate, 1, pieceMs, &fill, this);
    if (!stream)
        return false;
    m_feeds.push_back(stream);
    return true;
}

// Carries sound between two cards in a chain of its own, apart from fill() and heard(), so it is
// neither generated nor measured here.
bool SoundProbe::loop(const std::string &fromCard, const std::string &toCard, float gain) {
    auto *cards = vsm_factory_get_snd_card_manager(m_factory);
    auto *from = vsm_snd_card_manager_get_card(cards, fromCard.c_str());
    auto *to = vsm_snd_card_manager_get_card(cards, toCard.c_str());
    if (!from || !to)
        return false;
    auto *volume = vsm_factory_create_filter(m_factory, VSM_FILTER_VOLUME);
    vsm_filter_call_method(volume, VSM_VOLUME_SET_GAIN, &gain);
    chain({vsm_snd_card_create_reader(from), volume, vsm_snd_card_create_writer(to)});
    return true;
}

int SoundProbe::listen(const std::string &cardId) {
    auto *card = vsm_snd_card_manager_get_card(vsm_factory_get_snd_card_manager(m_factory), cardId.c_str());
    if (!card || !(vsm_snd_card_get_capabilities(card) & VSM_SND_CARD_CAP_CAPTURE))
        return -1;
    // Exists before the chain that reports to it is attached. The sink keeps a plain pointer,
    // which stays valid when the vector grows because each listener is allocated on its own.
    m_listeners.push_back(std::make_unique<Listener>());
    chain({vsm_snd_card_create_reader(card), vsm_factory_create_resampler(m_factory, kRate, 1),
           vsm_factory_create_sample_sink(m_factory, &heard, m_listeners.back().get())});
    return int(m_listeners.size()) - 1;
}

float SoundProbe::voiced(long long n, int rate, float amplitude) {
    const double t = double(n) / rate;
    const double syllable = std::fmod(t, 0.3);
    // Each 300 ms hold a half sine of 220 ms and 80 ms of silence, so a syllable rises from zero
    // and falls back without a click.
    const double envelope = syllable < 0.22 ? std::sin(std::numbers::pi * syllable / 0.22) : 0;
    const double pitch = 120 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
    double value = 0;
    // Harmonics fade with their number and stop below 3800 Hz: a pitch of 120 gets 31 of them, the
    // last at 3720.
    for (int harmonic = 1; harmonic * pitch < 3800; ++harmonic)
        value += std::sin(2 * std::numbers::pi * harmonic * pitch * t) / harmonic;
    return float(amplitude * envelope * value / 3);
}

void SoundProbe::play(Signal signal, float amplitude) {
    // Stored before the signal, while fill() reads the signal first: a fill that sees the new
    // signal has its amplitude too.
    m_amplitude = amplitude;
    m_signal = int(signal);
}

void SoundProbe::fill(void *self, float *samples, int frames, int rate, int channels) {
    auto &probe = *static_cast<SoundProbe *>(self);
    const auto signal = Signal(probe.m_signal.load());
    const float amplitude = probe.m_amplitude;
    // m_produced counts on through every signal, silence included, so signals computed from it do
    // not restart with play(). A signal without a branch below stays at zero.
    for (int f = 0; f < frames; ++f, ++probe.m_produced) {
        float value = 0.f;
        if (signal == Signal::Tone) {
            value = amplitude * float(std::sin(probe.m_phase));
            // Wrapped at a full turn, so the phase stays small and precise however long the tone
            // plays.
            probe.m_phase = std::fmod(probe.m_phase + 2.0 * std::numbers::pi * 1000.0 / rate, 2.0 * std::numbers::pi);
        } else if (signal == Signal::Ticks) {
            // A tick is rate / 200 samples of 1 kHz: 240 at 48000, thus 5 ms or five whole cycles,
            // which begin and end at zero.
            const long long period = (long long)rate * kTickMs / 1000;
            value =
                probe.m_produced % period < rate / 200
                    ? amplitude *
                          float(std::sin(2.0 * std::numbers::pi * 1000.0 * double(probe.m_produced % period) / rate))
                    : 0.f;
        } else if (signal == Signal::Symbols || signal == Signal::SymbolsWithPauses) {
            // Converts the position to the track's own rate, multiplying first so that the
            // division drops less than one sample.
            value = SymbolTrack::sample(probe.m_produced * SymbolTrack::kRate / rate, amplitude,
                                        signal == Signal::SymbolsWithPauses);
        } else if (signal == Signal::Voiced) {
            value = voiced(probe.m_produced, rate, amplitude);
        } else if (signal == Signal::Speech) {
            // Syllables of 250 ms that never fall silent, white noise inside.
            probe.m_noise = probe.m_noise * 1103515245u + 12345u;
            // Drops the low eight bits, which repeat after at most 256 draws in such a generator,
            // and maps the next 16 to -1 up to just below 1.
            const float noise = float((probe.m_noise >> 8) & 0xffff) / 32768.f - 1.f;
            const double t = double(probe.m_produced % (rate / 4)) / rate;
            // Swings between 0.35 and 1 over a quarter of a second, 12000 samples at 48000.
            const float envelope = 0.35f + 0.65f * float(std::sin(std::numbers::pi * t / 0.25));
            value = amplitude * envelope * noise;
        }
        for (int c = 0; c < channels; ++c)
            samples[f * channels + c] = value;
    }
}

void SoundProbe::heard(void *self, const float *samples, int frames, int rate, int channels) {
    auto &listener = *static_cast<Listener *>(self);
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(listener.mutex);
    for (int f = 0; f < frames; ++f) {
        // Measures the first channel alone.
        const float value = samples[f * channels];
        // Only the first loud sample after armOnset() sets the onset. At index 120 of 480 frames
        // at 48000, 360 are left, so it lies 7.5 ms before now.
        if (!listener.heard && std::abs(value) > listener.threshold) {
            listener.heard = true;
            // The sample arrived with this tick, the rest of the tick after it.
            listener.onset = now - std::chrono::microseconds(std::int64_t(1e6 * (frames - f) / rate));
        }
        // A tick starts at a loud sample after at least half a period of quiet.
        if (std::abs(value) > listener.tickThreshold) {
            // Dividing by 2000 rather than 1000 gives half a tick period in samples. The later
            // peaks of the same tick keep lastLoud recent and so add no start.
            if (listener.samples - listener.lastLoud > double(rate) * kTickMs / 2000)
                listener.tickStarts.push_back(listener.samples);
            listener.lastLoud = listener.samples;
        }
        if (listener.readingSymbols)
            listener.symbols.read(value);
        listener.samples += 1;
        listener.rate = rate;
        listener.window[listener.windowAt] = value;
        listener.windowAt = (listener.windowAt + 1) % listener.window.size();
        listener.sum += double(value) * value;
        listener.count += 1;
        listener.blockEnergy += double(value) * value;
        // The block length is counted at kRate, the rate listen() asks its resampler for.
        if (++listener.blockSamples == kRate * kBlockMs / 1000) {
            listener.blocks[listener.blockAt] = listener.blockEnergy;
            listener.blockLevels.push_back(toDb(listener.blockEnergy, listener.blockSamples));
            listener.blockAt = (listener.blockAt + 1) % listener.blocks.size();
            ++listener.blocksDone;
            listener.blockEnergy = 0;
            listener.blockSamples = 0;
        }
        // The longest gap is updated when a louder sample ends one, so a gap still running is not
        // in longestGapMs().
        if (std::abs(value) < 0.003f) {
            listener.gapSamples += 1;
        } else {
            listener.longestGap = std::max(listener.longestGap, listener.gapSamples);
            listener.gapSamples = 0;
        }
    }
}

// The old onset time stays in place, so onset() is meaningful only once heardOnset() is true
// again.
void SoundProbe::armOnset(float threshold) {
    for (auto &listener : m_listeners) {
        std::lock_guard lock(listener->mutex);
        listener->threshold = threshold;
        listener->heard = false;
    }
}

std::chrono::steady_clock::time_point SoundProbe::onset(int listener) const {
    std::lock_guard lock(m_listeners[std::size_t(listener)]->mutex);
    return m_listeners[std::size_t(listener)]->onset;
}

bool SoundProbe::heardOnset(int listener) const {
    std::lock_guard lock(m_listeners[std::size_t(listener)]->mutex);
    return m_listeners[std::size_t(listener)]->heard;
}

float SoundProbe::level(int listener) const {
    const auto &l = *m_listeners[std::size_t(listener)];
    std::lock_guard lock(l.mutex);
    double energy = 0;
    // The sum does not depend on order, so the ring is read from its start. It begins as zeros:
    // 100 ms after listening starts, a steady sound reads about 3 dB low.
    for (const float value : l.window)
        energy += double(value) * value;
    return toDb(energy, double(l.window.size()));
}

// Leaves the window of level() and the tick and symbol readings alone. The old block energies may
// stay, as blocksDone back at zero hides them.
void SoundProbe::startAverage() {
    for (auto &listener : m_listeners) {
        std::lock_guard lock(listener->mutex);
        listener->sum = listener->count = 0;
        listener->gapSamples = listener->longestGap = 0;
        listener->blockAt = listener->blocksDone = 0;
        listener->blockLevels.clear();
        // Room for one minute of blocks.
        listener->blockLevels.reserve(std::size_t(60000 / kBlockMs)); // no allocation on the device's thread
        listener->blockEnergy = 0;
        listener->blockSamples = 0;
    }
}

std::optional<float> SoundProbe::recentLevel(int listener, int ms) const {
    const auto &l = *m_listeners[std::size_t(listener)];
    std::lock_guard lock(l.mutex);
    // Rounded down to whole blocks, between one block and kRecentMs; the block still filling is
    // left out.
    const std::size_t wanted = std::size_t(std::clamp(ms, kBlockMs, kRecentMs) / kBlockMs);
    if (l.blocksDone < wanted)
        return std::nullopt;
    double energy = 0;
    // Walks back from the newest block. Adding the size first keeps the unsigned index from
    // wrapping: with blockAt 0 and i 1 it reads the last slot.
    for (std::size_t i = 1; i <= wanted; ++i)
        energy += l.blocks[(l.blockAt + l.blocks.size() - i) % l.blocks.size()];
    return toDb(energy, double(wanted) * kRate * kBlockMs / 1000);
}

// Time by samples received, not by the clock: 48000 of them are 1000 ms, and a stalled capture
// adds nothing.
double SoundProbe::averagedMs(int listener) const {
    const auto &l = *m_listeners[std::size_t(listener)];
    std::lock_guard lock(l.mutex);
    return l.count * 1000.0 / kRate;
}

float SoundProbe::averageLevel(int listener) const {
    const auto &l = *m_listeners[std::size_t(listener)];
    std::lock_guard lock(l.mutex);
    return toDb(l.sum, l.count);
}

// The position runs on, so tickStartsMs() counts from the listener's first sample and not from
// this call.
void SoundProbe::startTicks(float threshold) {
    for (auto &listener : m_listeners) {
        std::lock_guard lock(listener->mutex);
        listener->tickThreshold = threshold;
        listener->tickStarts.clear();
    }
}

std::vector<double> SoundProbe::tickStartsMs(int listener) const {
    const auto &l = *m_listeners[std::size_t(listener)];
    std::lock_guard lock(l.mutex);
    std::vector<double> starts;
    for (const double at : l.tickStarts)
        starts.push_back(at * 1000.0 / l.rate);
    return starts;
}

void SoundProbe::startSymbols() {
    for (auto &listener : m_listeners) {
        std::lock_guard lock(listener->mutex);
        // Restarted under the same lock that turns reading on, so heard() adds no sample to an old
        // track.
        listener->symbols.restart();
        listener->readingSymbols = true;
    }
}

std::vector<int> SoundProbe::symbolSteps(int listener) const {
    const auto &l = *m_listeners[std::size_t(listener)];
    std::lock_guard lock(l.mutex);
    return l.symbols.steps();
}

std::vector<float> SoundProbe::blockLevels(int listener) const {
    const auto &l = *m_listeners[std::size_t(listener)];
    std::lock_guard lock(l.mutex);
    // A copy made under the lock; unlike the ring of recentLevel(), it holds every finished block
    // since startAverage().
    return l.blockLevels;
}

float SoundProbe::longestGapMs(int listener) const {
    const auto &l = *m_listeners[std::size_t(listener)];
    std::lock_guard lock(l.mutex);
    // 4800 quiet samples give 100 ms; 0 until a first gap has ended.
    return float(l.longestGap * 1000.0 / kRate);
}
