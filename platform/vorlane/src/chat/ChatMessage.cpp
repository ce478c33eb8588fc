/*
 * Keeps the state of one chat message in a private object and hands actions such as sending,
 * marking as read and file transfer to the chat engine. Engine, room and event are held weakly, so
 * code here locks them at each use; once they are gone, actions do nothing and lookups give null
 * or false. The actions pass shared_from_this(), so the message has to be owned by a shared_ptr.
 * Receipts and reactions sit in maps on the same private object, and the queries here turn them
 * into lists.
 */
#include "vorlane/ChatMessage.hpp"

#include "chat/ChatEngine.hpp"
#include "chat/ChatMessagePrivate.hpp"
#include "chat/ContentPrivate.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/ChatMessageReaction.hpp"
#include "vorlane/ChatRoom.hpp"
#include "vorlane/Content.hpp"
#include "vorlane/EventLog.hpp"
#include "vorlane/Participant.hpp"
#include "vorlane/ParticipantImdnState.hpp"

namespace vorlane {

// The room is searched on every call, so a member found there wins even when a fallback was stored
// earlier. The result is null when the receipt has neither an address nor a stored participant.
std::shared_ptr<const Participant> ChatMessagePrivate::participantOf(const ChatRoom *room, Receipt &receipt) {
    if (room && receipt.address)
        for (const auto &member : room->getParticipants())
            if (member && member->getAddress() && member->getAddress()->weakEqual(receipt.address))
                return member;
    // The fallback is built once and kept in the receipt, so later calls return the same object.
    if (!receipt.participant && receipt.address)
        receipt.participant = std::make_shared<const Participant>(receipt.address, false, receipt.time);
    return receipt.participant;
}

ChatMessage::ChatMessage()
    : d(std::make_unique<ChatMessagePrivate>()) {}
ChatMessage::~ChatMessage() = default;

void ChatMessage::addListener(const std::shared_ptr<ChatMessageListener> &listener) {
    d->listeners.add(listener);
}
void ChatMessage::removeListener(const std::shared_ptr<ChatMessageListener> &listener) {
    d->listeners.remove(listener);
}

void ChatMessage::addUtf8TextContent(const std::string &text) {
    auto content = std::make_shared<Content>();
    content->setType("text");
    content->setSubtype("plain");
    content->setUtf8Text(text);
    d->contents.push_back(content);
}
// Renames the given object itself when its name is taken, and keeps a reference to it rather than
// a copy. Adding three contents named "a.jpg" gives "a.jpg", "a.jpg (1)" and "a.jpg (2)".
void ChatMessage::addFileContent(const std::shared_ptr<Content> &content) {
    if (!content)
        return;
    // Names within one message stay unique: the receiver matches reports by name.
    std::string name = content->getName();
    const auto taken = [&](const std::string &candidate) {
        for (const auto &other : d->contents)
            if (other->getName() == candidate)
                return true;
        return false;
    };
    // Each round starts again from the content's own name, so suffixes do not pile up. An empty
    // name is left empty and may occur more than once.
    for (int n = 1; !name.empty() && taken(name); ++n)
        name = content->getName() + " (" + std::to_string(n) + ")";
    content->setName(name);
    d->contents.push_back(content);
}
std::list<std::shared_ptr<Content>> ChatMessage::getContents() const {
    return d->contents;
}
// Only the first text content counts; text added after it is reachable through getContents()
// alone.
std::string ChatMessage::getUtf8Text() const {
    for (const auto &content : d->contents)
        if (content->isText())
            return content->getUtf8Text();
    return {};
}
void ChatMessage::send() {
    if (auto engine = d->engine.lock())
        engine->send(shared_from_this());
}
ChatMessage::State ChatMessage::getState() const {
    return d->state;
}
std::shared_ptr<EventLog> ChatMessage::getEventLog() const {
    return d->event.lock();
}
std::shared_ptr<ChatRoom> ChatMessage::getChatRoom() const {
    return d->room.lock();
}
std::string ChatMessage::getMessageId() const {
    return d->id;
}
time_t ChatMessage::getTime() const {
    return d->time;
}

std::shared_ptr<const Address> ChatMessage::getPeerAddress() const {
    return d->outgoing ? d->to : d->from;
}
std::shared_ptr<const Address> ChatMessage::getFromAddress() const {
    return d->from;
}
std::shared_ptr<const Address> ChatMessage::getToAddress() const {
    return d->to;
}
bool ChatMessage::isOutgoing() const {
    return d->outgoing;
}
// An outgoing message counts as read whatever its flag says.
bool ChatMessage::isRead() const {
    return d->outgoing || d->read;
}
bool ChatMessage::isRetractable() const {
    return d->outgoing && d->sent && !d->retracted;
}
bool ChatMessage::isRetracted() const {
    return d->retracted;
}
// A message that carries only files has no text and so cannot be edited;
// ChatRoom::createReplacesMessage relies on this check.
bool ChatMessage::isEditable() const {
    return d->outgoing && !d->retracted && !getUtf8Text().empty();
}
bool ChatMessage::isEdited() const {
    return d->edited;
}
bool ChatMessage::isEphemeral() const {
    return d->ephemeralLifetime > 0;
}
long ChatMessage::getEphemeralLifetime() const {
    return d->ephemeralLifetime;
}
time_t ChatMessage::getEphemeralExpireTime() const {
    return d->ephemeralExpire;
}
bool ChatMessage::isForward() const {
    return d->forward;
}
bool ChatMessage::isReply() const {
    return !d->replyId.empty();
}
std::string ChatMessage::getReplyMessageId() const {
    return d->replyId;
}
// The reply stores only an id, so the original is looked up in the room on each call and can be
// null.
std::shared_ptr<ChatMessage> ChatMessage::getReplyMessage() const {
    auto engine = d->engine.lock();
    auto room = d->room.lock();
    return engine && room && !d->replyId.empty() ? engine->findMessage(*room, d->replyId) : nullptr;
}
// Gives the first content that is marked as a transfer or has a local path. The path is not
// checked on disk, unlike in Content::isFile().
std::shared_ptr<Content> ChatMessage::getFileTransferInformation() const {
    for (const auto &content : d->contents)
        if (ContentPrivate::of(*content).fileTransfer || !content->getFilePath().empty())
            return content;
    return nullptr;
}
bool ChatMessage::hasConferenceInvitationContent() const {
    for (const auto &content : d->contents)
        if (content->isIcalendar())
            return true;
    return false;
}

// Builds new state objects on each call, so a list already handed out does not follow later
// receipts.
std::list<std::shared_ptr<ParticipantImdnState>> ChatMessage::getParticipantsByImdnState(State state) const {
    std::list<std::shared_ptr<ParticipantImdnState>> list;
    const auto room = d->room.lock();
    // The receipt is taken by non-const reference because participantOf() may store a participant
    // in it, even though this method is const.
    for (auto &[key, receipt] : d->receipts)
        if (receipt.state == state)
            list.push_back(std::make_shared<ParticipantImdnState>(
                ChatMessagePrivate::participantOf(room.get(), receipt), receipt.address, receipt.state, receipt.time));
    return list;
}
// Nothing is sent until send() is called on the result. Without a room the reaction has no sender
// address.
std::shared_ptr<ChatMessageReaction> ChatMessage::createReaction(const std::string &utf8) {
    auto room = d->room.lock();
    return std::make_shared<ChatMessageReaction>(shared_from_this(), utf8, room ? room->getLocalAddress() : nullptr);
}
std::shared_ptr<const ChatMessageReaction> ChatMessage::getOwnReaction() const {
    auto room = d->room.lock();
    if (!room)
        return nullptr;
    // The sender is compared by address and the map key is not used; reactions without an address
    // are skipped.
    for (const auto &[key, reaction] : d->reactions)
        if (reaction->getFromAddress() && reaction->getFromAddress()->weakEqual(room->getLocalAddress()))
            return reaction;
    return nullptr;
}
std::list<std::shared_ptr<const ChatMessageReaction>> ChatMessage::getReactions() const {
    std::list<std::shared_ptr<const ChatMessageReaction>> list;
    for (const auto &[key, reaction] : d->reactions)
        list.push_back(reaction);
    return list;
}
void ChatMessage::markAsRead() {
    if (auto engine = d->engine.lock())
        engine->markAsRead(shared_from_this());
}
bool ChatMessage::downloadContent(const std::shared_ptr<Content> &content) {
    auto engine = d->engine.lock();
    return engine && engine->download(shared_from_this(), content);
}
void ChatMessage::cancelFileTransfer() {
    if (auto engine = d->engine.lock())
        engine->cancelTransfer(shared_from_this());
}

} // namespace vorlane
