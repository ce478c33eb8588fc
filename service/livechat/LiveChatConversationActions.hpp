#pragma once

#include <QHash>
#include <QString>

#include "service/TolvarServiceFunctions.hpp"

class LiveChatConversations;

// The live chat's part of a conversation batch: deleting a conversation for the operator through its
// saved command, and marking it read up to the last message it had when the batch started.
class LiveChatConversationActions {
public:
    using Completion = std::function<void(bool ok, const QString &error)>;

    // The runner of one batch; `lastMessages` is the list's snapshot taken when it started. The runner
    // must not outlive the service (the service's own batch holds it).
    [[nodiscard]] static ConversationActionRunner runner(LiveChatConversations *service, const QString &scope,
                                                         QHash<QString, qint64> lastMessages);

private:
    static void remove(LiveChatConversations *service, const QString &scope, const QString &id, const Completion &done);
    static void read(LiveChatConversations *service, const QString &id, qint64 lastMessage, const Completion &done);
};
