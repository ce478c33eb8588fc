#pragma once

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

protected:
    ~LiveChatConversations() = default;
};
