/*
 * Defines the hooks by which one message reports state changes, reactions, edits, receipts,
 * ephemeral timers and file transfer steps. Each hook has a default body, so a listener overrides
 * just those it needs. Mark overrides with the override keyword: a signature that differs slightly
 * would otherwise compile as a new function and never be called.
 */
#pragma once

#include <cstddef>
#include <memory>

#include "vorlane/ChatEnums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Address;
class Buffer;
class ChatMessage;
class ChatMessageReaction;
class Content;
class ParticipantImdnState;

// Callbacks of one message; every one is delivered from inside Core::iterate().
class ChatMessageListener : public Listener {
public:
    virtual void onMsgStateChanged(const std::shared_ptr<ChatMessage> &, ChatMessageState) {}
    virtual void onNewMessageReaction(const std::shared_ptr<ChatMessage> &,
                                      const std::shared_ptr<const ChatMessageReaction> &) {}
    // Carries the address of the participant and not a reaction object, unlike the hook for a new
    // reaction.
    virtual void onReactionRemoved(const std::shared_ptr<ChatMessage> &, const std::shared_ptr<const Address> &) {}
    virtual void onContentEdited(const std::shared_ptr<ChatMessage> &) {}
    virtual void onRetracted(const std::shared_ptr<ChatMessage> &) {}
    virtual void onFileTransferTerminated(const std::shared_ptr<ChatMessage> &, const std::shared_ptr<Content> &) {}
    // The received bytes come as a pointer to const Buffer, so a handler reads or copies them but
    // can't change them through it.
    virtual void onFileTransferRecv(const std::shared_ptr<ChatMessage> &, const std::shared_ptr<Content> &,
                                    const std::shared_ptr<const Buffer> &) {}
    virtual std::shared_ptr<Buffer> onFileTransferSend(const std::shared_ptr<ChatMessage> &,
                                                       const std::shared_ptr<Content> &, size_t, size_t) {
        // A listener that doesn't supply file data returns no buffer, so implementers of the hook
        // have to return one of their own.
        return nullptr;
    }
    // Here the buffer is passed in as non-const instead of being returned, so a handler can write
    // into it. The two size_t arguments have the same type, so swapping them in an override
    // compiles without a warning.
    virtual void onFileTransferSendChunk(const std::shared_ptr<ChatMessage> &, const std::shared_ptr<Content> &, size_t,
                                         size_t, const std::shared_ptr<Buffer> &) {}
    virtual void onFileTransferProgressIndication(const std::shared_ptr<ChatMessage> &,
                                                  const std::shared_ptr<Content> &, size_t, size_t) {}
    virtual void onParticipantImdnStateChanged(const std::shared_ptr<ChatMessage> &,
                                               const std::shared_ptr<const ParticipantImdnState> &) {}
    virtual void onEphemeralMessageTimerStarted(const std::shared_ptr<ChatMessage> &) {}
    virtual void onEphemeralMessageDeleted(const std::shared_ptr<ChatMessage> &) {}
};

} // namespace vorlane
