/*
 * Gives access to one chat room: it builds messages, reads history, and manages members and
 * settings. Simple getters read the private object, while work that needs storage or the network
 * goes through engineOf(), which yields null for a deleted room or a missing engine; callers then
 * do nothing or return an empty, null, zero or false result. The create methods share
 * createEmptyMessage() and then fill in contents or mark the message as a forward, reply or edit;
 * none of them sends it. Mute and ephemeral settings change in memory first and are then saved by
 * the engine.
 */
#include "vorlane/ChatRoom.hpp"

#include "chat/ChatEngine.hpp"
#include "chat/ChatMessagePrivate.hpp"
#include "chat/ChatRoomPrivate.hpp"
#include "chat/ContentPrivate.hpp"
#include "vorlane/ChatMessage.hpp"
#include "vorlane/Content.hpp"
#include "vorlane/EventLog.hpp"
#include "vorlane/Participant.hpp"
#include "vorlane/Recorder.hpp"

#include <QFileInfo>

#include <algorithm>

namespace vorlane {

namespace {

// The engine of a room that is still there, or null.
std::shared_ptr<ChatEngine> engineOf(const ChatRoomPrivate &d) {
    // The deleted flag is tested before the lock, so a room object still held after deletion can
    // no longer reach the engine, even while the engine is alive.
    return d.deleted ? nullptr : d.engine.lock();
}

// Decides which of the two file lists a content goes to: getMediaContents() keeps what passes,
// getDocumentContents() keeps the rest. Audio, voice recordings included, therefore counts as a
// document.
bool isMedia(const Content &content) {
    return content.getType() == "image" || content.getType() == "video";
}

} // namespace

ChatRoom::ChatRoom()
    : d(std::make_unique<ChatRoomPrivate>()) {}
ChatRoom::~ChatRoom() = default;

void ChatRoom::addListener(const std::shared_ptr<ChatRoomListener> &listener) {
    d->listeners.add(listener);
}
void ChatRoom::removeListener(const std::shared_ptr<ChatRoomListener> &listener) {
    d->listeners.remove(listener);
}

// Null when the room is deleted or the engine is gone, as for the other create methods.
std::shared_ptr<ChatMessage> ChatRoom::createMessageFromUtf8(const std::string &text) {
    auto message = createEmptyMessage();
    if (message)
        message->addUtf8TextContent(text);
    return message;
}
std::shared_ptr<ChatMessage> ChatRoom::createEmptyMessage() {
    auto engine = engineOf(*d);
    return engine ? engine->createMessage(*this) : nullptr;
}
// Copies text and files that exist on disk. Other contents, such as a file not yet downloaded, are
// left out, so the result can be empty. With a null original the new message comes back empty and
// without the forward mark.
std::shared_ptr<ChatMessage> ChatRoom::createForwardMessage(const std::shared_ptr<ChatMessage> &original) {
    auto message = createEmptyMessage();
    if (!message || !original)
        return message;
    for (const auto &content : original->getContents()) {
        if (content->isText()) {
            message->addUtf8TextContent(content->getUtf8Text());
        } else if (content->isFile()) {
            // A new object is needed because addFileContent() may rename what it is given; sharing
            // the content would rename it in the original message too. The copy also starts
            // without the transfer flag and the server location.
            auto copy = std::make_shared<Content>();
            copy->setType(content->getType());
            copy->setSubtype(content->getSubtype());
            copy->setName(content->getName());
            copy->setSize(content->getFileSize());
            copy->setFilePath(content->getFilePath());
            // A forwarded voice message stays one.
            if (content->isVoiceRecording())
                copy->setVoiceRecording(content->getFileDuration());
            message->addFileContent(copy);
        }
    }
    ChatMessagePrivate::of(*message).forward = true;
    return message;
}
// Only the id of the original is kept; ChatMessage::getReplyMessage() finds the message again from
// it. A null original gives an ordinary empty message.
std::shared_ptr<ChatMessage> ChatRoom::createReplyMessage(const std::shared_ptr<ChatMessage> &original) {
    auto message = createEmptyMessage();
    if (message && original)
        ChatMessagePrivate::of(*message).replyId = original->getMessageId();
    return message;
}
// The recorder must be closed and its file must exist. Both are checked before the engine is asked
// for a message, so a failed call creates none.
std::shared_ptr<ChatMessage> ChatRoom::createVoiceRecordingMessage(const std::shared_ptr<Recorder> &recorder) {
    if (!recorder || recorder->getState() != Recorder::State::Closed)
        return nullptr;
    const QFileInfo file(QString::fromStdString(recorder->getFile()));
    if (!file.isFile())
        return nullptr;
    auto message = createEmptyMessage();
    if (!message)
        return nullptr;
    auto content = std::make_shared<Content>();
    auto &c = ContentPrivate::of(*content);
    c.type = "audio";
    c.subtype = "x-matroska";
    c.name = file.fileName().toStdString();
    c.size = size_t(file.size());
    c.filePath = file.absoluteFilePath().toStdString();
    c.voiceRecording = true;
    // The duration is in milliseconds, the unit that Content::setVoiceRecording() stores in the
    // same field.
    c.duration = recorder->getDuration();
    message->addFileContent(content);
    return message;
}
// Starts an edit as a separate message that names the one it replaces. The caller still has to add
// the new text. Null when the original is not editable, for example when it was received or
// retracted.
std::shared_ptr<ChatMessage> ChatRoom::createReplacesMessage(const std::shared_ptr<ChatMessage> &original) {
    if (!original || !original->isEditable())
        return nullptr;
    auto message = createEmptyMessage();
    if (message)
        ChatMessagePrivate::of(*message).replacesId = original->getMessageId();
    return message;
}
void ChatRoom::composeTextMessage() {
    if (auto engine = engineOf(*d))
        engine->composing(*this);
}

// The engine takes a non-const room, hence the cast here and in the other history queries.
int ChatRoom::getHistoryEventsSize() const {
    auto engine = engineOf(*d);
    return engine ? engine->historySize(const_cast<ChatRoom &>(*this)) : 0;
}
// A count of zero or less is passed on as an end of -1: a count of 20 asks for 0 to 20, while 0
// and -5 both ask for 0 to -1.
std::list<std::shared_ptr<EventLog>> ChatRoom::getHistoryEvents(int count) const {
    auto engine = engineOf(*d);
    return engine ? engine->history(const_cast<ChatRoom &>(*this), 0, count <= 0 ? -1 : count)
                  : std::list<std::shared_ptr<EventLog>>();
}
std::list<std::shared_ptr<EventLog>> ChatRoom::getHistoryRangeEvents(int begin, int end) const {
    auto engine = engineOf(*d);
    return engine ? engine->history(const_cast<ChatRoom &>(*this), begin, end) : std::list<std::shared_ptr<EventLog>>();
}
std::list<std::shared_ptr<EventLog>> ChatRoom::getHistoryRangeNear(unsigned before, unsigned after,
                                                                   const std::shared_ptr<const EventLog> &event,
                                                                   unsigned filters) const {
    auto engine = engineOf(*d);
    return engine ? engine->historyNear(const_cast<ChatRoom &>(*this), before, after, event, filters)
                  : std::list<std::shared_ptr<EventLog>>();
}
std::list<std::shared_ptr<EventLog>> ChatRoom::getHistoryRangeBetween(const std::shared_ptr<const EventLog> &first,
                                                                      const std::shared_ptr<const EventLog> &last,
                                                                      unsigned filters) const {
    auto engine = engineOf(*d);
    return engine ? engine->historyBetween(const_cast<ChatRoom &>(*this), first, last, filters)
                  : std::list<std::shared_ptr<EventLog>>();
}
std::shared_ptr<EventLog> ChatRoom::searchChatMessageByText(const std::string &text,
                                                            const std::shared_ptr<const EventLog> &from,
                                                            SearchDirection direction) const {
    auto engine = engineOf(*d);
    return engine ? engine->searchText(const_cast<ChatRoom &>(*this), text, from, direction) : nullptr;
}
std::shared_ptr<ChatMessage> ChatRoom::getLastMessageInHistory() const {
    auto engine = engineOf(*d);
    return engine ? engine->lastMessage(const_cast<ChatRoom &>(*this)) : nullptr;
}
time_t ChatRoom::getLastUpdateTime() const {
    return d->lastUpdate;
}
int ChatRoom::getUnreadMessagesCount() const {
    return d->unread;
}
// Fetches all file contents again on each call and filters its own list, so callers may change the
// result freely.
std::list<std::shared_ptr<Content>> ChatRoom::getMediaContents() const {
    auto engine = engineOf(*d);
    auto contents =
        engine ? engine->fileContents(const_cast<ChatRoom &>(*this)) : std::list<std::shared_ptr<Content>>();
    contents.remove_if([](const std::shared_ptr<Content> &c) { return !isMedia(*c); });
    return contents;
}
std::list<std::shared_ptr<Content>> ChatRoom::getDocumentContents() const {
    auto engine = engineOf(*d);
    auto contents =
        engine ? engine->fileContents(const_cast<ChatRoom &>(*this)) : std::list<std::shared_ptr<Content>>();
    contents.remove_if([](const std::shared_ptr<Content> &c) { return isMedia(*c); });
    return contents;
}
// True when at least one bit of the mask is set, not only when all are: capabilities 5 with mask 3
// share bit 1, so the answer is true. A mask of 0 is always false.
bool ChatRoom::hasCapability(int mask) const {
    return (d->capabilities & unsigned(mask)) != 0;
}
unsigned ChatRoom::getCapabilities() const {
    return d->capabilities;
}

std::string ChatRoom::getIdentifier() const {
    return d->identifier;
}
std::shared_ptr<const Address> ChatRoom::getPeerAddress() const {
    return d->peer;
}
std::shared_ptr<const Address> ChatRoom::getLocalAddress() const {
    return d->local;
}
std::shared_ptr<Account> ChatRoom::getAccount() const {
    return d->account;
}
std::shared_ptr<ConferenceInfo> ChatRoom::getConferenceInfo() const {
    return d->conferenceInfo;
}
ChatRoom::State ChatRoom::getState() const {
    return d->state;
}
// The deleted flag is checked besides the state, so the room is read-only as soon as either of
// them says so.
bool ChatRoom::isReadOnly() const {
    return d->deleted || d->state == State::Terminated || d->state == State::Deleted;
}
std::string ChatRoom::getSubject() const {
    return d->subject;
}
void ChatRoom::setSubject(const std::string &subject) {
    if (auto engine = engineOf(*d))
        engine->setSubject(*this, subject);
}

// Fills the list on first use although the method is const. The participant is stored, so later
// calls return the same object. A room without the Basic capability may return an empty list.
std::list<std::shared_ptr<Participant>> ChatRoom::getParticipants() const {
    // A basic room's one participant is its peer.
    if (d->participants.empty() && hasCapability(int(Capabilities::Basic)) && d->peer)
        d->participants.push_back(std::make_shared<Participant>(d->peer, false, 0));
    return d->participants;
}
std::shared_ptr<Participant> ChatRoom::getMe() const {
    return d->me;
}
bool ChatRoom::addParticipants(const std::list<std::shared_ptr<Address>> &addresses) {
    auto engine = engineOf(*d);
    return engine && engine->addParticipants(*this, addresses);
}
// Goes through the list version, so both have the same effect.
void ChatRoom::removeParticipant(const std::shared_ptr<Participant> &participant) {
    removeParticipants({participant});
}
void ChatRoom::removeParticipants(const std::list<std::shared_ptr<Participant>> &participants) {
    if (auto engine = engineOf(*d))
        engine->removeParticipants(*this, participants);
}
void ChatRoom::setParticipantAdminStatus(const std::shared_ptr<Participant> &participant, bool admin) {
    if (auto engine = engineOf(*d))
        engine->setAdmin(*this, participant, admin);
}

void ChatRoom::markAsRead() {
    if (auto engine = engineOf(*d))
        engine->markRoomAsRead(*this);
}
void ChatRoom::deleteHistory() {
    if (auto engine = engineOf(*d))
        engine->deleteHistory(*this);
}
void ChatRoom::leave() {
    if (auto engine = engineOf(*d))
        engine->leave(*this);
}
void ChatRoom::deleteMessage(const std::shared_ptr<ChatMessage> &message) {
    if (auto engine = engineOf(*d))
        engine->deleteMessage(*this, message);
}
void ChatRoom::retractMessage(const std::shared_ptr<ChatMessage> &message) {
    if (auto engine = engineOf(*d))
        engine->retract(*this, message);
}
bool ChatRoom::getMuted() const {
    return d->muted;
}
// The field is set before saveRoom() so that the engine sees the new value. Without an engine the
// change lives only in this object.
void ChatRoom::setMuted(bool muted) {
    d->muted = muted;
    if (auto engine = engineOf(*d))
        engine->saveRoom(*this);
}
bool ChatRoom::ephemeralEnabled() const {
    return d->ephemeral;
}
long ChatRoom::getEphemeralLifetime() const {
    return d->ephemeralLifetime;
}
long ChatRoom::getEphemeralNotReadLifetime() const {
    return d->ephemeralNotReadLifetime;
}
// A lifetime of zero or less switches the mode off and is stored as 0: calling with -5 leaves
// ephemeral false and the lifetime 0.
void ChatRoom::activateEphemeral(long lifetime, long notReadLifetime) {
    // The old values are read before the fields are overwritten, because ephemeralChanged() is
    // given them to compare with the new ones.
    const bool wasEnabled = d->ephemeral;
    const long oldLifetime = d->ephemeralLifetime;
    d->ephemeral = lifetime > 0;
    d->ephemeralLifetime = std::max(0L, lifetime);
    d->ephemeralNotReadLifetime = std::max(0L, notReadLifetime);
    if (auto engine = engineOf(*d)) {
        engine->saveRoom(*this);
        engine->ephemeralChanged(*this, wasEnabled, oldLifetime);
    }
}
// Only the switch is cleared. Both lifetimes stay, so getEphemeralLifetime() can still be above
// zero while ephemeralEnabled() is false.
void ChatRoom::deactivateEphemeral() {
    const bool wasEnabled = d->ephemeral;
    d->ephemeral = false;
    if (auto engine = engineOf(*d)) {
        engine->saveRoom(*this);
        // The lifetime was not touched here, so the current value is also the old one.
        engine->ephemeralChanged(*this, wasEnabled, d->ephemeralLifetime);
    }
}

} // namespace vorlane
