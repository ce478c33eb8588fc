#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct VsmFactory;
struct VsmFilter;
struct VsmSoundStream;
struct VsmTicker;

// Plays test signals into sound cards and listens to others, through a media factory of its own (the signals on
// streams paced by their devices, the listening on one ticker), so what a call does with real devices can be
// measured from outside it.
class SoundProbe {
public:
    enum class Signal { Silence, Tone, Speech, Ticks, Symbols, SymbolsWithPauses, Voiced };
    static constexpr int kTickMs = 100;

    SoundProbe();
    ~SoundProbe();
    SoundProbe(const SoundProbe &) = delete;
    SoundProbe &operator=(const SoundProbe &) = delete;

    [[nodiscard]] VsmFactory *factory() const { return m_factory; }
    // Reloads the factory's list of the machine's devices (after a test added some).
    void reloadCards();
    // Reloads the list until it holds these cards (the sound server announces new devices on its own time);
    // false after ten seconds.
    bool waitForCards(const std::vector<std::string> &cardIds);
    // Plays the probe's signal into the card, filled as the device asks in pieces of `pieceMs` (a call's output takes
    // 10 ms); the device keeps two pieces queued, so longer ones ride out longer stalls of this process. False when it
    // has no such playback card.
    bool feed(const std::string &cardId, int pieceMs = 10);
    // What is played from now: silence, a 1 kHz tone, a speech-like signal (noise shaped by syllables, never silent) or
    // ticks (5 ms of the tone every kTickMs), the tones of SymbolTrack (with its pauses) or voiced speech (voiced()),
    // of that peak amplitude.
    void play(Signal signal, float amplitude);
    // Voiced speech: harmonics of a gliding pitch falling off with frequency, in syllables with pauses, of that peak
    // amplitude; `n` in samples of `rate`.
    [[nodiscard]] static float voiced(long long n, int rate, float amplitude);
    // Plays what a capture card takes into a playback card, at that gain (a room's echo); false without the cards.
    bool loop(const std::string &fromCard, const std::string &toCard, float gain);
    // Listens to a capture card; its index, or -1 when it has no such card.
    int listen(const std::string &cardId);

    // For a listened card: the time the first sample louder than `threshold` arrived after the last
    // armOnset() (empty while none did), and its level (dBFS, RMS) over the last 200 ms.
    void armOnset(float threshold);
    [[nodiscard]] std::chrono::steady_clock::time_point onset(int listener) const;
    [[nodiscard]] bool heardOnset(int listener) const;
    [[nodiscard]] float level(int listener) const;
    // Its level (dBFS, RMS) over the last `ms` of its samples (at most kRecentMs, in steps of kBlockMs); none while
    // fewer have arrived since the last startAverage().
    static constexpr int kBlockMs = 10;
    static constexpr int kRecentMs = 5000;
    [[nodiscard]] std::optional<float> recentLevel(int listener, int ms) const;
    // The mean level (dBFS, RMS) since the last startAverage(), and the span of the card's samples it covers (ms).
    void startAverage();
    [[nodiscard]] float averageLevel(int listener) const;
    [[nodiscard]] double averagedMs(int listener) const;
    // The longest run of silent samples (below `threshold`) since the last startAverage(), in ms, not counting
    // a run still open at the end.
    [[nodiscard]] float longestGapMs(int listener) const;
    // The level (dBFS, RMS) of each block of kBlockMs since the last startAverage(), oldest first.
    [[nodiscard]] std::vector<float> blockLevels(int listener) const;
    // Where each tick louder than `threshold` began since the last startTicks(), in ms of the card's samples (not of
    // the clock: a gap or a repeat in the stream moves the ticks after it).
    void startTicks(float threshold);
    [[nodiscard]] std::vector<double> tickStartsMs(int listener) const;
    // The tones of Signal::Symbols each card heard since the last startSymbols(), as SymbolTrack reads them.
    void startSymbols();
    [[nodiscard]] std::vector<int> symbolSteps(int listener) const;

private:
    struct Listener;
    // Links the filters in their order and runs them on the ticker until the probe goes.
    void chain(std::vector<VsmFilter *> filters);
    static void fill(void *self, float *samples, int frames, int rate, int channels);
    static void heard(void *listener, const float *samples, int frames, int rate, int channels);

    VsmFactory *m_factory;
    VsmTicker *m_ticker = nullptr;
    std::vector<std::vector<VsmFilter *>> m_chains;
    std::vector<std::unique_ptr<Listener>> m_listeners;
    std::vector<VsmSoundStream *> m_feeds;
    std::atomic<int> m_signal{0};
    std::atomic<float> m_amplitude{0.f};
    double m_phase = 0;
    unsigned m_noise = 12345;
    long long m_produced = 0;
};
