/*
 * Steers a chat room straight through its private data and its engine, without a server's
 * messages, and moves the chat clock. The room holds its engine weakly: once the engine is gone,
 * reports, saves and history fills do nothing.
 */
#include "vorlane/TestChatRooms.hpp"

#include "chat/ChatClock.hpp"
#include "chat/ChatEngine.hpp"
#include "chat/ChatRoomPrivate.hpp"

#include <algorithm>

namespace vorlane {

void TestChatRooms::setState(const std::shared_ptr<ChatRoom> &room, ChatRoomState state, bool report) {
    if (!room)
        return;
    auto &d = ChatRoomPrivate::of(*room);
    auto engine = d.engine.lock();
    if (report) {
        if (engine)
            engine->reportState(room, state);
        return;
    }
    // Without a report the state is written even when the engine is gone; only the save needs it.
    d.state = state;
    if (engine)
        engine->saveRoom(*room);
}

void TestChatRooms::fillHistory(const std::shared_ptr<ChatRoom> &room, const std::vector<StoredEvent> &events) {
    if (!room)
        return;
    if (auto engine = ChatRoomPrivate::of(*room).engine.lock())
        engine->fillHistory(*room, events);
}

void TestChatRooms::fillMessages(const std::shared_ptr<ChatRoom> &room, int count) {
    std::vector<StoredEvent> events(static_cast<std::size_t>(std::max(0, count)));
    // A count of 3 gives "message 1" to "message 3", stamped three, two and one seconds before
    // now.
    const time_t start = std::time(nullptr) - count;
    for (int i = 0; i < count; ++i) {
        events[std::size_t(i)].text = "message " + std::to_string(i + 1);
        events[std::size_t(i)].time = start + i;
    }
    fillHistory(room, events);
}

time_t TestChatRooms::clockNow() {
    return ChatClock::now();
}

void TestChatRooms::advanceClock(time_t seconds) {
    ChatClock::advance(seconds);
}

} // namespace vorlane
