#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "service/livechat/thread/LiveChatMessageRows.hpp"

class LiveChatChannel;
class LiveChatInbox;
class LiveChatOutbox;
class LiveChatPresence;
class LiveChatSites;
class LiveChatThread;
class LiveChatThreadActions;
class LiveChatUnread;

// The one map the live-chat page reads: the error text the parts set, and every other key rebuilt from the
// parts at each change. The list rows and the message rows are converted only when they changed.
class LiveChatPageState {
public:
    struct Parts {
        const LiveChatChannel &channel;
        const LiveChatInbox &inbox;
        const LiveChatUnread &unread;
        const LiveChatThread &thread;
        const LiveChatThreadActions &actions;
        LiveChatOutbox &outbox;
        const LiveChatSites &sites;
        const LiveChatPresence &presence;
        const QHash<QString, QUrl> &media;
        // The site of the open conversation, else of the filter.
        const QJsonObject &site;
        bool readReceipts;
        bool visitorTyping;
    };

    void rebuild(const Parts &parts);
    [[nodiscard]] const QVariantMap &map() const { return m_state; }
    [[nodiscard]] bool canSend() const { return m_state.value(QStringLiteral("canSend")).toBool(); }
    [[nodiscard]] bool visitorTyping() const { return m_state.value(QStringLiteral("visitorTyping")).toBool(); }
    void setError(const QString &text) { m_state.insert(QStringLiteral("error"), text); }
    void clear() { m_state.clear(); }

private:
    [[nodiscard]] QVariantList threadRows(const QJsonArray &threads);

    QVariantMap m_state;
    std::pair<QJsonArray, QVariantList> m_threadCache;
    LiveChatMessageRows m_messageRows;
};
