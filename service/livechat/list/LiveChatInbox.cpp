/*
 * Keeps the rows of the conversation list together with the filters and the two-part cursor used
 * to ask for more. load sends these, and loadReply replaces or extends the rows and stores the
 * next cursor. New filters, clearRows and reset raise a generation number, so an answer requested
 * before them is dropped. Ids given to forget stay out of later pages until reset. Edits between
 * loads, such as markRead or keepSites, do not call m_links.changed, so announcing them is up to
 * the caller.
 */
#include "service/livechat/list/LiveChatInbox.hpp"

#include <QUrlQuery>

#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatConversations.hpp"
#include "service/livechat/LiveChatJson.hpp"

using namespace livechatjson;

LiveChatInbox::LiveChatInbox(Links links)
    : m_links(std::move(links)) {}

// A call made while a request is out is ignored, not queued; a caller that must have fresh rows
// calls invalidate first.
void LiveChatInbox::load(bool more) {
    if (!m_links.channel.permits(QStringLiteral("list")) || m_busy || (more && !hasMore()))
        return;
    m_busy = true;
    const int generation = m_generation;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QString::number(kPage));
    if (!m_site.isEmpty())
        query.addQueryItem(QStringLiteral("siteId"), m_site);
    if (!m_search.isEmpty())
        query.addQueryItem(QStringLiteral("search"), m_search);
    if (!m_status.isEmpty())
        query.addQueryItem(QStringLiteral("status"), m_status);
    if (m_mine)
        query.addQueryItem(QStringLiteral("assignedToMe"), QStringLiteral("true"));
    if (m_unreadOnly)
        query.addQueryItem(QStringLiteral("unread"), QStringLiteral("true"));
    if (more) {
        query.addQueryItem(QStringLiteral("before"), m_before);
        query.addQueryItem(QStringLiteral("beforeId"), m_beforeId);
    }
    m_links.channel.request(
        QStringLiteral("list"), query, {}, false,
        [this, generation, more](int status, const QJsonObject &reply) { loadReply(generation, more, status, reply); });
    m_links.changed();
}

void LiveChatInbox::loadReply(int generation, bool more, int status, const QJsonObject &reply) {
    // m_busy is left alone: invalidate has already cleared it, and a newer request may have set it
    // again.
    if (generation != m_generation)
        return;
    m_busy = false;
    if (!replySucceeded(status, reply)) {
        m_links.failed(status);
        return;
    }
    m_links.answered();
    const QJsonObject page = data(reply);
    QJsonArray rows = more ? m_rows : QJsonArray();
    // Covers the kept rows and the new page alike, so a conversation that moved between two pages
    // is listed once. Rows A, B and a page with B, C give A, B, C, with the earlier copy of B
    // kept.
    QSet<QString> seen;
    for (const QJsonValue &row : std::as_const(rows))
        seen.insert(row.toObject().value(QLatin1String("id")).toString());
    for (const QJsonValue &value : page.value(QLatin1String("conversations")).toArray()) {
        const QJsonValue id = value.toObject().value(QLatin1String("id"));
        if (!id.isString() || !LiveChatConversations::validUuid(id.toString()) || m_gone.contains(id.toString()) ||
            seen.contains(id.toString()))
            continue;
        seen.insert(id.toString());
        rows.append(value);
    }
    m_rows = rows;
    m_before = text(page.value(QLatin1String("next")));
    m_beforeId = text(page.value(QLatin1String("nextId")));
    m_links.changed();
}

// Returns true only when the filters changed; the rows are then empty and the caller has to load.
// False means either a refused value or no change. The search is trimmed and cut before it is
// compared, so an added blank at its end changes nothing.
bool LiveChatInbox::setFilters(const QString &search, const QString &site, const QString &status, bool mine,
                               bool unread) {
    const QString trimmed = search.trimmed().left(kLongestSearch);
    if ((!site.isEmpty() && !LiveChatConversations::validUuid(site)) ||
        !(status.isEmpty() || status == QLatin1String("open") || status == QLatin1String("resolved")))
        return false;
    if (trimmed == m_search && site == m_site && status == m_status && mine == m_mine && unread == m_unreadOnly)
        return false;
    // Drops a request made with the old filters, whose rows would otherwise appear under the new
    // ones.
    invalidate();
    m_rows = {};
    m_before.clear();
    m_beforeId.clear();
    m_search = trimmed;
    m_site = site;
    m_status = status;
    m_mine = mine;
    m_unreadOnly = unread;
    return true;
}

// The dropped answer will not clear m_busy, so it is done here; otherwise load would refuse from
// then on.
void LiveChatInbox::invalidate() {
    ++m_generation;
    m_busy = false;
}

void LiveChatInbox::remove(const QString &id) {
    QJsonArray kept;
    for (const QJsonValue &row : std::as_const(m_rows))
        if (row.toObject().value(QLatin1String("id")).toString() != id)
            kept.append(row);
    m_rows = kept;
}

// Unlike remove, this remembers the id, so a later page that still lists the conversation does not
// bring it back.
void LiveChatInbox::forget(const QString &id) {
    m_gone.insert(id);
    remove(id);
}

void LiveChatInbox::keepSites(const QSet<QString> &ids) {
    QJsonArray kept;
    for (const QJsonValue &row : std::as_const(m_rows))
        if (ids.contains(text(row.toObject().value(QLatin1String("site_id")))))
            kept.append(row);
    m_rows = kept;
}

// messageId tells how far the conversation was read: a row with last_message_id 40 is cleared by
// 40 or more and stays unread at 39.
void LiveChatInbox::markRead(const QString &id, qint64 messageId) {
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QJsonObject row = m_rows.at(i).toObject();
        if (row.value(QLatin1String("id")).toString() != id ||
            integer(row.value(QLatin1String("last_message_id"))) > messageId)
            continue;
        row.insert(QStringLiteral("unread"), false);
        row.insert(QStringLiteral("unreadCount"), 0);
        m_rows.replace(i, row);
    }
}

QJsonObject LiveChatInbox::row(const QString &id) const {
    for (const QJsonValue &row : std::as_const(m_rows))
        if (row.toObject().value(QLatin1String("id")).toString() == id)
            return row.toObject();
    return {};
}

QHash<QString, qint64> LiveChatInbox::lastMessages() const {
    QHash<QString, qint64> snapshot;
    for (const QJsonValue &row : std::as_const(m_rows)) {
        const QJsonObject conversation = row.toObject();
        snapshot.insert(conversation.value(QLatin1String("id")).toString(),
                        integer(conversation.value(QLatin1String("last_message_id"))));
    }
    return snapshot;
}

// Filters, cursor and forgotten ids survive this; reset clears them as well.
void LiveChatInbox::clearRows() {
    invalidate();
    m_rows = {};
}

void LiveChatInbox::reset() {
    clearRows();
    m_search.clear();
    m_site.clear();
    m_status.clear();
    m_mine = m_unreadOnly = false;
    m_before.clear();
    m_beforeId.clear();
    m_gone.clear();
}
