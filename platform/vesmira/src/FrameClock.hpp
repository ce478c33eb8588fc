#pragma once

#include <chrono>
#include <cstdint>

namespace vesmira {

// Counts the frames due in real time at a rate since the clock started, so a source produces at the pace of the
// wall clock whatever its ticker's timing; a late tick yields at most 200 ms, so a stalled ticker does not burst.
class FrameClock {
public:
    void restart(int rate) {
        m_start = std::chrono::steady_clock::now();
        m_produced = 0;
        m_rate = rate;
    }
    [[nodiscard]] int rate() const { return m_rate; }
    // The frames due now; counted as produced.
    std::uint64_t take() {
        if (m_rate <= 0)
            return 0;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        const auto due = std::uint64_t(elapsed * m_rate);
        std::uint64_t frames = due > m_produced ? due - m_produced : 0;
        if (frames > std::uint64_t(m_rate / 5)) {
            frames = std::uint64_t(m_rate / 5);
            m_produced = due - frames;
        }
        m_produced += frames;
        return frames;
    }

private:
    std::chrono::steady_clock::time_point m_start;
    std::uint64_t m_produced = 0;
    int m_rate = 0;
};

} // namespace vesmira
