#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <functional>

class LiveChatChannel;

// The conversation list: its filters, its pages (50 a page, "before"/"beforeId" cursors, one row per id), and
// the conversations the portal no longer gives this operator.
class LiveChatInbox {
public:
    static constexpr int kPage = 50;
    static constexpr int kLongestSearch = 200;

    struct Links {
        LiveChatChannel &channel;
        std::function<void(int status)> failed;
        // A page arrived.
        std::function<void()> answered;
        std::function<void()> changed;
    };

    explicit LiveChatInbox(Links links);

    // The first page, or with `more` the next one.
    void load(bool more);
    // New filters empty the list; false when they are refused (a site that is no UUID, an unknown status)
    // or unchanged.
    [[nodiscard]] bool setFilters(const QString &search, const QString &site, const QString &status, bool mine,
                                  bool unread);
    // A list request under way becomes stale.
    void invalidate();
    // The conversation leaves the list.
    void remove(const QString &id);
    // The conversation leaves the list for good: later pages and snapshots skip it.
    void forget(const QString &id);
    // Only the rows of these sites stay.
    void keepSites(const QSet<QString> &ids);
    // The open conversation's row read up to the message `id`, when its last message is not newer.
    void markRead(const QString &id, qint64 messageId);
    // The list and its cursors dropped, as after a lock; filters stay.
    void clearRows();
    void reset();

    [[nodiscard]] const QJsonArray &rows() const { return m_rows; }
    // The listed row with this id, {} when none.
    [[nodiscard]] QJsonObject row(const QString &id) const;
    [[nodiscard]] bool isGone(const QString &id) const { return m_gone.contains(id); }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] bool hasMore() const { return !m_before.isEmpty() && !m_beforeId.isEmpty(); }
    [[nodiscard]] int generation() const { return m_generation; }
    // The "last_message_id" of each listed conversation (0 when missing).
    [[nodiscard]] QHash<QString, qint64> lastMessages() const;
    [[nodiscard]] const QString &search() const { return m_search; }
    [[nodiscard]] const QString &site() const { return m_site; }
    [[nodiscard]] const QString &status() const { return m_status; }
    [[nodiscard]] bool mine() const { return m_mine; }
    [[nodiscard]] bool unreadOnly() const { return m_unreadOnly; }

private:
    void loadReply(int generation, bool more, int status, const QJsonObject &reply);

    Links m_links;
    QString m_search;
    QString m_site;
    QString m_status;
    bool m_mine = false;
    bool m_unreadOnly = false;
    QString m_before;
    QString m_beforeId;
    QJsonArray m_rows;
    QSet<QString> m_gone;
    int m_generation = 0;
    bool m_busy = false;
};
