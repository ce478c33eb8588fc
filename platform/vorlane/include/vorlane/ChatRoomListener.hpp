/*
 * Defines the hooks by which one chat room reports messages, history events, membership, devices,
 * conference presence and ephemeral timers. The hooks have empty default bodies, so a listener
 * implements just the ones it cares about. Most pass the room first and then an EventLog entry
 * that holds the details, while others pass the message, address or state directly. Several
 * occurrences have both a single and a list form, so a listener that implements both has to allow
 * for seeing the same item twice.
 */
#pragma once

#include <list>
#include <memory>

#include "vorlane/ChatEnums.hpp"
#include "vorlane/ConferenceEnums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Address;
class ChatMessage;
class ChatMessageReaction;
class ChatRoom;
class EventLog;
class ParticipantImdnState;

// Callbacks of one chat room; every one is delivered from inside Core::iterate(), before the core's.
class ChatRoomListener : public Listener {
public:
    virtual void onIsComposingReceived(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const Address> &,
                                       bool) {}
    virtual void onMessageReceived(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<ChatMessage> &) {}
    // The list form of onMessageReceived. It takes a std::list by reference, so a handler that
    // needs the messages after it returns must copy the list.
    virtual void onMessagesReceived(const std::shared_ptr<ChatRoom> &,
                                    const std::list<std::shared_ptr<ChatMessage>> &) {}
    virtual void onNewEvent(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    virtual void onNewEvents(const std::shared_ptr<ChatRoom> &, const std::list<std::shared_ptr<EventLog>> &) {}
    // Differs from onMessageReceived in what it hands over: the history event and not the
    // ChatMessage itself.
    virtual void onChatMessageReceived(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    virtual void onChatMessagesReceived(const std::shared_ptr<ChatRoom> &,
                                        const std::list<std::shared_ptr<EventLog>> &) {}
    virtual void onChatMessageSending(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    virtual void onChatMessageSent(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    virtual void onParticipantAdded(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    virtual void onParticipantRemoved(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    // No argument says whether the right was granted or withdrawn, so a handler has to look at the
    // event; EventLogType keeps the two apart as ConferenceParticipantSetAdmin (8) and
    // ConferenceParticipantUnsetAdmin (9).
    virtual void onParticipantAdminStatusChanged(const std::shared_ptr<ChatRoom> &,
                                                 const std::shared_ptr<const EventLog> &) {}
    // A room's state is no history event, so the new state is passed by value and there is no
    // EventLog to read.
    virtual void onStateChanged(const std::shared_ptr<ChatRoom> &, ChatRoomState) {}
    virtual void onSecurityEvent(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    virtual void onSubjectChanged(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    virtual void onUndecryptableMessageReceived(const std::shared_ptr<ChatRoom> &,
                                                const std::shared_ptr<ChatMessage> &) {}
    virtual void onParticipantDeviceAdded(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    virtual void onParticipantDeviceRemoved(const std::shared_ptr<ChatRoom> &,
                                            const std::shared_ptr<const EventLog> &) {}
    // The new device state comes as an argument beside the event, which is why this header needs
    // ConferenceEnums.hpp.
    virtual void onParticipantDeviceStateChanged(const std::shared_ptr<ChatRoom> &,
                                                 const std::shared_ptr<const EventLog> &, ParticipantDeviceState) {}
    virtual void onParticipantDeviceMediaAvailabilityChanged(const std::shared_ptr<ChatRoom> &,
                                                             const std::shared_ptr<const EventLog> &) {}
    virtual void onConferenceJoined(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    virtual void onConferenceLeft(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    // A single hook without a kind argument, while EventLogType has three ephemeral settings:
    // lifetime changed (14), enabled (15) and disabled (16). A handler tells them apart by the
    // event.
    virtual void onEphemeralEvent(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {}
    // This name, onEphemeralMessageDeleted and onNewMessageReaction also exist in
    // ChatMessageListener with other parameters. A class deriving from both must override each
    // signature separately, and it holds two Listener bases, so converting it to Listener directly
    // is ambiguous.
    virtual void onEphemeralMessageTimerStarted(const std::shared_ptr<ChatRoom> &,
                                                const std::shared_ptr<const EventLog> &) {}
    virtual void onEphemeralMessageDeleted(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<const EventLog> &) {
    }
    virtual void onConferenceAddressGeneration(const std::shared_ptr<ChatRoom> &) {}
    virtual void onParticipantRegistrationSubscriptionRequested(const std::shared_ptr<ChatRoom> &,
                                                                const std::shared_ptr<const Address> &) {}
    virtual void onParticipantRegistrationUnsubscriptionRequested(const std::shared_ptr<ChatRoom> &,
                                                                  const std::shared_ptr<const Address> &) {}
    // The message is passed as non-const, so a handler may change it and not just look at it.
    virtual void onChatMessageShouldBeStored(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<ChatMessage> &) {}
    virtual void onChatMessageParticipantImdnStateChanged(const std::shared_ptr<ChatRoom> &,
                                                          const std::shared_ptr<ChatMessage> &,
                                                          const std::shared_ptr<const ParticipantImdnState> &) {}
    virtual void onChatRoomRead(const std::shared_ptr<ChatRoom> &) {}
    // Takes the room as well as the message, so one listener on the room can follow reactions
    // without being added to each message.
    virtual void onNewMessageReaction(const std::shared_ptr<ChatRoom> &, const std::shared_ptr<ChatMessage> &,
                                      const std::shared_ptr<const ChatMessageReaction> &) {}
};

} // namespace vorlane
