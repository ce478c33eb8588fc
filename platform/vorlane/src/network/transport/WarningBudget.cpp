/*
 * Counts lines in a window opened by the first warning after the previous one ran out, and carries
 * the number left out into a later window.
 */
#include "network/transport/WarningBudget.hpp"

namespace vorlane {

WarningBudget::WarningBudget(std::size_t perWindow, Clock::duration window)
    : m_perWindow(perWindow)
    , m_window(window) {}

std::optional<std::string> WarningBudget::admit(const std::string &text, Clock::time_point now) {
    if (!m_started || now - m_windowStart >= m_window) {
        m_started = true;
        m_windowStart = now;
        m_written = 0;
    }
    if (m_written >= m_perWindow) {
        ++m_leftOut;
        return std::nullopt;
    }
    ++m_written;
    if (m_leftOut == 0)
        return text;
    // At 5 per window, 8 warnings write 5, and the next window's first line reports 3.
    std::string line = text + " (" + std::to_string(m_leftOut) + " more like it left out before)";
    m_leftOut = 0;
    return line;
}

} // namespace vorlane
