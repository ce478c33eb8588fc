#include "vorlane/TestChatRooms.hpp"

#include "chat/ChatEngine.hpp"
#include "chat/ChatRoomPrivate.hpp"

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
    d.state = state;
    if (engine)
        engine->saveRoom(*room);
}

} // namespace vorlane
