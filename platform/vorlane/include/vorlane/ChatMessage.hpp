/*
 * Declares the handle through which an application builds, sends and inspects one chat message,
 * with its data kept behind a private implementation object. A message is filled with text or file
 * contents first and then handed over by send(). After that its progress is read with getState()
 * or followed through a ChatMessageListener. Reactions, receipts and file transfers hang on the
 * same object.
 */
#pragma once

#include <ctime>
#include <list>
#include <memory>
#include <string>

#include "vorlane/ChatEnums.hpp"

namespace vorlane {

class Address;
class ChatMessageListener;
class ChatMessagePrivate;
class ChatMessageReaction;
class ChatRoom;
class Content;
class EventLog;
class ParticipantImdnState;

// One message of a chat room.
class ChatMessage : public std::enable_shared_from_this<ChatMessage> {
public:
    using State = ChatMessageState;

    ChatMessage();
    // Declared here and defined where ChatMessagePrivate is complete, because the unique_ptr
    // member can't delete an incomplete type; defaulting it inside the class would break files
    // that include only this header.
    ~ChatMessage();
    // The private part has exactly one owner, and listeners and rooms refer to a message by
    // shared_ptr, so it is passed around by pointer and never duplicated.
    ChatMessage(const ChatMessage &) = delete;
    ChatMessage &operator=(const ChatMessage &) = delete;

    void addListener(const std::shared_ptr<ChatMessageListener> &listener);
    void removeListener(const std::shared_ptr<ChatMessageListener> &listener);

    // Contents and sending.
    void addUtf8TextContent(const std::string &text);
    void addFileContent(const std::shared_ptr<Content> &content);
    [[nodiscard]] std::list<std::shared_ptr<Content>> getContents() const;
    [[nodiscard]] std::string getUtf8Text() const;
    void send();
    [[nodiscard]] State getState() const;
    [[nodiscard]] std::shared_ptr<EventLog> getEventLog() const;
    [[nodiscard]] std::shared_ptr<ChatRoom> getChatRoom() const;
    [[nodiscard]] std::string getMessageId() const;
    [[nodiscard]] time_t getTime() const;

    // Addresses and flags.
    [[nodiscard]] std::shared_ptr<const Address> getPeerAddress() const;
    [[nodiscard]] std::shared_ptr<const Address> getFromAddress() const;
    [[nodiscard]] std::shared_ptr<const Address> getToAddress() const;
    [[nodiscard]] bool isOutgoing() const;
    [[nodiscard]] bool isRead() const;
    [[nodiscard]] bool isRetractable() const;
    [[nodiscard]] bool isRetracted() const;
    [[nodiscard]] bool isEditable() const;
    [[nodiscard]] bool isEdited() const;
    [[nodiscard]] bool isEphemeral() const;
    [[nodiscard]] long getEphemeralLifetime() const;
    [[nodiscard]] time_t getEphemeralExpireTime() const;
    [[nodiscard]] bool isForward() const;
    [[nodiscard]] bool isReply() const;
    [[nodiscard]] std::string getReplyMessageId() const;
    [[nodiscard]] std::shared_ptr<ChatMessage> getReplyMessage() const;
    [[nodiscard]] std::shared_ptr<Content> getFileTransferInformation() const;
    [[nodiscard]] bool hasConferenceInvitationContent() const;

    // Receipts, reactions, files.
    [[nodiscard]] std::list<std::shared_ptr<ParticipantImdnState>> getParticipantsByImdnState(State state) const;
    // Creating a reaction is separate from sending it: ChatMessageReaction::send() on the result
    // does that, and an empty string makes it a withdrawal.
    std::shared_ptr<ChatMessageReaction> createReaction(const std::string &utf8);
    [[nodiscard]] std::shared_ptr<const ChatMessageReaction> getOwnReaction() const;
    [[nodiscard]] std::list<std::shared_ptr<const ChatMessageReaction>> getReactions() const;
    void markAsRead();
    bool downloadContent(const std::shared_ptr<Content> &content);
    void cancelFileTransfer();

private:
    // Lets the implementation reach d of a message it is handed, without a public accessor.
    friend class ChatMessagePrivate;
    std::unique_ptr<ChatMessagePrivate> d;
};

} // namespace vorlane
