/*
 * Builds the hidden conversations, hidden messages and reactions from one Access, handing the
 * first two only the callbacks they use. Their signals are passed on through this object, so
 * listeners need not connect to each part.
 */
#include "service/messaging/conversation/ConversationEdits.hpp"

ConversationEdits::ConversationEdits(OpenConversation &open, MessageMarks &marks, const Access &access, QObject *parent)
    : QObject(parent)
    , m_conversations(HiddenConversations::Access{.chatHttp = access.requests.chatHttp,
                                                  .settingsPrefix = access.requests.settingsPrefix})
    , m_messages(open, marks,
                 HiddenMessages::Access{.chatHttp = access.requests.chatHttp,
                                        .connected = access.requests.connected,
                                        .setError = access.requests.setError,
                                        .loadMessages = access.loadMessages})
    , m_reactions(open, marks, access.requests) {
    connect(&m_conversations, &HiddenConversations::changed, this, &ConversationEdits::hiddenChanged);
    // Shares hiddenChanged with the conversations above; the signal does not tell which of the two
    // changed, so a listener has to refresh for both.
    connect(&m_messages, &HiddenMessages::visibilityChanged, this, &ConversationEdits::hiddenChanged);
    connect(&m_messages, &HiddenMessages::messagesHidden, this, &ConversationEdits::messagesHidden);
    connect(&m_reactions, &ReactionRequests::changed, this, &ConversationEdits::reactionsChanged);
}
