#pragma once

#include <array>
#include <cstddef>
#include <vector>

// A signal that tells where each moment of it came from, and the reading of it: tones of kSymbols frequencies, each
// kSymbolMs long, in the order 0, 1, 2, ... again and again. Through a call, a frame the receiver concealed shows as
// a tone held too long (the concealment carries the last one on) or as silence; a frame left out or played twice
// moves every later tone. read() takes a card's samples and names the tone of every kStepMs; the figures follow from
// that list.
class SymbolTrack {
public:
    static constexpr int kRate = 48000;
    static constexpr int kSymbols = 16;
    static constexpr int kSymbolMs = 20;
    static constexpr int kStepMs = 2;
    static constexpr int kWindowMs = 10;

    // Talk spurts of the signal with pauses: kTalkMs of tones, then kPauseMs of silence where the tones would go on.
    static constexpr int kTalkMs = 480;
    static constexpr int kPauseMs = 160;

    // The value of the signal at sample `n` of it, of that peak amplitude; with pauses, silent in each pause.
    [[nodiscard]] static float sample(long long n, float amplitude, bool pauses = false);

    // Takes the next sample of a card playing the signal (48 kHz).
    void read(float value);
    // Forgets what was read; from the next sample on, the steps count again.
    void restart();
    // The tone heard at each step since the last restart(), -1 where none stood out.
    [[nodiscard]] const std::vector<int> &steps() const { return m_steps; }

    struct Figures {
        int dropouts = 0; // stretches where the signal did not go on as sent
        int longestDropoutMs = 0;
        int jumps = 0;         // moves of the timeline of more than `jumpMs`
        int largestJumpMs = 0; // signed: a frame left out moves the timeline back
        double largestJumpAtMs = 0;
        int furthestBackMs = 0;                        // the largest move back (a frame left out), as a negative number
        int tones = 0;                                 // tones heard in their place
        std::vector<std::pair<double, int>> stretches; // where each dropout began (ms) and how long it was
    };
    // From the steps: a tone is in its place when it follows the one before and lasts a symbol (half a window either
    // way, where the window straddles two tones). A tone held longer, a silence, or a tone out of turn is a dropout, as
    // long as the run of them (a run shorter than half a tone is an edge read neither way; with `pauses`, a silence of
    // half a pause or more is one). The timeline of a tone is
    // where it began against where the signal's own timing puts it, read only from tones of about a symbol or longer (a
    // tone cut short may have lost its head); a change of it between the tones before and after a stretch, over
    // `jumpMs`, is a jump. Steps before `fromMs` are skipped.
    [[nodiscard]] static Figures figures(const std::vector<int> &steps, int jumpMs, bool pauses = false,
                                         int fromMs = 0);

private:
    std::array<float, kRate * kWindowMs / 1000> m_window{};
    std::size_t m_at = 0;
    long long m_read = 0;
    std::vector<int> m_steps;
};
