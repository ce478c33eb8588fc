#pragma once

#include <memory>
#include <string>

namespace vorlane {

class Address;
class ChatMessage;

// A reaction to a message: one emoji per participant; an empty body withdraws it.
class ChatMessageReaction {
public:
    ChatMessageReaction(std::weak_ptr<ChatMessage> message, std::string body, std::shared_ptr<const Address> from);

    [[nodiscard]] std::string getBody() const { return m_body; }
    [[nodiscard]] std::shared_ptr<const Address> getFromAddress() const { return m_from; }
    // Sends the reaction (or its withdrawal) to every member of the room.
    void send();

private:
    std::weak_ptr<ChatMessage> m_message;
    std::string m_body;
    std::shared_ptr<const Address> m_from;
};

} // namespace vorlane
