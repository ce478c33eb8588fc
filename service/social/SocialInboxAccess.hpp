#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "service/TolvarServiceFunctions.hpp"

class TolvarSocialService;

// The social service as the conversation actions (mark read, delete) see it: its request layer and the
// few list and thread updates a confirmed action makes. Not part of the QML interface.
class SocialInboxAccess {
public:
    explicit SocialInboxAccess(TolvarSocialService &service)
        : m_service(service) {}

    // Signed in, with neither an action nor a send running.
    [[nodiscard]] bool canStart() const;
    void request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                 JsonCompletion callback);
    [[nodiscard]] QString threadId() const;
    // Ids of the loaded messages of the open thread.
    [[nodiscard]] QStringList messageIds() const;
    void inbox(bool more);
    void unreadSnapshot(const QString &before);
    void updateState();
    void storeHiddenMessages(const QString &threadId, const QSet<QString> &ids);
    void clearOpenThread();
    // Before a change of a conversation is sent: a list request under way becomes stale.
    void beginConversationChange();
    // A confirmed deletion: list, unread and history replies under way become stale, and the
    // conversation leaves the list and the unread counts.
    void forgetConversation(const QString &id);
    // A confirmed read mark: list and unread replies under way become stale.
    void conversationRead();

private:
    TolvarSocialService &m_service;
};
