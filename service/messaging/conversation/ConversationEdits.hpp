#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "service/messaging/conversation/HiddenConversations.hpp"
#include "service/messaging/conversation/HiddenMessages.hpp"
#include "service/messaging/conversation/ReactionRequests.hpp"
#include "service/messaging/socket/ChatCalls.hpp"

class MessageMarks;
class OpenConversation;

// What the user changes for themself on the chat server: the conversations and messages hidden from their lists,
// and their reactions to messages of the open conversation.
class ConversationEdits : public QObject {
    Q_OBJECT
public:
    // What the edits use of the messaging service: what reactions use (its chat API calls, the prefix of the
    // account's chat settings, this user's chat id, whether the socket is connected, whether an emoji is one of the
    // catalogue's, the failure shown) and the reload of the open history.
    struct Access {
        ReactionRequests::Access requests;
        std::function<void()> loadMessages;
    };

    ConversationEdits(OpenConversation &open, MessageMarks &marks, const Access &access, QObject *parent = nullptr);

    [[nodiscard]] HiddenConversations &conversations() { return m_conversations; }
    [[nodiscard]] const HiddenConversations &conversations() const { return m_conversations; }
    [[nodiscard]] HiddenMessages &messages() { return m_messages; }
    [[nodiscard]] ReactionRequests &reactions() { return m_reactions; }
    [[nodiscard]] const ReactionRequests &reactions() const { return m_reactions; }

signals:
    // The hidden conversations, the open rows, the action flag or the failure shown changed.
    void hiddenChanged();
    // The open rows or a reaction's state changed.
    void reactionsChanged();
    // The server confirmed a hiding of messages of the open conversation.
    void messagesHidden();

private:
    HiddenConversations m_conversations;
    HiddenMessages m_messages;
    ReactionRequests m_reactions;
};
