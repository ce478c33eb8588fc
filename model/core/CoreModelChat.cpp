// The chat callbacks of CoreModel: received messages are filtered before they are announced.
#include "model/core/CoreModel.hpp"

#include <QDebug>

#include "model/core/IncomingNotifier.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>

// Turns the library's chat callbacks into signals, filtering them to different degrees. Received
// messages must find chat enabled, be incoming and be addressed to a registered account before the
// unread signal, the notifier and the message signals follow. Reactions are checked against the
// chat setting alone, while read, composing and room state events pass straight through. No state
// is kept here: the setting is read anew for each filtered event, and missing settings count as
// chat enabled.
bool CoreModel::isChatDisabled() const {
    auto settings = SettingsModel::getInstance();
    return settings && settings->getDisableChatFeature();
}

void CoreModel::onMessageReceived(const std::shared_ptr<vorlane::Core> &core,
                                  const std::shared_ptr<vorlane::ChatRoom> &room,
                                  const std::shared_ptr<vorlane::ChatMessage> &message) {
    if (isChatDisabled() || !message)
        return;
    // The recipient's account must exist and be in state Ok. Otherwise the method ends before any
    // signal, so neither the unread signal nor messageReceived is emitted for this message.
    auto account = ToolModel::findAccount(message->getToAddress());
    if (!account || account->getState() != vorlane::RegistrationState::Ok) {
        qInfo().noquote() << logFormat().arg(
            QStringLiteral("Account not registered, do not display message notification."));
        return;
    }
    if (message->isOutgoing())
        return;
    emit unreadNotificationsChanged();
    IncomingNotifier::withInstalled(
        [&](IncomingNotifier &notifier) { notifier.notifyReceivedMessages(room, {message}); });
    emit messageReceived(core, room, message);
}

// Batch form of onMessageReceived(). Here the messages are filtered first and the account is
// looked up once for what remains.
void CoreModel::onMessagesReceived(const std::shared_ptr<vorlane::Core> &core,
                                   const std::shared_ptr<vorlane::ChatRoom> &room,
                                   const std::list<std::shared_ptr<vorlane::ChatMessage>> &messages) {
    if (isChatDisabled())
        return;
    std::list<std::shared_ptr<vorlane::ChatMessage>> kept;
    // A batch of null, one outgoing and two incoming messages leaves two in kept, in their
    // original order.
    for (const auto &message : messages)
        if (message && !message->isOutgoing())
            kept.push_back(message);
    if (!kept.empty()) {
        // The recipient of the first kept message decides for the whole batch, which belongs to
        // one room. front() needs the check for an empty list above.
        auto account = ToolModel::findAccount(kept.front()->getToAddress());
        if (!account || account->getState() != vorlane::RegistrationState::Ok) {
            qInfo().noquote() << logFormat().arg(
                QStringLiteral("Account not registered, do not display messages notification."));
            return;
        }
        // Emitted once for the batch, however many messages it holds.
        emit unreadNotificationsChanged();
        emit messagesReceived(core, room, kept);
    }
    IncomingNotifier::withInstalled([&](IncomingNotifier &notifier) { notifier.notifyReceivedMessages(room, kept); });
}

// The account state is not checked for reactions, so they are announced even while the account is
// unregistered.
void CoreModel::onNewMessageReaction(const std::shared_ptr<vorlane::Core> &core,
                                     const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                     const std::shared_ptr<vorlane::ChatMessage> &message,
                                     const std::shared_ptr<const vorlane::ChatMessageReaction> &reaction) {
    if (!isChatDisabled())
        emit newMessageReaction(core, chatRoom, message, reaction);
}

void CoreModel::onReactionRemoved(const std::shared_ptr<vorlane::Core> &core,
                                  const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                  const std::shared_ptr<vorlane::ChatMessage> &message,
                                  const std::shared_ptr<const vorlane::Address> &address) {
    if (!isChatDisabled())
        emit reactionRemoved(core, chatRoom, message, address);
}

void CoreModel::onChatRoomRead(const std::shared_ptr<vorlane::Core> &core,
                               const std::shared_ptr<vorlane::ChatRoom> &chatRoom) {
    emit chatRoomRead(core, chatRoom);
}

void CoreModel::onIsComposingReceived(const std::shared_ptr<vorlane::Core> &core,
                                      const std::shared_ptr<vorlane::ChatRoom> &room) {
    emit isComposingReceived(core, room);
}

void CoreModel::onChatRoomStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                       const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                       vorlane::ChatRoomState state) {
    emit chatRoomStateChanged(core, chatRoom, state);
}
