#pragma once

#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "core/ListenerSet.hpp"
#include "vorlane/ChatMessage.hpp"
#include "vorlane/ChatMessageListener.hpp"

namespace vorlane {

class ChatEngine;
class Participant;

// A file transfer in progress of one content.
struct ChatTransfer {
    std::shared_ptr<Content> content;
    bool upload = false;
    size_t offset = 0;
    size_t total = 0;
    std::string source, target;
    bool cancelled = false;
};

class ChatMessagePrivate {
public:
    static ChatMessagePrivate &of(const ChatMessage &message) { return *message.d; }

    std::weak_ptr<ChatEngine> engine;
    std::weak_ptr<ChatRoom> room;
    std::weak_ptr<EventLog> event;
    ListenerSet<ChatMessageListener> listeners;
    std::list<std::shared_ptr<Content>> contents;

    std::string id;
    bool outgoing = true;
    bool sent = false;
    ChatMessageState state = ChatMessageState::Idle;
    bool read = false;
    std::shared_ptr<const Address> from, to;
    time_t time = 0;
    bool retracted = false;
    bool edited = false;
    bool forward = false;
    std::string replyId;
    std::string replacesId; // an edit of that message
    long ephemeralLifetime = 0;
    time_t ephemeralExpire = 0;
    // Receipts of the recipients and reactions of the members, by address of record.
    struct Receipt {
        std::shared_ptr<const Address> address;
        ChatMessageState state;
        time_t time;
        // The recipient as a participant, made on first use when the room has no member object for it.
        std::shared_ptr<const Participant> participant;
    };
    // The participant of a receipt: the room's member of that address, else the receipt's own.
    static std::shared_ptr<const Participant> participantOf(const ChatRoom *room, Receipt &receipt);
    std::map<std::string, Receipt> receipts;
    std::map<std::string, std::shared_ptr<const ChatMessageReaction>> reactions;
    std::shared_ptr<ChatTransfer> transfer;
};

} // namespace vorlane
