/*
 * Wraps one library message: runs operations on it and passes its callbacks on as signals. The
 * operations fetch the library object afresh and do nothing, or return a default, when there is
 * none. The ephemeral callbacks also steer the model itself: the started signal runs the countdown
 * timer and the deleted signal leads to deleteEphemeral. Read state arrives by two ways, from
 * markAsRead and from the core's signal that a whole room was read.
 */
#include "model/chat/ChatMessageModel.hpp"

#include <QDebug>
#include <atomic>
#include <exception>

#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/ChatMessageReaction.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Content.hpp>

namespace {
// Read once by each constructor. Being atomic, it can be set from another thread while a model is
// being built.
std::atomic<int> ephemeralTickMs{1000};
} // namespace

ChatMessageModel::ChatMessageModel(const std::shared_ptr<vorlane::ChatMessage> &chatMessage) {
    setLibraryObject(chatMessage);
    checkLibraryThread(nameOfClass());
    m_ephemeralTimer.setInterval(ephemeralTickMs.load());
    m_ephemeralTimer.setSingleShot(false);
    // A nonzero expire time starts the ticking at once; with 0 the timer waits for
    // ephemeralMessageTimerStarted.
    if (chatMessage && chatMessage->getEphemeralExpireTime() != 0)
        m_ephemeralTimer.start();
    if (chatMessage)
        m_chatRoom = chatMessage->getChatRoom();
    // Timeouts come from the event loop, so starting the timer before this connection loses no
    // tick. Each tick reads the expire time from the library instead of counting down here, so a
    // late tick causes no drift.
    connect(&m_ephemeralTimer, &QTimer::timeout, this, [this] {
        if (auto message = getLibraryObject())
            emit ephemeralMessageTimeUpdated(message, int(message->getEphemeralExpireTime()));
    });
    connect(this, &ChatMessageModel::ephemeralMessageTimerStarted, this, [this] { m_ephemeralTimer.start(); });
    // Deletion hangs on the model's own signal, which onEphemeralMessageDeleted emits.
    connect(this, &ChatMessageModel::ephemeralMessageDeleted, this, &ChatMessageModel::deleteEphemeral);
    if (auto core = CoreModel::getInstance())
        connect(core.get(), &CoreModel::chatRoomRead, this, &ChatMessageModel::onChatRoomRead);
}

void ChatMessageModel::setEphemeralTickInterval(int ms) {
    ephemeralTickMs.store(ms);
}

ChatMessageModel::~ChatMessageModel() {
    checkLibraryThread(QStringLiteral("~") + nameOfClass());
    m_chatRoom.reset();
    m_ephemeralTimer.stop();
}

void ChatMessageModel::send() {
    if (auto message = getLibraryObject())
        message->send();
}

// The message is marked first, so handlers of both signals already see it as read. The second
// signal goes through the core and tells of the room, not of the single message.
void ChatMessageModel::markAsRead() {
    auto message = getLibraryObject();
    if (!message)
        return;
    message->markAsRead();
    emit messageRead(message);
    if (auto core = CoreModel::getInstance())
        emit core->messageReadInChatRoom(message->getChatRoom());
}

// The flag does not change the deletion; it is handed to the listeners. A message without a room
// is not deleted and no signal follows.
void ChatMessageModel::deleteMessageFromChatRoom(bool deletedByUser) {
    auto message = getLibraryObject();
    auto room = message ? message->getChatRoom() : nullptr;
    if (!room)
        return;
    room->deleteMessage(message);
    emit messageDeleted(deletedByUser);
}

// Emits nothing here; the retracted signal comes from the library's callback.
void ChatMessageModel::retract() {
    auto message = getLibraryObject();
    if (auto room = message ? message->getChatRoom() : nullptr)
        room->retractMessage(message);
}

void ChatMessageModel::sendReaction(const QString &reaction) {
    auto message = getLibraryObject();
    if (!message)
        return;
    // The reaction is an object of its own, created from the message and then sent; nothing is
    // sent if none could be created.
    if (auto created = message->createReaction(reaction.toStdString()))
        created->send();
}

void ChatMessageModel::removeReaction() {
    // Removal takes the same path as sending, with an empty reaction.
    sendReaction(QString());
}

vorlane::ChatMessage::State ChatMessageModel::getState() const {
    auto message = getLibraryObject();
    return message ? message->getState() : vorlane::ChatMessage::State::Idle;
}

QString ChatMessageModel::getText() const {
    auto message = getLibraryObject();
    return message ? QString::fromStdString(message->getUtf8Text()) : QString();
}

// Stops at the first text part, so a message with a file and a caption counts as having text.
bool ChatMessageModel::hasTextContent() const {
    auto message = getLibraryObject();
    if (!message)
        return false;
    for (const auto &content : message->getContents())
        if (content->isText())
            return true;
    return false;
}

// The timer stops first, before any early return, so no countdown goes on for an expired message.
// The signal carries false because the user did not ask for the deletion.
void ChatMessageModel::deleteEphemeral() {
    m_ephemeralTimer.stop();
    auto message = getLibraryObject();
    auto room = message ? message->getChatRoom() : nullptr;
    if (!room)
        return;
    room->deleteMessage(message);
    emit messageDeleted(false);
}

// The core's signal reaches the model of every message in every room. It passes on just for the
// room remembered at construction, and for messages the library already holds as read.
void ChatMessageModel::onChatRoomRead(const std::shared_ptr<vorlane::Core> &,
                                      const std::shared_ptr<vorlane::ChatRoom> &room) {
    auto message = getLibraryObject();
    auto own = m_chatRoom.lock();
    if (message && own && own == room && message->isRead())
        emit messageRead(message);
}

// ---- listener ----

void ChatMessageModel::onMsgStateChanged(const std::shared_ptr<vorlane::ChatMessage> &message,
                                         vorlane::ChatMessage::State state) {
    // The callbacks from here on pass their arguments on unchanged; the ones that do more say so.
    emit msgStateChanged(message, state);
}
void ChatMessageModel::onNewMessageReaction(const std::shared_ptr<vorlane::ChatMessage> &message,
                                            const std::shared_ptr<const vorlane::ChatMessageReaction> &reaction) {
    emit newMessageReaction(message, reaction);
}
void ChatMessageModel::onReactionRemoved(const std::shared_ptr<vorlane::ChatMessage> &message,
                                         const std::shared_ptr<const vorlane::Address> &address) {
    emit reactionRemoved(message, address);
}
void ChatMessageModel::onContentEdited(const std::shared_ptr<vorlane::ChatMessage> &message) {
    emit contentEdited(message);
}
void ChatMessageModel::onRetracted(const std::shared_ptr<vorlane::ChatMessage> &message) {
    emit retracted(message);
}
void ChatMessageModel::onFileTransferTerminated(const std::shared_ptr<vorlane::ChatMessage> &message,
                                                const std::shared_ptr<vorlane::Content> &content) {
    emit fileTransferTerminated(message, content);
}
void ChatMessageModel::onFileTransferRecv(const std::shared_ptr<vorlane::ChatMessage> &message,
                                          const std::shared_ptr<vorlane::Content> &content,
                                          const std::shared_ptr<const vorlane::Buffer> &buffer) {
    emit fileTransferRecv(message, content, buffer);
}
std::shared_ptr<vorlane::Buffer>
ChatMessageModel::onFileTransferSend(const std::shared_ptr<vorlane::ChatMessage> &message,
                                     const std::shared_ptr<vorlane::Content> &content, size_t offset, size_t size) {
    // Listeners learn which range is wanted but cannot answer through a signal, so the library
    // gets no buffer from this callback.
    emit fileTransferSend(message, content, offset, size);
    return nullptr;
}
void ChatMessageModel::onFileTransferSendChunk(const std::shared_ptr<vorlane::ChatMessage> &message,
                                               const std::shared_ptr<vorlane::Content> &content, size_t offset,
                                               size_t size, const std::shared_ptr<vorlane::Buffer> &buffer) {
    emit fileTransferSendChunk(message, content, offset, size, buffer);
}
void ChatMessageModel::onFileTransferProgressIndication(const std::shared_ptr<vorlane::ChatMessage> &message,
                                                        const std::shared_ptr<vorlane::Content> &content, size_t offset,
                                                        size_t total) {
    // A failing handler must not take the transfer, nor the program, down with it.
    try {
        emit fileTransferProgressIndication(message, content, offset, total);
    } catch (const std::exception &e) {
        // Only exceptions derived from std::exception stop here; they are logged and the callback
        // returns normally.
        qCritical().noquote() << logFormat().arg(
            QStringLiteral("Exception has been catch in signal fileTransferProgressIndication : %1")
                .arg(QString::fromUtf8(e.what())));
    }
}
void ChatMessageModel::onParticipantImdnStateChanged(
    const std::shared_ptr<vorlane::ChatMessage> &message,
    const std::shared_ptr<const vorlane::ParticipantImdnState> &state) {
    emit participantImdnStateChanged(message, state);
}
// Besides outside listeners, the constructor's own connection hears this signal and starts or
// restarts the timer.
void ChatMessageModel::onEphemeralMessageTimerStarted(const std::shared_ptr<vorlane::ChatMessage> &message) {
    emit ephemeralMessageTimerStarted(message);
}
// This signal runs deleteEphemeral through the constructor's connection, so messageDeleted(false)
// follows if the message has a room.
void ChatMessageModel::onEphemeralMessageDeleted(const std::shared_ptr<vorlane::ChatMessage> &message) {
    emit ephemeralMessageDeleted(message);
}
