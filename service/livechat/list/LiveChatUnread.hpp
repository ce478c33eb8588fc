#pragma once

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <functional>

class LiveChatChannel;
class LiveChatInbox;

// The unread total behind the badge, counted from a snapshot of its own over every page of unread
// conversations (100 a page, at most 1000 pages), and the last message of each, which tells a new one.
class LiveChatUnread {
public:
    static constexpr int kPage = 100;
    static constexpr int kMostPages = 1000;

    struct Links {
        LiveChatChannel &channel;
        const LiveChatInbox &inbox;
        std::function<void(int status)> failed;
        // An unread conversation of a complete snapshot has a message it did not have before.
        std::function<void(const QJsonObject &conversation, const QString &id, const QString &lastMessageId)> arrived;
        std::function<void()> changed;
    };

    explicit LiveChatUnread(Links links);

    // One page of the snapshot; empty cursors start a new snapshot unless one runs.
    void snapshot(const QString &before, const QString &beforeId);
    // The snapshot under way no longer replaces the counts when it ends.
    void invalidate() { ++m_generation; }
    void remove(const QString &id) { m_counts.remove(id); }
    // The conversation's newest message as the operator sent it, so it raises no notification.
    void setLastMessage(const QString &id, const QString &messageId) { m_lastMessages.insert(id, messageId); }
    // Counts, last messages and the snapshot under way dropped, as after a lock.
    void clear();
    void reset();

    // The sum of the counts, at most 2^31 - 1.
    [[nodiscard]] int total() const;

private:
    void snapshotReply(int status, const QJsonObject &reply);

    Links m_links;
    QHash<QString, int> m_counts;
    QHash<QString, int> m_snapshotCounts;
    QSet<QString> m_snapshotKeys;
    QHash<QString, QString> m_lastMessages;
    int m_generation = 0;
    int m_snapshotStart = 0;
    bool m_busy = false;
    bool m_primed = false;
};
