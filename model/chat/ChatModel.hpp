/*
 * Gives the application one object per vorlane::ChatRoom through which it builds messages, reads
 * history, changes the room and hears about what happens in it. Requests enter through the public
 * methods, while news travels the other way: the library calls the private overrides of
 * ChatRoomListener, and each of those with a body elsewhere has a signal counterpart with the same
 * parameters. A smaller group of signals, from historyDeleted to participantAddressesChanged, has
 * no such callback. Qt's moc takes the first base class as the QObject parent, so Listener has to
 * stay first in the base list.
 */
#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <list>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ChatRoomListener.hpp>

namespace vorlane {
// Forward declarations are enough here because these types appear only inside shared_ptr
// parameters and results. Code that calls their members still has to include the real headers.
class Content;
class Core;
class ParticipantImdnState;
class Recorder;
} // namespace vorlane
// Declared outside the namespace on purpose: inside vorlane it would name a different type, and
// createMessage would no longer find the application's class.
class ChatMessageContentModel;

// Library-thread model of one chat room: re-emits the room's callbacks as signals of the same
// names and performs every operation the application makes on a room. It keeps no state of its
// own; everything is read from the room.
class ChatModel : public ::Listener<vorlane::ChatRoom, vorlane::ChatRoomListener>,
                  public vorlane::ChatRoomListener,
                  public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatModel)
public:
    using EventLogs = std::list<std::shared_ptr<vorlane::EventLog>>;

    // Being explicit, it stops a bare room pointer from silently turning into a new model when
    // passed to a function that expects one.
    explicit ChatModel(const std::shared_ptr<vorlane::ChatRoom> &chatRoom);
    // The override compiles only because a base destructor is virtual, so deleting the model
    // through that base runs this destructor too.
    ~ChatModel() override;

    // Message factories; the message is returned unsent.
    std::shared_ptr<vorlane::ChatMessage> createTextMessageFromText(const QString &text);
    // The contents are the application's content models, not vorlane::Content objects, so callers
    // never handle the library type when attaching something.
    std::shared_ptr<vorlane::ChatMessage>
    createMessage(const QString &text, const QList<std::shared_ptr<ChatMessageContentModel>> &contents);
    // Forward, reply and replace share one signature, so the compiler cannot catch a call to the
    // wrong one.
    std::shared_ptr<vorlane::ChatMessage> createForwardMessage(const std::shared_ptr<vorlane::ChatMessage> &message);
    std::shared_ptr<vorlane::ChatMessage> createReplyMessage(const std::shared_ptr<vorlane::ChatMessage> &message);
    std::shared_ptr<vorlane::ChatMessage> createReplacesMessage(const std::shared_ptr<vorlane::ChatMessage> &message);
    // The recorder is passed as a shared pointer, so the caller's own reference remains valid
    // after the call and must be released separately.
    std::shared_ptr<vorlane::ChatMessage>
    createVoiceRecordingMessage(const std::shared_ptr<vorlane::Recorder> &recorder);
    // Unlike its neighbours this produces no message. The matching news from the other side
    // arrives through isComposingReceived.
    void compose();

    // History; lists are oldest first.
    [[nodiscard]] EventLogs getHistory() const;
    // Works on positions, unlike the two overloads of the idea below, which anchor on event
    // objects. A position remembered from an earlier call may denote another event once the
    // history has changed. Both bounds are int, so swapping them compiles without complaint.
    [[nodiscard]] EventLogs getHistoryRange(int begin, int end) const;
    [[nodiscard]] EventLogs getHistoryRangeBetween(const std::shared_ptr<const vorlane::EventLog> &first,
                                                   const std::shared_ptr<const vorlane::EventLog> &last,
                                                   unsigned filters) const;
    // The counts are unsigned, so a negative value wraps instead of being rejected: 5 - 8 gives
    // -3, which arrives as 4294967293 with a 32-bit unsigned. Clamp computed values to zero before
    // passing them.
    [[nodiscard]] EventLogs getHistoryRangeNear(unsigned before, unsigned after,
                                                const std::shared_ptr<const vorlane::EventLog> &event,
                                                unsigned filters) const;
    [[nodiscard]] int getHistorySizeEvents() const;
    // The returned pointer converts to the const pointer expected by from, so a hit can be fed
    // back in to continue the search in the same direction. A caller must be ready for a null
    // result before using it.
    [[nodiscard]] std::shared_ptr<vorlane::EventLog>
    searchMessageByText(const QString &text, const std::shared_ptr<const vorlane::EventLog> &from,
                        vorlane::SearchDirection direction) const;
    [[nodiscard]] std::shared_ptr<vorlane::ChatMessage> getLastChatMessage() const;
    [[nodiscard]] QDateTime getLastUpdateTime() const;
    // Read from the room at each call, so two calls around markAsRead or an incoming message can
    // differ. Keep the value in a local variable when one computation needs it twice.
    [[nodiscard]] int getUnreadMessagesCount() const;
    // Returns a new list by value each time. Take begin and end from one stored list, since
    // calling the getter twice would give iterators into two unrelated temporaries.
    [[nodiscard]] std::list<std::shared_ptr<vorlane::Content>> getSharedDocuments() const;
    [[nodiscard]] std::list<std::shared_ptr<vorlane::Content>> getSharedMedias() const;
    // The result is unsigned while hasCapability takes an int, so comparing the two directly mixes
    // signed and unsigned values.
    [[nodiscard]] unsigned int getCapabilities() const;
    [[nodiscard]] bool hasCapability(int capability) const;
    [[nodiscard]] QString getTitle() const;

    // Actions.
    void markAsRead();
    void deleteHistory();
    void deleteMessage(const std::shared_ptr<vorlane::ChatMessage> &message);
    void deleteChatRoom();
    void leave();
    // There is no getter for the muted flag in this class; mutedChanged carries the new value, so
    // a listener should keep what it receives.
    void setMuted(bool muted);
    // The unit is seconds, so other units must be converted first: one day is 24 * 3600 = 86400.
    void setEphemeralLifetime(int seconds);
    void setSubject(const QString &subject);
    void removeParticipant(const QString &sipAddress);
    // No target status is passed, unlike setMuted, so the outcome depends on the participant's
    // status at the time of the call. Check that status first when a definite result is needed.
    void toggleParticipantAdminStatus(const QString &sipAddress);
    // The void return tells nothing about the outcome; participantAddressesChanged is the signal
    // that carries a success flag.
    void setParticipantAddresses(const QStringList &addresses);

signals:
    // From here to ephemeralNotReadLifetimeChanged the signals do not say which room they concern.
    // A slot serving several models has to capture the model or otherwise identify the sender.
    void historyDeleted();
    void messagesRead();
    void mutedChanged(bool muted);
    void ephemeralEnableChanged(bool enable);
    void ephemeralLifetimeChanged(int time);
    void ephemeralNotReadLifetimeChanged(int time);
    void participantAddressesChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom, bool success);

    // Arguments are references for direct connections, but Qt copies them for queued ones. The
    // copied shared pointers keep the objects alive until the slot runs in the receiver's thread.
    void isComposingReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                             const std::shared_ptr<const vorlane::Address> &remoteAddress, bool isComposing);
    void messageReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                         const std::shared_ptr<vorlane::ChatMessage> &message);
    void messagesReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                          const std::list<std::shared_ptr<vorlane::ChatMessage>> &chatMessages);
    void newEvent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                  const std::shared_ptr<const vorlane::EventLog> &eventLog);
    // The list holds pointers to non-const events while newEvent passes a const one. A single
    // pointer converts to the const form, but the whole list does not, so a shared handler must
    // loop over the elements.
    void newEvents(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                   const std::list<std::shared_ptr<vorlane::EventLog>> &eventLogs);
    // Carries an event log, whereas the similarly named messageReceived carries the message
    // itself. Check the payload when choosing between them.
    void chatMessageReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                             const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void chatMessagesReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                              const std::list<std::shared_ptr<vorlane::EventLog>> &eventLogs);
    void chatMessageSending(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                            const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void chatMessageSent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                         const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void participantAdded(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                          const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void participantRemoved(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                            const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void participantAdminStatusChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                       const std::shared_ptr<const vorlane::EventLog> &eventLog);
    // State is nested in ChatRoom and so cannot be forward declared on its own, which is why the
    // full ChatRoom header is included above.
    void stateChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom, vorlane::ChatRoom::State newState);
    void securityEvent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                       const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void subjectChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                        const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void undecryptableMessageReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                      const std::shared_ptr<vorlane::ChatMessage> &message);
    void participantDeviceAdded(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void participantDeviceRemoved(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                  const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void participantDeviceStateChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                       const std::shared_ptr<const vorlane::EventLog> &eventLog,
                                       vorlane::ParticipantDeviceState state);
    void participantDeviceMediaAvailabilityChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                                   const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void conferenceJoined(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                          const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void conferenceLeft(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                        const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void ephemeralEvent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                        const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void ephemeralMessageTimerStarted(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                      const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void ephemeralMessageDeleted(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                 const std::shared_ptr<const vorlane::EventLog> &eventLog);
    void conferenceAddressGeneration(const std::shared_ptr<vorlane::ChatRoom> &chatRoom);
    void
    participantRegistrationSubscriptionRequested(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                                 const std::shared_ptr<const vorlane::Address> &participantAddress);
    void
    participantRegistrationUnsubscriptionRequested(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                                   const std::shared_ptr<const vorlane::Address> &participantAddress);
    // A queued slot runs only after the emission has returned, so nothing it does to the message
    // can influence the callback in progress. Use a direct connection when the slot must act
    // before then.
    void chatMessageShouldBeStored(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                   const std::shared_ptr<vorlane::ChatMessage> &message);
    void chatMessageParticipantImdnStateChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                                const std::shared_ptr<vorlane::ChatMessage> &message,
                                                const std::shared_ptr<const vorlane::ParticipantImdnState> &state);
    // Distinct from messagesRead, which has no room argument and no listener callback behind it.
    void chatRoomRead(const std::shared_ptr<vorlane::ChatRoom> &chatRoom);

private:
    // Private overrides are still reached by virtual dispatch through ChatRoomListener, while code
    // holding a ChatModel cannot call them by mistake. The override keyword turns any signature
    // mismatch with the library into a build error; without it the method would become an
    // unrelated function and the event would be lost silently.
    void onIsComposingReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                               const std::shared_ptr<const vorlane::Address> &remoteAddress, bool isComposing) override;
    void onMessageReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                           const std::shared_ptr<vorlane::ChatMessage> &message) override;
    void onMessagesReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                            const std::list<std::shared_ptr<vorlane::ChatMessage>> &chatMessages) override;
    void onNewEvent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                    const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onNewEvents(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                     const std::list<std::shared_ptr<vorlane::EventLog>> &eventLogs) override;
    void onChatMessageReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                               const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onChatMessagesReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                const std::list<std::shared_ptr<vorlane::EventLog>> &eventLogs) override;
    void onChatMessageSending(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                              const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    // Callback and signal differ only by the prefix, as in onChatMessageSent and chatMessageSent.
    // Change the parameters of both together, or the forwarding no longer fits.
    void onChatMessageSent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                           const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onParticipantAdded(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                            const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onParticipantRemoved(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                              const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onParticipantAdminStatusChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                         const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onStateChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom, vorlane::ChatRoom::State newState) override;
    void onSecurityEvent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                         const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onSubjectChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                          const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onUndecryptableMessageReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                        const std::shared_ptr<vorlane::ChatMessage> &message) override;
    void onParticipantDeviceAdded(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                  const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onParticipantDeviceRemoved(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                    const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onParticipantDeviceStateChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                         const std::shared_ptr<const vorlane::EventLog> &eventLog,
                                         vorlane::ParticipantDeviceState state) override;
    void onParticipantDeviceMediaAvailabilityChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                                     const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onConferenceJoined(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                            const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onConferenceLeft(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                          const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onEphemeralEvent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                          const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onEphemeralMessageTimerStarted(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                        const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onEphemeralMessageDeleted(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                   const std::shared_ptr<const vorlane::EventLog> &eventLog) override;
    void onConferenceAddressGeneration(const std::shared_ptr<vorlane::ChatRoom> &chatRoom) override;
    void onParticipantRegistrationSubscriptionRequested(
        const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
        const std::shared_ptr<const vorlane::Address> &participantAddress) override;
    void onParticipantRegistrationUnsubscriptionRequested(
        const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
        const std::shared_ptr<const vorlane::Address> &participantAddress) override;
    void onChatMessageShouldBeStored(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                     const std::shared_ptr<vorlane::ChatMessage> &message) override;
    void onChatMessageParticipantImdnStateChanged(
        const std::shared_ptr<vorlane::ChatRoom> &chatRoom, const std::shared_ptr<vorlane::ChatMessage> &message,
        const std::shared_ptr<const vorlane::ParticipantImdnState> &state) override;
    void onChatRoomRead(const std::shared_ptr<vorlane::ChatRoom> &chatRoom) override;
    // Reactions are reported by the message model.
    void onNewMessageReaction(const std::shared_ptr<vorlane::ChatRoom> &, const std::shared_ptr<vorlane::ChatMessage> &,
                              const std::shared_ptr<const vorlane::ChatMessageReaction> &) override {}

    // Handle for undoing one particular connection with QObject::disconnect. Destroying or
    // overwriting the handle does not disconnect anything, so disconnect before assigning a new
    // one.
    QMetaObject::Connection m_chatRoomReadConnection;
    // Kept apart from the read connection so that either can be dropped without touching the
    // other. A default-constructed handle tests as false, which tells whether a connection was
    // ever made.
    QMetaObject::Connection m_chatRoomMutedConnection;
};
