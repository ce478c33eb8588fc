#include "service/messaging/conversation/ConversationEdits.hpp"

ConversationEdits::ConversationEdits(OpenConversation &open, MessageMarks &marks, const Access &access, QObject *parent)
    : QObject(parent)
    , m_conversations(HiddenConversations::Access{access.chatHttp, access.settingsPrefix})
    , m_messages(open, marks,
                 HiddenMessages::Access{access.chatHttp, access.connected, access.setError, access.loadMessages})
    , m_reactions(open, marks, access) {
    connect(&m_conversations, &HiddenConversations::changed, this, &ConversationEdits::hiddenChanged);
    connect(&m_messages, &HiddenMessages::visibilityChanged, this, &ConversationEdits::hiddenChanged);
    connect(&m_messages, &HiddenMessages::messagesHidden, this, &ConversationEdits::messagesHidden);
    connect(&m_reactions, &ReactionRequests::changed, this, &ConversationEdits::reactionsChanged);
}
