#pragma once

#include <memory>

#include "vorlane/ChatEnums.hpp"

namespace vorlane {

class ChatRoom;

// Stand-in control for tests: puts a room in any state. The application never calls it.
class TestChatRooms {
public:
    // Silent and at once; with `report`, the change reaches the room's and the core's listeners at the next
    // iterate(), as the engine's own changes do.
    static void setState(const std::shared_ptr<ChatRoom> &room, ChatRoomState state, bool report);
};

} // namespace vorlane
