/*
 * Declares the model that stands between one library message and the rest of the program. Calls go
 * in through the public methods; answers come back as signals, mostly raised by the private
 * listener overrides when the library reports something. Several operations therefore return
 * nothing and their effect has to be awaited through a signal. The model also keeps the timer for
 * ephemeral messages and a weak link to the message's room.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatMessageListener.hpp>

namespace vorlane {
// Forward declarations are enough, because the header uses these types just inside smart pointers.
class Buffer;
class ChatRoom;
class Core;
} // namespace vorlane

// Library-thread model of one chat message: re-emits the message's callbacks, counts an ephemeral
// message down once a second and performs the operations on a single message.
class ChatMessageModel : public ::Listener<vorlane::ChatMessage, vorlane::ChatMessageListener>,
                         public vorlane::ChatMessageListener,
                         public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatMessageModel)
public:
    // A null message is accepted: the getters then return defaults and the operations do nothing.
    explicit ChatMessageModel(const std::shared_ptr<vorlane::ChatMessage> &chatMessage);
    // Checks that it runs on the library thread, as the constructor does, so the last reference
    // should be released there.
    ~ChatMessageModel() override;

    // How often an ephemeral message's countdown ticks: once a second by default. Tests tick faster; a model made
    // later takes the new interval.
    static void setEphemeralTickInterval(int ms);

    void send();
    void markAsRead();
    void deleteMessageFromChatRoom(bool deletedByUser);
    // The result is reported by retracted, not by this call.
    void retract();
    // The text is converted to UTF-8 for the library; an empty one is what removeReaction() sends.
    void sendReaction(const QString &reaction);
    void removeReaction();
    // Idle also stands for a model without a message, so it does not prove that a message exists.
    [[nodiscard]] vorlane::ChatMessage::State getState() const;
    // Empty both for a message without text and for a model without a message; hasTextContent()
    // looks at the parts instead.
    [[nodiscard]] QString getText() const;
    [[nodiscard]] bool hasTextContent() const;

signals:
    // Follows the request to the room. False marks an expired ephemeral message when it comes from
    // deleteEphemeral().
    void messageDeleted(bool deletedByUser);
    // Can come more than once for a message: after markAsRead() and again whenever its room is
    // reported as read. Handlers must bear repeats.
    void messageRead(const std::shared_ptr<vorlane::ChatMessage> &chatMessage);
    void msgStateChanged(const std::shared_ptr<vorlane::ChatMessage> &message, vorlane::ChatMessage::State state);
    void newMessageReaction(const std::shared_ptr<vorlane::ChatMessage> &message,
                            const std::shared_ptr<const vorlane::ChatMessageReaction> &reaction);
    void reactionRemoved(const std::shared_ptr<vorlane::ChatMessage> &message,
                         const std::shared_ptr<const vorlane::Address> &address);
    void fileTransferTerminated(const std::shared_ptr<vorlane::ChatMessage> &message,
                                const std::shared_ptr<vorlane::Content> &content);
    void fileTransferRecv(const std::shared_ptr<vorlane::ChatMessage> &message,
                          const std::shared_ptr<vorlane::Content> &content,
                          const std::shared_ptr<const vorlane::Buffer> &buffer);
    // Offset and size describe the part being asked for. A handler has no way to return the data.
    void fileTransferSend(const std::shared_ptr<vorlane::ChatMessage> &message,
                          const std::shared_ptr<vorlane::Content> &content, size_t offset, size_t size);
    void fileTransferSendChunk(const std::shared_ptr<vorlane::ChatMessage> &message,
                               const std::shared_ptr<vorlane::Content> &content, size_t offset, size_t size,
                               const std::shared_ptr<vorlane::Buffer> &buffer);
    // May come many times in one transfer, so handlers should be quick.
    void fileTransferProgressIndication(const std::shared_ptr<vorlane::ChatMessage> &message,
                                        const std::shared_ptr<vorlane::Content> &content, size_t offset, size_t total);
    void participantImdnStateChanged(const std::shared_ptr<vorlane::ChatMessage> &message,
                                     const std::shared_ptr<const vorlane::ParticipantImdnState> &state);
    // The model listens to this signal and the next one itself; emitting them has effects beyond
    // informing others.
    void ephemeralMessageTimerStarted(const std::shared_ptr<vorlane::ChatMessage> &message);
    void ephemeralMessageDeleted(const std::shared_ptr<vorlane::ChatMessage> &message);
    // Emitted at each tick of the timer with the library's expire time narrowed to int. It is the
    // value the library gives, not a count of ticks.
    void ephemeralMessageTimeUpdated(const std::shared_ptr<vorlane::ChatMessage> &message, int expireTime);
    void retracted(const std::shared_ptr<vorlane::ChatMessage> &message);
    void contentEdited(const std::shared_ptr<vorlane::ChatMessage> &message);

private:
    // The overrides are private because the library calls them through the listener interface;
    // other code should connect to the signals.
    void onMsgStateChanged(const std::shared_ptr<vorlane::ChatMessage> &message,
                           vorlane::ChatMessage::State state) override;
    void onNewMessageReaction(const std::shared_ptr<vorlane::ChatMessage> &message,
                              const std::shared_ptr<const vorlane::ChatMessageReaction> &reaction) override;
    void onReactionRemoved(const std::shared_ptr<vorlane::ChatMessage> &message,
                           const std::shared_ptr<const vorlane::Address> &address) override;
    void onContentEdited(const std::shared_ptr<vorlane::ChatMessage> &message) override;
    void onRetracted(const std::shared_ptr<vorlane::ChatMessage> &message) override;
    void onFileTransferTerminated(const std::shared_ptr<vorlane::ChatMessage> &message,
                                  const std::shared_ptr<vorlane::Content> &content) override;
    void onFileTransferRecv(const std::shared_ptr<vorlane::ChatMessage> &message,
                            const std::shared_ptr<vorlane::Content> &content,
                            const std::shared_ptr<const vorlane::Buffer> &buffer) override;
    // The one callback here that returns a value, and it returns null.
    std::shared_ptr<vorlane::Buffer> onFileTransferSend(const std::shared_ptr<vorlane::ChatMessage> &message,
                                                        const std::shared_ptr<vorlane::Content> &content, size_t offset,
                                                        size_t size) override;
    void onFileTransferSendChunk(const std::shared_ptr<vorlane::ChatMessage> &message,
                                 const std::shared_ptr<vorlane::Content> &content, size_t offset, size_t size,
                                 const std::shared_ptr<vorlane::Buffer> &buffer) override;
    void onFileTransferProgressIndication(const std::shared_ptr<vorlane::ChatMessage> &message,
                                          const std::shared_ptr<vorlane::Content> &content, size_t offset,
                                          size_t total) override;
    void onParticipantImdnStateChanged(const std::shared_ptr<vorlane::ChatMessage> &message,
                                       const std::shared_ptr<const vorlane::ParticipantImdnState> &state) override;
    void onEphemeralMessageTimerStarted(const std::shared_ptr<vorlane::ChatMessage> &message) override;
    void onEphemeralMessageDeleted(const std::shared_ptr<vorlane::ChatMessage> &message) override;

    // Connected to ephemeralMessageDeleted; not meant to be called by users of the class, who have
    // deleteMessageFromChatRoom().
    void deleteEphemeral();
    void onChatRoomRead(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::ChatRoom> &room);

    // Repeats until stopped by deleteEphemeral() or the destructor; its interval is fixed when the
    // model is built.
    QTimer m_ephemeralTimer;
    // Weak, so the model does not keep a room alive. Once the room is gone, room-read signals are
    // ignored.
    std::weak_ptr<vorlane::ChatRoom> m_chatRoom;
};
