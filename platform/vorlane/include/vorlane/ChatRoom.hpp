#pragma once

#include <ctime>
#include <list>
#include <memory>
#include <string>

#include "vorlane/ChatEnums.hpp"

namespace vorlane {

class Account;
class Address;
class ChatMessage;
class ChatRoomListener;
class ChatRoomPrivate;
class ConferenceInfo;
class Content;
class EventLog;
class Participant;
class Recorder;

// A conversation of the core; basic one-to-one rooms for now.
class ChatRoom : public std::enable_shared_from_this<ChatRoom> {
public:
    using State = ChatRoomState;
    using Capabilities = ChatRoomCapabilities;
    using Backend = ChatRoomBackend;

    ChatRoom();
    ~ChatRoom();
    ChatRoom(const ChatRoom &) = delete;
    ChatRoom &operator=(const ChatRoom &) = delete;

    void addListener(const std::shared_ptr<ChatRoomListener> &listener);
    void removeListener(const std::shared_ptr<ChatRoomListener> &listener);

    // Messages; none is sent before ChatMessage::send().
    std::shared_ptr<ChatMessage> createMessageFromUtf8(const std::string &text);
    std::shared_ptr<ChatMessage> createEmptyMessage();
    std::shared_ptr<ChatMessage> createForwardMessage(const std::shared_ptr<ChatMessage> &message);
    std::shared_ptr<ChatMessage> createReplyMessage(const std::shared_ptr<ChatMessage> &message);
    std::shared_ptr<ChatMessage> createReplacesMessage(const std::shared_ptr<ChatMessage> &message);
    // One voice-recording file content of the recorder's closed file; null while it records or without a file.
    std::shared_ptr<ChatMessage> createVoiceRecordingMessage(const std::shared_ptr<Recorder> &recorder);
    void composeTextMessage();

    // History; position 0 is the newest event, lists are oldest first.
    [[nodiscard]] int getHistoryEventsSize() const;
    [[nodiscard]] std::list<std::shared_ptr<EventLog>> getHistoryEvents(int count) const;
    [[nodiscard]] std::list<std::shared_ptr<EventLog>> getHistoryRangeEvents(int begin, int end) const;
    // The event, up to `before` older and `after` newer events passing the filter mask.
    [[nodiscard]] std::list<std::shared_ptr<EventLog>> getHistoryRangeNear(unsigned before, unsigned after,
                                                                           const std::shared_ptr<const EventLog> &event,
                                                                           unsigned filters) const;
    // Events strictly between the two (a null `last`: up to the newest) passing the filter mask.
    [[nodiscard]] std::list<std::shared_ptr<EventLog>>
    getHistoryRangeBetween(const std::shared_ptr<const EventLog> &first, const std::shared_ptr<const EventLog> &last,
                           unsigned filters) const;
    // The nearest message event past `from` whose text contains `text`, case-insensitively.
    [[nodiscard]] std::shared_ptr<EventLog> searchChatMessageByText(const std::string &text,
                                                                    const std::shared_ptr<const EventLog> &from,
                                                                    SearchDirection direction) const;
    [[nodiscard]] std::shared_ptr<ChatMessage> getLastMessageInHistory() const;
    [[nodiscard]] time_t getLastUpdateTime() const;
    [[nodiscard]] int getUnreadMessagesCount() const;
    [[nodiscard]] std::list<std::shared_ptr<Content>> getMediaContents() const;
    [[nodiscard]] std::list<std::shared_ptr<Content>> getDocumentContents() const;
    [[nodiscard]] bool hasCapability(int mask) const;
    [[nodiscard]] unsigned getCapabilities() const;

    // Identity and state.
    [[nodiscard]] std::string getIdentifier() const;
    [[nodiscard]] std::shared_ptr<const Address> getPeerAddress() const;
    [[nodiscard]] std::shared_ptr<const Address> getLocalAddress() const;
    [[nodiscard]] std::shared_ptr<Account> getAccount() const;
    // The meeting whose chat this room is; null for any other room.
    [[nodiscard]] std::shared_ptr<ConferenceInfo> getConferenceInfo() const;
    [[nodiscard]] State getState() const;
    [[nodiscard]] bool isReadOnly() const;
    [[nodiscard]] std::string getSubject() const;
    void setSubject(const std::string &subject);
    // The other participants in joining order; the local one of a conference-server room.
    [[nodiscard]] std::list<std::shared_ptr<Participant>> getParticipants() const;
    [[nodiscard]] std::shared_ptr<Participant> getMe() const;
    // Group rooms, by an admin; a basic room refuses.
    bool addParticipants(const std::list<std::shared_ptr<Address>> &addresses);
    void removeParticipant(const std::shared_ptr<Participant> &participant);
    void removeParticipants(const std::list<std::shared_ptr<Participant>> &participants);
    void setParticipantAdminStatus(const std::shared_ptr<Participant> &participant, bool admin);

    // Actions.
    void markAsRead();
    void deleteHistory();
    // Leaves a conference-server room; a basic room has nothing to leave.
    void leave();
    void deleteMessage(const std::shared_ptr<ChatMessage> &message);
    void retractMessage(const std::shared_ptr<ChatMessage> &message);
    [[nodiscard]] bool getMuted() const;
    void setMuted(bool muted);
    [[nodiscard]] bool ephemeralEnabled() const;
    [[nodiscard]] long getEphemeralLifetime() const;
    [[nodiscard]] long getEphemeralNotReadLifetime() const;
    void activateEphemeral(long lifetime, long notReadLifetime);
    void deactivateEphemeral();

private:
    friend class ChatRoomPrivate;
    std::unique_ptr<ChatRoomPrivate> d;
};

} // namespace vorlane
