/*
 * Wraps one chat room: creates messages for it, reads its history and properties, changes its
 * settings and participants, and passes its callbacks on as signals. Nothing about the room is
 * cached, so each getter asks the library object and returns an empty value when there is none.
 * Created messages are returned unsent to the caller. Two signals of CoreModel, for rooms read and
 * rooms muted, are shared by all models and filtered here by room. That keeps several models of
 * the same room in step.
 */
#include "model/chat/ChatModel.hpp"

#include <QSet>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/chat/ChatMessageContentModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Participant.hpp>

namespace {

// Gives the address without display name or parameters of the contact, so two participants can be
// compared as plain text. A missing participant or address gives an empty string, which callers
// must not take for a match.
QString uriOf(const std::shared_ptr<vorlane::Participant> &participant) {
    return participant && participant->getAddress()
               ? Utils::fromCoreString(participant->getAddress()->asStringUriOnly())
               : QString();
}

} // namespace

ChatModel::ChatModel(const std::shared_ptr<vorlane::ChatRoom> &chatRoom) {
    setLibraryObject(chatRoom);
    checkLibraryThread(nameOfClass());
    if (auto core = CoreModel::getInstance()) {
        // The core reports on every room, so the handler compares the pointer with its own room
        // and ignores the others. The null check keeps a model without a room from matching an
        // empty report.
        m_chatRoomReadConnection =
            connect(core.get(), &CoreModel::chatRoomRead, this,
                    [this](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &room) {
                        if (room && room == getLibraryObject())
                            emit messagesRead();
                    });
        // Hears the change even when another model of the same room made it; setMuted() relies on
        // this connection for its own signal.
        m_chatRoomMutedConnection = connect(core.get(), &CoreModel::chatRoomMutedChanged, this,
                                            [this](const std::shared_ptr<vorlane::ChatRoom> &room, bool muted) {
                                                if (room && room == getLibraryObject())
                                                    emit mutedChanged(muted);
                                            });
    }
    // Brings a room that already has ephemeral messages in line with the configured not-read
    // lifetime. A room without them is not switched on here.
    if (chatRoom && chatRoom->ephemeralEnabled()) {
        auto settings = SettingsModel::getInstance();
        const int configured = settings ? settings->getEphemeralNotReadLifetime() : -1;
        const long lifetime = chatRoom->getEphemeralLifetime();
        // A configured 0 or a room lifetime of 0 leaves the room as it is. With a room lifetime of
        // 86400 and a setting of 3600 the call is activateEphemeral(86400, 3600); with -1 the
        // second number is the one the room already has.
        if (configured != 0 && lifetime != 0) {
            // -1 means "no setting": the room keeps the not-read lifetime it was given.
            const long notRead = configured == -1 ? chatRoom->getEphemeralNotReadLifetime() : configured;
            chatRoom->activateEphemeral(lifetime, notRead);
            emit ephemeralNotReadLifetimeChanged(int(notRead));
        }
    }
}

ChatModel::~ChatModel() {
    checkLibraryThread(QStringLiteral("~") + nameOfClass());
    // The two connections to the shared core are cut explicitly, so a read or mute report cannot
    // reach a model that is being destroyed.
    disconnect(m_chatRoomReadConnection);
    disconnect(m_chatRoomMutedConnection);
}

// ---- messages ----

std::shared_ptr<vorlane::ChatMessage> ChatModel::createTextMessageFromText(const QString &text) {
    // For plain text alone; createMessage() is the way to combine text with files. Without a room
    // the result is null.
    auto room = getLibraryObject();
    return room ? room->createMessageFromUtf8(Utils::toCoreString(text)) : nullptr;
}

// Builds a message from several parts, starting with an empty one. The files go in first in the
// order of the list and the text last, so two pictures and a caption give three parts with the
// caption at the end.
std::shared_ptr<vorlane::ChatMessage>
ChatModel::createMessage(const QString &text, const QList<std::shared_ptr<ChatMessageContentModel>> &contents) {
    auto room = getLibraryObject();
    auto message = room ? room->createEmptyMessage() : nullptr;
    if (!message)
        return nullptr;
    // Null entries and models without a library content are passed over, so the rest of the
    // message is still built.
    for (const auto &content : contents)
        if (content && content->getContent())
            message->addFileContent(content->getContent());
    // Empty text adds no part, so a message of files alone has no blank text in it.
    if (!text.isEmpty())
        message->addUtf8TextContent(Utils::toCoreString(text));
    return message;
}

// The room of this model is the target of the forward; the message given may come from another
// room.
std::shared_ptr<vorlane::ChatMessage>
ChatModel::createForwardMessage(const std::shared_ptr<vorlane::ChatMessage> &message) {
    auto room = getLibraryObject();
    return room ? room->createForwardMessage(message) : nullptr;
}

// The library links the new message to the one given. The reply's own text and files are still to
// be added by the caller.
std::shared_ptr<vorlane::ChatMessage>
ChatModel::createReplyMessage(const std::shared_ptr<vorlane::ChatMessage> &message) {
    auto room = getLibraryObject();
    return room ? room->createReplyMessage(message) : nullptr;
}

// Gives the message that takes the place of an earlier one; it has no effect on that one until it
// is filled and sent.
std::shared_ptr<vorlane::ChatMessage>
ChatModel::createReplacesMessage(const std::shared_ptr<vorlane::ChatMessage> &message) {
    auto room = getLibraryObject();
    return room ? room->createReplacesMessage(message) : nullptr;
}

// The recorder is handed on as it is, so the recording should be finished before this call.
std::shared_ptr<vorlane::ChatMessage>
ChatModel::createVoiceRecordingMessage(const std::shared_ptr<vorlane::Recorder> &recorder) {
    auto room = getLibraryObject();
    return room ? room->createVoiceRecordingMessage(recorder) : nullptr;
}

// Tells the library that the user is typing; to be called again as typing goes on, since no state
// is kept here.
void ChatModel::compose() {
    if (auto room = getLibraryObject())
        room->composeTextMessage();
}

// ---- history ----

ChatModel::EventLogs ChatModel::getHistory() const {
    auto room = getLibraryObject();
    return room ? room->getHistoryEvents(0) : EventLogs();
}

// Both bounds go to the library unchanged; nothing here checks their order or compares them with
// the history size.
ChatModel::EventLogs ChatModel::getHistoryRange(int begin, int end) const {
    auto room = getLibraryObject();
    return room ? room->getHistoryRangeEvents(begin, end) : EventLogs();
}

// The range is given by two events instead of positions, so it stays right when new events arrive
// in the meantime.
ChatModel::EventLogs ChatModel::getHistoryRangeBetween(const std::shared_ptr<const vorlane::EventLog> &first,
                                                       const std::shared_ptr<const vorlane::EventLog> &last,
                                                       unsigned filters) const {
    auto room = getLibraryObject();
    return room ? room->getHistoryRangeBetween(first, last, filters) : EventLogs();
}

// Loads a window around one event, for instance 10 before and 20 after a search result; near an
// end of the history fewer may come back.
ChatModel::EventLogs ChatModel::getHistoryRangeNear(unsigned before, unsigned after,
                                                    const std::shared_ptr<const vorlane::EventLog> &event,
                                                    unsigned filters) const {
    auto room = getLibraryObject();
    return room ? room->getHistoryRangeNear(before, after, event, filters) : EventLogs();
}

// Counts events, not just messages, so it fits the ranges of getHistoryRange() and can exceed the
// number of messages.
int ChatModel::getHistorySizeEvents() const {
    auto room = getLibraryObject();
    return room ? room->getHistoryEventsSize() : 0;
}

// The search goes from the given event in the given direction. Passing the last result as the
// start gives the next one; null means that nothing was found or that there is no room.
std::shared_ptr<vorlane::EventLog> ChatModel::searchMessageByText(const QString &text,
                                                                  const std::shared_ptr<const vorlane::EventLog> &from,
                                                                  vorlane::SearchDirection direction) const {
    auto room = getLibraryObject();
    return room ? room->searchChatMessageByText(Utils::toCoreString(text), from, direction) : nullptr;
}

std::shared_ptr<vorlane::ChatMessage> ChatModel::getLastChatMessage() const {
    auto room = getLibraryObject();
    return room ? room->getLastMessageInHistory() : nullptr;
}

// The library gives seconds since the epoch. Without a room the result is an invalid QDateTime,
// which callers can tell from a real time with isValid().
QDateTime ChatModel::getLastUpdateTime() const {
    auto room = getLibraryObject();
    return room ? QDateTime::fromSecsSinceEpoch(qint64(room->getLastUpdateTime())) : QDateTime();
}

int ChatModel::getUnreadMessagesCount() const {
    auto room = getLibraryObject();
    return room ? room->getUnreadMessagesCount() : 0;
}

// Documents and media are two separate lists in the library; this one and getSharedMedias() have
// to be joined to show all shared files.
std::list<std::shared_ptr<vorlane::Content>> ChatModel::getSharedDocuments() const {
    auto room = getLibraryObject();
    return room ? room->getDocumentContents() : std::list<std::shared_ptr<vorlane::Content>>();
}

std::list<std::shared_ptr<vorlane::Content>> ChatModel::getSharedMedias() const {
    auto room = getLibraryObject();
    return room ? room->getMediaContents() : std::list<std::shared_ptr<vorlane::Content>>();
}

// A mask in which one bit stands for each capability, so 0 without a room means none. To test a
// single one, hasCapability() is simpler.
unsigned int ChatModel::getCapabilities() const {
    auto room = getLibraryObject();
    return room ? room->getCapabilities() : 0;
}

bool ChatModel::hasCapability(int capability) const {
    auto room = getLibraryObject();
    return room && room->hasCapability(capability);
}

// The order of the tests decides the title, as a room can have several capabilities at once. A
// one-to-one room that is also a conference is named after the other person, because OneToOne is
// tested before Conference; a group falls through to its subject.
QString ChatModel::getTitle() const {
    auto room = getLibraryObject();
    if (!room)
        return {};
    // A basic room has no need of a participant list here: its peer address names the other side.
    if (room->hasCapability(int(vorlane::ChatRoom::Capabilities::Basic)))
        return ToolModel::getDisplayName(room->getPeerAddress());
    if (room->hasCapability(int(vorlane::ChatRoom::Capabilities::OneToOne))) {
        // The list can be empty, for instance when the other person has left, so the title is then
        // empty and front() is not called.
        const auto participants = room->getParticipants();
        return participants.empty() || !participants.front()
                   ? QString()
                   : ToolModel::getDisplayName(participants.front()->getAddress());
    }
    if (room->hasCapability(int(vorlane::ChatRoom::Capabilities::Conference)))
        return Utils::fromCoreString(room->getSubject());
    return {};
}

// ---- actions ----

void ChatModel::markAsRead() {
    if (auto room = getLibraryObject())
        room->markAsRead();
    // Emitted directly, so this model's listeners need not wait for the core. If the core reports
    // the room as read too, messagesRead comes a second time, which handlers must bear.
    emit messagesRead();
}

// Removes the events but keeps the room; deleteChatRoom() removes the room itself.
void ChatModel::deleteHistory() {
    if (auto room = getLibraryObject())
        room->deleteHistory();
    emit historyDeleted();
}

// Emits nothing of its own, unlike deleteMessageFromChatRoom() of ChatMessageModel, which tells
// its listeners.
void ChatModel::deleteMessage(const std::shared_ptr<vorlane::ChatMessage> &message) {
    if (auto room = getLibraryObject())
        room->deleteMessage(message);
}

// Rooms belong to the core, so the deletion is asked of it and not of the room. This model still
// holds its library object afterwards.
void ChatModel::deleteChatRoom() {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (core && getLibraryObject())
        core->deleteChatRoom(getLibraryObject());
}

// Leaving does not delete: the room and its history stay until deleteChatRoom() or deleteHistory()
// is called.
void ChatModel::leave() {
    if (auto room = getLibraryObject())
        room->leave();
}

// When the core is there, this model's mutedChanged comes back through the connection made in the
// constructor. The direct emit is just the fallback; doing both would signal the change twice.
void ChatModel::setMuted(bool muted) {
    auto room = getLibraryObject();
    if (room)
        room->setMuted(muted);
    // Every model of the room hears it, this one among them: a conversation list made anew holds other models.
    if (auto core = CoreModel::getInstance(); core && room)
        emit core->chatRoomMutedChanged(room, muted);
    else
        emit mutedChanged(muted);
}

// A lifetime of 0 switches ephemeral messages off and any other value switches them on. Setting
// 3600 with no configured not-read lifetime activates the room with 3600 and the not-read value it
// already had, then emits the lifetime 3600 and enabled true.
void ChatModel::setEphemeralLifetime(int seconds) {
    auto room = getLibraryObject();
    if (room && seconds != 0) {
        auto settings = SettingsModel::getInstance();
        // Same rule as in the constructor: -1 stands for no setting and gives way to the room's
        // own value.
        long notRead = settings ? settings->getEphemeralNotReadLifetime() : -1;
        if (notRead == -1)
            notRead = room->getEphemeralNotReadLifetime();
        room->activateEphemeral(seconds, notRead);
    } else if (room) {
        room->deactivateEphemeral();
    }
    emit ephemeralLifetimeChanged(seconds);
    emit ephemeralEnableChanged(seconds != 0);
}

// The new subject is a request to the library; subjectChanged is emitted when the library reports
// the change.
void ChatModel::setSubject(const QString &subject) {
    if (auto room = getLibraryObject())
        room->setSubject(Utils::toCoreString(subject));
}

// The text must equal the participant's uri exactly, so a display name or extra parameters prevent
// a match. An empty address is refused first, as it would equal the uri of a participant without
// an address.
void ChatModel::removeParticipant(const QString &sipAddress) {
    auto room = getLibraryObject();
    if (!room || sipAddress.isEmpty())
        return;
    for (const auto &participant : room->getParticipants())
        if (participant && uriOf(participant) == sipAddress) {
            room->removeParticipant(participant);
            // Returns right after the change, so the loop does not go on over a list that has just
            // been altered.
            return;
        }
}

void ChatModel::toggleParticipantAdminStatus(const QString &sipAddress) {
    auto room = getLibraryObject();
    if (!room || sipAddress.isEmpty())
        return;
    for (const auto &participant : room->getParticipants())
        if (participant && uriOf(participant) == sipAddress) {
            // The new status is the opposite of the one the library holds now, so two calls in a
            // row need the first to have taken effect.
            room->setParticipantAdminStatus(participant, !participant->isAdmin());
            return;
        }
}

// Makes the room's participants match the given list with as few changes as possible. With A and B
// in the room and B and C wanted, B is struck off and kept, A is removed, and C is what remains to
// be added.
void ChatModel::setParticipantAddresses(const QStringList &addresses) {
    auto room = getLibraryObject();
    if (!room)
        return;
    // The set drops duplicates, so no address is added twice. Its order is not that of the list,
    // so participants are added in no fixed order.
    QSet<QString> wanted(addresses.begin(), addresses.end());
    // Without this, a participant lacking an address would match an empty entry and be kept.
    wanted.remove(QString());
    bool changed = false;
    bool success = true;
    for (const auto &participant : room->getParticipants()) {
        const QString uri = uriOf(participant);
        // remove() returns true if the uri was in the set, so one call both recognises a
        // participant to keep and strikes it off the additions.
        if (wanted.remove(uri))
            continue;
        room->removeParticipants({participant});
        changed = true;
    }
    // The own entry has to go before the additions start, since it is not expected among the
    // participants just looked through.
    if (auto me = room->getMe())
        wanted.remove(uriOf(me));
    // The user's own identity is never added, whether or not the room lists a local participant.
    if (auto local = room->getLocalAddress())
        wanted.remove(Utils::fromCoreString(local->asStringUriOnly()));
    // What is left are addresses not yet in the room. as_const keeps the loop from detaching the
    // set.
    for (const auto &text : std::as_const(wanted)) {
        auto address = vorlane::Factory::get()->createAddress(Utils::toCoreString(text));
        // Text that cannot be read as an address is passed over and counts neither as a change nor
        // as a failure.
        if (!address)
            continue;
        changed = true;
        // The call stands before success in the condition on purpose: the other way round, one
        // failed addition would skip all later ones. Success true, then false, then true gives
        // false in the end.
        success = room->addParticipants({address}) && success;
    }
    // Silent when the list already matched. The flag speaks for the additions alone, as the
    // removals give no result here.
    if (changed)
        emit participantAddressesChanged(room, success);
}

// ---- listener ----

void ChatModel::onIsComposingReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                      const std::shared_ptr<const vorlane::Address> &remoteAddress, bool isComposing) {
    // The callbacks from here to the end just pass on what the library reports. They store
    // nothing, so a handler that asks a getter sees the room's present state.
    emit isComposingReceived(chatRoom, remoteAddress, isComposing);
}
void ChatModel::onMessageReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                  const std::shared_ptr<vorlane::ChatMessage> &message) {
    emit messageReceived(chatRoom, message);
}
// A group of messages comes as one list, so a view can insert them in one step; handlers of
// messageReceived do not see a group through this signal.
void ChatModel::onMessagesReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                   const std::list<std::shared_ptr<vorlane::ChatMessage>> &chatMessages) {
    emit messagesReceived(chatRoom, chatMessages);
}
void ChatModel::onNewEvent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                           const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit newEvent(chatRoom, eventLog);
}
void ChatModel::onNewEvents(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                            const std::list<std::shared_ptr<vorlane::EventLog>> &eventLogs) {
    emit newEvents(chatRoom, eventLogs);
}
// Carries the event log and not the message itself, which suits the history getters that also work
// with events.
void ChatModel::onChatMessageReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                      const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit chatMessageReceived(chatRoom, eventLog);
}
void ChatModel::onChatMessagesReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                       const std::list<std::shared_ptr<vorlane::EventLog>> &eventLogs) {
    emit chatMessagesReceived(chatRoom, eventLogs);
}
// Sending and sent are separate signals, so a view can show a message before the library reports
// it as sent.
void ChatModel::onChatMessageSending(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                     const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit chatMessageSending(chatRoom, eventLog);
}
void ChatModel::onChatMessageSent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                  const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit chatMessageSent(chatRoom, eventLog);
}
// Participants are read from the room at each call, so this model has no list of its own to
// update.
void ChatModel::onParticipantAdded(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                   const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit participantAdded(chatRoom, eventLog);
}
void ChatModel::onParticipantRemoved(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                     const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit participantRemoved(chatRoom, eventLog);
}
void ChatModel::onParticipantAdminStatusChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                                const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit participantAdminStatusChanged(chatRoom, eventLog);
}
// The state comes along as an argument; handlers should use it and not ask again, as it may have
// moved on.
void ChatModel::onStateChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom, vorlane::ChatRoom::State newState) {
    emit stateChanged(chatRoom, newState);
}
void ChatModel::onSecurityEvent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit securityEvent(chatRoom, eventLog);
}
// getTitle() reads the subject afresh, so handlers can simply ask for the title again.
void ChatModel::onSubjectChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                 const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit subjectChanged(chatRoom, eventLog);
}
void ChatModel::onUndecryptableMessageReceived(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                               const std::shared_ptr<vorlane::ChatMessage> &message) {
    emit undecryptableMessageReceived(chatRoom, message);
}
void ChatModel::onParticipantDeviceAdded(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                         const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit participantDeviceAdded(chatRoom, eventLog);
}
void ChatModel::onParticipantDeviceRemoved(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                           const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit participantDeviceRemoved(chatRoom, eventLog);
}
// Differs from its neighbours in carrying the device's new state next to the event.
void ChatModel::onParticipantDeviceStateChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                                const std::shared_ptr<const vorlane::EventLog> &eventLog,
                                                vorlane::ParticipantDeviceState state) {
    emit participantDeviceStateChanged(chatRoom, eventLog, state);
}
void ChatModel::onParticipantDeviceMediaAvailabilityChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                                            const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit participantDeviceMediaAvailabilityChanged(chatRoom, eventLog);
}
void ChatModel::onConferenceJoined(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                   const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit conferenceJoined(chatRoom, eventLog);
}
void ChatModel::onConferenceLeft(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                 const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit conferenceLeft(chatRoom, eventLog);
}
void ChatModel::onEphemeralEvent(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                 const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit ephemeralEvent(chatRoom, eventLog);
}
// Concerns a message of the room; the countdown itself runs in ChatMessageModel, which has its own
// callback of this name.
void ChatModel::onEphemeralMessageTimerStarted(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                               const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit ephemeralMessageTimerStarted(chatRoom, eventLog);
}
// Nothing is deleted here. ChatMessageModel removes the message when its own callback comes; this
// signal lets a view of the room drop the event.
void ChatModel::onEphemeralMessageDeleted(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                          const std::shared_ptr<const vorlane::EventLog> &eventLog) {
    emit ephemeralMessageDeleted(chatRoom, eventLog);
}
void ChatModel::onConferenceAddressGeneration(const std::shared_ptr<vorlane::ChatRoom> &chatRoom) {
    emit conferenceAddressGeneration(chatRoom);
}
// Only announces the request; whoever handles the signal has to act on the subscription, and
// likewise on the end of it below.
void ChatModel::onParticipantRegistrationSubscriptionRequested(
    const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
    const std::shared_ptr<const vorlane::Address> &participantAddress) {
    emit participantRegistrationSubscriptionRequested(chatRoom, participantAddress);
}
void ChatModel::onParticipantRegistrationUnsubscriptionRequested(
    const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
    const std::shared_ptr<const vorlane::Address> &participantAddress) {
    emit participantRegistrationUnsubscriptionRequested(chatRoom, participantAddress);
}
void ChatModel::onChatMessageShouldBeStored(const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                            const std::shared_ptr<vorlane::ChatMessage> &message) {
    emit chatMessageShouldBeStored(chatRoom, message);
}
// The room-level counterpart of participantImdnStateChanged in ChatMessageModel; it names the
// message, so one listener can follow them all.
void ChatModel::onChatMessageParticipantImdnStateChanged(
    const std::shared_ptr<vorlane::ChatRoom> &chatRoom, const std::shared_ptr<vorlane::ChatMessage> &message,
    const std::shared_ptr<const vorlane::ParticipantImdnState> &state) {
    emit chatMessageParticipantImdnStateChanged(chatRoom, message, state);
}
// Comes straight from the room's listener, while messagesRead follows the core's signal or
// markAsRead(). Connecting to both can mean hearing of the same reading twice.
void ChatModel::onChatRoomRead(const std::shared_ptr<vorlane::ChatRoom> &chatRoom) {
    emit chatRoomRead(chatRoom);
}
