#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorlane/ChatEnums.hpp"
#include "vorlane/ChatRoomListener.hpp"
#include "vorlane/TestChatRooms.hpp"

class QJsonObject;

namespace vorlane {

class Account;
class Address;
class ChatMessage;
class ChatRoom;
class ConferenceParams;
class Content;
class CorePrivate;
class EventLog;
class Participant;
class SipAgent;
class SqliteChatStore;
struct SipMessage;

// The chat rooms of one core: one-to-one rooms whose messages, receipts, reactions, edits and
// retractions cross the network as SIP MESSAGE requests with a JSON body; files go through the
// file server folder; everything is kept in the chat store.
class ChatEngine : public std::enable_shared_from_this<ChatEngine> {
public:
    explicit ChatEngine(CorePrivate &core);
    ~ChatEngine();
    ChatEngine(const ChatEngine &) = delete;
    ChatEngine &operator=(const ChatEngine &) = delete;

    // Takes the MESSAGE requests the core receives.
    void attach();
    // Reads the stored rooms; at each start.
    void load();
    // Writes what is pending (at stop, and after each iteration that wrote); false when the store could not
    // write it, then none of it is kept.
    bool flush();

    // Rooms.
    std::shared_ptr<ChatRoom> createRoom(const std::shared_ptr<ConferenceParams> &params,
                                         const std::list<std::shared_ptr<Address>> &participants);
    [[nodiscard]] std::shared_ptr<ChatRoom> searchRoom(const std::shared_ptr<ConferenceParams> &params,
                                                       const std::shared_ptr<const Address> &local,
                                                       const std::list<std::shared_ptr<Address>> &participants);
    // A conference-server room of that kind (group or one-to-one) with exactly these participants.
    [[nodiscard]] std::shared_ptr<ChatRoom>
    searchConferenceRoom(const std::shared_ptr<ConferenceParams> &params, const std::shared_ptr<const Address> &local,
                         const std::list<std::shared_ptr<Address>> &participants);
    void deleteRoom(const std::shared_ptr<ChatRoom> &room);
    // Puts the room in that state and reports it at the next iteration, as the engine's own changes.
    void reportState(const std::shared_ptr<ChatRoom> &room, ChatRoomState state);
    [[nodiscard]] std::list<std::shared_ptr<ChatRoom>> rooms() const;
    // The rooms of that account; of every account of the core for null.
    [[nodiscard]] std::list<std::shared_ptr<ChatRoom>> roomsOf(const Account *account) const;
    [[nodiscard]] int unreadOf(const Account *account) const;
    void saveRoom(ChatRoom &room);
    // Appends an event to the room's stored history and its loaded events.
    void storeEvent(ChatRoom &room, const std::shared_ptr<EventLog> &event);
    // Test control: appends stored entries in one transaction without loading or announcing them.
    void fillHistory(ChatRoom &room, const std::vector<TestChatRooms::StoredEvent> &events);
    void composing(ChatRoom &room);

    // Conference-server rooms: changes go to the room's conference server, which checks them and carries
    // them to every member; this core applies its own at once.
    bool addParticipants(ChatRoom &room, const std::list<std::shared_ptr<Address>> &addresses);
    void removeParticipants(ChatRoom &room, const std::list<std::shared_ptr<Participant>> &participants);
    void setAdmin(ChatRoom &room, const std::shared_ptr<Participant> &participant, bool admin);
    void setSubject(ChatRoom &room, const std::string &subject);
    void leave(ChatRoom &room);
    // Records the ephemeral-mode events of a change of the room's settings and announces them.
    // A change made here (`ownChange`) of a conference-server room also goes to the other members.
    void ephemeralChanged(ChatRoom &room, bool wasEnabled, long oldLifetime, bool ownChange = true);

    // Messages.
    std::shared_ptr<ChatMessage> createMessage(ChatRoom &room);
    void send(const std::shared_ptr<ChatMessage> &message);
    void markRoomAsRead(ChatRoom &room);
    void markAsRead(const std::shared_ptr<ChatMessage> &message);
    void deleteMessage(ChatRoom &room, const std::shared_ptr<ChatMessage> &message);
    void deleteHistory(ChatRoom &room);
    void retract(ChatRoom &room, const std::shared_ptr<ChatMessage> &message);
    void sendReaction(const std::shared_ptr<ChatMessage> &message, const std::string &body);
    bool download(const std::shared_ptr<ChatMessage> &message, const std::shared_ptr<Content> &content);
    void cancelTransfer(const std::shared_ptr<ChatMessage> &message);

    // History.
    [[nodiscard]] int historySize(ChatRoom &room);
    [[nodiscard]] std::list<std::shared_ptr<EventLog>> history(ChatRoom &room, int begin, int end);
    [[nodiscard]] std::list<std::shared_ptr<EventLog>> historyNear(ChatRoom &room, unsigned before, unsigned after,
                                                                   const std::shared_ptr<const EventLog> &event,
                                                                   unsigned filters);
    [[nodiscard]] std::list<std::shared_ptr<EventLog>> historyBetween(ChatRoom &room,
                                                                      const std::shared_ptr<const EventLog> &first,
                                                                      const std::shared_ptr<const EventLog> &last,
                                                                      unsigned filters);
    [[nodiscard]] std::shared_ptr<EventLog> searchText(ChatRoom &room, const std::string &text,
                                                       const std::shared_ptr<const EventLog> &from,
                                                       SearchDirection direction);
    // The newest message, past any newer room event.
    [[nodiscard]] std::shared_ptr<ChatMessage> lastMessage(ChatRoom &room);
    [[nodiscard]] std::list<std::shared_ptr<Content>> fileContents(ChatRoom &room);
    [[nodiscard]] std::shared_ptr<ChatMessage> findMessage(ChatRoom &room, const std::string &id);

private:
    void onMessage(const SipMessage &request);
    void onChatMessage(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<const Address> &sender,
                       const std::string &body);
    void onReceipt(ChatRoom &room, const std::string &id, const std::string &state,
                   const std::shared_ptr<const Address> &from);
    void onReaction(const std::shared_ptr<ChatRoom> &room, const std::string &id, const std::string &body,
                    const std::shared_ptr<const Address> &from);
    void onRetract(const std::shared_ptr<ChatRoom> &room, const std::string &id,
                   const std::shared_ptr<const Address> &sender);
    void deliverReceived();
    std::shared_ptr<ChatRoom> createGroup(const std::shared_ptr<ConferenceParams> &params,
                                          const std::list<std::shared_ptr<Address>> &participants);
    void onGroup(const std::shared_ptr<Account> &account, const std::shared_ptr<const Address> &local,
                 const std::shared_ptr<const Address> &roomAddress, const QJsonObject &object);
    // The factory's answer: Created and joined when it made the room, else CreationFailed.
    void invited(const std::shared_ptr<ChatRoom> &room, bool accepted);
    // Sends a room change to the room's conference server.
    void tellServer(ChatRoom &room, const QJsonObject &change);
    // Stores a room event; `announce` then hands it to the room's listeners, the specific callback first.
    std::shared_ptr<EventLog> roomEvent(ChatRoom &room, EventLogType type,
                                        const std::shared_ptr<const Address> &participant = nullptr);
    using EventCallback = void (ChatRoomListener::*)(const std::shared_ptr<ChatRoom> &,
                                                     const std::shared_ptr<const EventLog> &);
    void announce(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<EventLog> &event,
                  EventCallback specific);
    void joined(const std::shared_ptr<ChatRoom> &room);
    // Ends a peer's composing notice, now or once it has been idle long enough.
    void stopComposing(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<const Address> &peer);
    void composingIdle(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<const Address> &peer,
                       unsigned generation);

    // Sends a chat request of that body to the room's peer; `done` gets true on a 2xx answer.
    void transmit(ChatRoom &room, const std::string &body, std::function<void(bool)> done = {});
    void transmitTo(ChatRoom &room, const std::shared_ptr<const Address> &target, const std::string &body,
                    std::function<void(bool)> done = {});
    // Sends a chat request; a 415 to the engine's own body from a peer that takes plain text sends `native` again in
    // plain form and marks the room's peer as one of plain text.
    void sendChatRequest(ChatRoom &room, const SipMessage &request, const std::string &native,
                         const std::function<void(bool)> &report);
    // The Content-Type and body a plain-text peer gets for a body of the engine's own, if it can carry it.
    [[nodiscard]] std::optional<std::pair<std::string, std::string>> plainForm(const ChatRoom &room,
                                                                               const std::string &native) const;
    // After InProgress: waits for the registration, uploads the file, then transmits.
    void proceed(const std::shared_ptr<ChatMessage> &message);
    void transmitMessage(const std::shared_ptr<ChatMessage> &message);
    void sendReceipt(ChatRoom &room, const std::string &id, const char *state);
    // Once a conference server took a message: one pending receipt per member of the room.
    void awaitReceipts(const std::shared_ptr<ChatMessage> &message);
    void setState(const std::shared_ptr<ChatMessage> &message, int state);
    void startEphemeral(const std::shared_ptr<ChatMessage> &message);
    // Announces the end of an ephemeral message still in its room.
    void expire(const std::shared_ptr<ChatMessage> &message);
    void stepTransfer(const std::shared_ptr<ChatMessage> &message);
    void autoDownload(const std::shared_ptr<Content> &content);
    void addEvent(ChatRoom &room, const std::shared_ptr<ChatMessage> &message);
    std::vector<std::shared_ptr<EventLog>> materialize(ChatRoom &room, const std::vector<std::int64_t> &rows);
    std::shared_ptr<ChatRoom> newRoom(const std::shared_ptr<Account> &account,
                                      const std::shared_ptr<const Address> &local,
                                      const std::shared_ptr<const Address> &peer, unsigned capabilities);
    std::shared_ptr<ChatRoom> roomFor(const std::shared_ptr<Account> &account,
                                      const std::shared_ptr<const Address> &local,
                                      const std::shared_ptr<const Address> &peer, bool create);
    void setRoomState(const std::shared_ptr<ChatRoom> &room, int state);
    // What a received request brings, written into the open transaction.
    void receive(const std::shared_ptr<Account> &account, const std::shared_ptr<const Address> &local,
                 const std::shared_ptr<const Address> &peer, const std::string &body, const QJsonObject &object);
    // Drops from memory the rooms and messages a request brought that the store could not keep.
    void forget(size_t roomsBefore, size_t receivedBefore);
    // Schedules the commit of this iteration's writes.
    void write();
    // Runs `step` on the next iterate(), unless the engine is gone by then.
    void later(std::function<void(ChatEngine &)> step);
    [[nodiscard]] SipAgent &agent() const;
    [[nodiscard]] std::string fileServer() const;

    CorePrivate &m_core;
    std::unique_ptr<SqliteChatStore> m_store;
    std::list<std::shared_ptr<ChatRoom>> m_rooms;
    std::vector<std::pair<std::shared_ptr<ChatRoom>, std::shared_ptr<ChatMessage>>> m_received;
    bool m_loaded = false;
};

} // namespace vorlane
