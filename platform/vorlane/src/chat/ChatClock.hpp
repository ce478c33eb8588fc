#pragma once

#include <atomic>
#include <chrono>
#include <ctime>

namespace vorlane {

// The wall clock the chat of every core dates its rooms, messages and receipts by: the system's, read precisely, plus
// an offset that only a test moves (TestChatRooms::advanceClock), so that it never goes back. std::time() would read
// the system's coarse clock, which lags the precise one that Qt and the views read by up to a tick: a message sent
// just after a second began was dated in the second before, earlier than activity the application had already seen.
class ChatClock {
public:
    [[nodiscard]] static time_t now() {
        return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + s_offset.load();
    }
    // Moves the clock `seconds` ahead of the system's for the rest of the process; nothing for a count below 1.
    static void advance(time_t seconds) {
        if (seconds > 0)
            s_offset += seconds;
    }

private:
    static inline std::atomic<time_t> s_offset{0};
};

} // namespace vorlane
