/*
 * Sends a reaction through the engine of its message, which it holds weakly, so send() does
 * nothing once the message or its engine is gone.
 */
#include "vorlane/ChatMessageReaction.hpp"

#include "chat/ChatEngine.hpp"
#include "chat/ChatMessagePrivate.hpp"

namespace vorlane {

ChatMessageReaction::ChatMessageReaction(std::weak_ptr<ChatMessage> message, std::string body,
                                         std::shared_ptr<const Address> from)
    : m_message(std::move(message))
    , m_body(std::move(body))
    , m_from(std::move(from)) {}

void ChatMessageReaction::send() {
    auto message = m_message.lock();
    if (!message)
        return;
    if (auto engine = ChatMessagePrivate::of(*message).engine.lock())
        engine->sendReaction(message, m_body);
}

} // namespace vorlane
