/*
 * Holds the chat backend and the ephemeral flag as plain values; a new object starts with the
 * Basic backend and the flag off.
 */
#pragma once

#include "vorlane/ChatEnums.hpp"

namespace vorlane {

// Chat part of conference parameters.
class ChatParams {
public:
    void setBackend(ChatRoomBackend backend) { m_backend = backend; }
    [[nodiscard]] ChatRoomBackend getBackend() const { return m_backend; }
    void deactivateEphemeral() { m_ephemeral = false; }
    [[nodiscard]] bool ephemeralEnabled() const { return m_ephemeral; }

private:
    ChatRoomBackend m_backend = ChatRoomBackend::Basic;
    bool m_ephemeral = false;
};

} // namespace vorlane
