#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>

namespace vorlane {

// The adaptive jitter buffer of one received stream: packets put in as they arrive, in any order, and taken
// out one frame per tick once they are due. Packets older than what was already played are dropped.
// The delay moves only when it must, and then by what the stream showed, mostly in steps the player makes a few
// milliseconds at a time in quiet or concealed frames (pendingStretch(), stretched()): a packet that came after
// its turn is concealed and asks for the delay to grow by its lateness, ahead of the next late one; a delay that
// stayed a whole frame longer than needed through kCalmTakes takes is to be shortened by a frame. Only when
// packets came after their turn in two moments within kLateTakes takes, and two frames or more were concealed in a
// row, is the late one played next, so the delay grows by its lateness at once, at a moment that was already a
// gap. While the stream's first delay is learnt (kLearningTakes), any late packet that ends a gap plays next so:
// the delay the network needs is reached before the talk, not stretched in through it. A clean stream therefore
// plays at one delay from its first packets on.
class PlayoutBuffer {
public:
    enum class Result {
        Frame,   // the payload of the frame due now
        Missing, // the frame due now was lost or is late: conceal it
        Idle,    // nothing received yet, or the stream paused: play nothing
    };
    // How long a surplus of a frame must stand before the delay drops by one: 3 s of 20 ms frames.
    static constexpr int kCalmTakes = 150;
    // Late packets at two moments this close (2 s of 20 ms frames) grow the delay.
    static constexpr int kLateTakes = 100;
    // The stream's first takes (1.5 s of 20 ms frames), while its delay is learnt: a late packet that ends a gap
    // grows the delay at once, so that the playout has reached the network's delay before the talk begins.
    static constexpr int kLearningTakes = 75;
    // The longest the delay grows to, in frames: a packet later than that is dropped.
    static constexpr int kMaxDelayFrames = 10;

    // `frameSpan`: one frame in timestamp units; `clockRate`: timestamp units per second.
    PlayoutBuffer(int frameSpan, int clockRate);

    // `span`: the samples the payload holds, in timestamp units.
    void put(const char *payload, int size, std::uint32_t timestamp, int span, std::uint16_t sequence);
    // The frame due now; advances the buffer's clock by what it returns.
    Result take(QByteArray &payload);
    // How much longer (positive) or shorter (negative) the playout should still become, in timestamp units: what
    // the player adds to or leaves out of quiet frames, telling stretched() what it added (positive) or left out.
    [[nodiscard]] std::int64_t pendingStretch() const { return m_stretch; }
    void stretched(std::int64_t units);
    // The payload of the packet due next, left in place: after a Missing take, the one whose forward error
    // correction may carry the frame just missed. False when it has not come.
    [[nodiscard]] bool peekNext(QByteArray &payload) const;
    // Frames waiting, in milliseconds.
    [[nodiscard]] float delayMs() const;
    // How often the delay moved since the start: grown after a late packet, and shortened after a calm.
    [[nodiscard]] int delayIncreases() const { return m_increases; }
    [[nodiscard]] int delayDecreases() const { return m_decreases; }
    void reset();

private:
    struct Packet {
        QByteArray payload;
        std::int64_t span;
    };
    // The timestamp on a line that does not wrap, near the last one seen.
    std::int64_t unwrap(std::uint32_t timestamp);
    // Asks the player to lengthen the playout by `units`, within the longest delay; a shortening under way stops.
    void growBy(std::int64_t units);

    const int m_frameSpan;
    const int m_clockRate;
    std::map<std::int64_t, Packet> m_packets;
    bool m_started = false;
    bool m_anyTimestamp = false;
    std::uint32_t m_lastTimestamp = 0;
    std::int64_t m_lastUnwrapped = 0;
    std::int64_t m_playhead = 0;   // the timestamp of the frame due next
    std::int64_t m_playedEnd = 0;  // where the last frame played from a packet ended
    std::int64_t m_delay = 0;      // how far the playhead is set behind the first packet's timestamp, and grown since
    std::int64_t m_leastLead = -1; // the least time a packet came before its turn over this calm period; -1: none yet
    int m_calmTakes = 0;
    std::int64_t m_stretch = 0;   // what the player should still add (positive) or take out, in timestamp units
    int m_missingInARow = 0;      // takes without a packet since the last one came
    int m_concealedInARow = 0;    // frames concealed since the last one played
    std::int64_t m_takes = 0;     // takes since the start
    std::int64_t m_lateTake = -1; // the take a late packet came at last; -1: none
    int m_increases = 0, m_decreases = 0;
};

} // namespace vorlane
