#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace vorlane {

// Bounds how often one kind of warning is written: at most `perWindow` lines per window; the lines left out are
// counted and named by the first line of a later window. Lets a flood of bad datagrams cost a few lines a second.
class WarningBudget {
public:
    using Clock = std::chrono::steady_clock;

    explicit WarningBudget(std::size_t perWindow = 5, Clock::duration window = std::chrono::seconds(1));

    // The line to write for this warning at `now`, or nothing while the window's budget is spent.
    [[nodiscard]] std::optional<std::string> admit(const std::string &text, Clock::time_point now = Clock::now());

private:
    std::size_t m_perWindow;
    Clock::duration m_window;
    Clock::time_point m_windowStart{};
    std::size_t m_written = 0;
    std::size_t m_leftOut = 0;
    bool m_started = false;
};

} // namespace vorlane
