#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "vorlane/ChatEnums.hpp"

namespace vorlane {

class ChatRoom;

// Stand-in control for tests: puts a room in any state. The application never calls it.
class TestChatRooms {
public:
    // Silent and at once; with `report`, the change reaches the room's and the core's listeners at the next
    // iterate(), as the engine's own changes do.
    static void setState(const std::shared_ptr<ChatRoom> &room, ChatRoomState state, bool report);

    // One entry of a filled history: a text message (the type's default) or a room event of another type.
    struct StoredEvent {
        EventLogType type = EventLogType::ConferenceChatMessage;
        std::string text;
        // Sent by this side; otherwise received from the peer.
        bool outgoing = false;
        bool read = true;
        // Seconds since the epoch; now when 0.
        time_t time = 0;
    };
    // Appends the entries, oldest first, to the room's stored history in one transaction, as if they had
    // happened; no listener hears of them. Unread received messages count as unread.
    static void fillHistory(const std::shared_ptr<ChatRoom> &room, const std::vector<StoredEvent> &events);
    // `count` received and read text messages "message 1" (oldest) to "message <count>".
    static void fillMessages(const std::shared_ptr<ChatRoom> &room, int count);

    // The second the chat of every core in this process dates its events by: the system's, unless moved ahead.
    [[nodiscard]] static time_t clockNow();
    // Moves that clock `seconds` ahead for the rest of the process, so that what follows is dated later without
    // waiting for the time to pass; it never goes back.
    static void advanceClock(time_t seconds);
};

} // namespace vorlane
