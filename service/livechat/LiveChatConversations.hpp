#pragma once

#include <QHash>
#include <QString>

#include "service/TolvarServiceFunctions.hpp"

// What the bulk conversation runner of the live chat needs of its service: one request path, the
// capability test, the open conversation, and the reloads that follow a confirmed item.
class LiveChatConversations {
public:
    // A conversation id: a UUID in text, any case, without braces.
    [[nodiscard]] static bool validUuid(const QString &text);

    virtual void request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                         JsonCompletion callback) = 0;
    [[nodiscard]] virtual bool permits(const QString &operation) const = 0;
    [[nodiscard]] virtual QString threadId() const = 0;
    virtual void clearThread(bool forget) = 0;
    virtual void alerts(const QString &before, const QString &beforeId) = 0;
    virtual void inbox(bool more) = 0;
    virtual void updateState() = 0;
    // Ready, no access error, and neither an action nor a send under way.
    [[nodiscard]] virtual bool canStartAction() const = 0;
    // The "last_message_id" of each listed conversation (0 when missing).
    [[nodiscard]] virtual QHash<QString, qint64> lastMessageSnapshot() const = 0;
    // A list request under way becomes stale; with `unread` the unread snapshot under way too.
    virtual void beginConversationChange(bool unread) = 0;
    // A confirmed deletion: the conversation leaves the list and the unread counts.
    virtual void forgetConversation(const QString &id) = 0;

protected:
    ~LiveChatConversations() = default;
};
