// The conversation list with its filters and pages, and the unread snapshot behind the badge and the
// new-message notifications.
#include <QUrlQuery>

#include "service/livechat/LiveChatJson.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"

using namespace livechatjson;

namespace {
constexpr int kListPage = 50;
constexpr int kSnapshotPage = 100;
// A stop for endless paging: at 100 rows a page it allows up to 100,000 unread conversations.
constexpr int kSnapshotPagesMax = 1000;

// An unread count as the snapshot reads it: a bool as 1 or 0, else a whole number from 0 to 2^31 - 1 (a
// numeric text included); anything else counts 0.
int snapshotCount(const QJsonValue &value) {
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    bool ok = false;
    const double number = value.toVariant().toDouble(&ok);
    // The range is checked before the cast, as converting a double that does not fit an int is
    // undefined. So "3" gives 3, while 2.5, -1 and 3000000000 each give 0.
    if (!ok || number != std::floor(number) || number < 0 || number > 2147483647.0)
        return 0;
    return int(number);
}
} // namespace

void TolvarLiveChatService::inbox(bool more) {
    // One list request runs at a time, and a further page needs both parts of the cursor, since
    // the time and the id are sent together.
    if (!permits(QStringLiteral("list")) || m_listBusy || (more && (m_before.isEmpty() || m_beforeId.isEmpty())))
        return;
    m_listBusy = true;
    // The request carries the generation it began with, so a filter or list change made meanwhile
    // turns its answer away.
    const int generation = m_listGeneration;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QString::number(kListPage));
    if (!m_siteFilter.isEmpty())
        query.addQueryItem(QStringLiteral("siteId"), m_siteFilter);
    if (!m_search.isEmpty())
        query.addQueryItem(QStringLiteral("search"), m_search);
    if (!m_statusFilter.isEmpty())
        query.addQueryItem(QStringLiteral("status"), m_statusFilter);
    if (m_mine)
        query.addQueryItem(QStringLiteral("assignedToMe"), QStringLiteral("true"));
    if (m_unreadOnly)
        query.addQueryItem(QStringLiteral("unread"), QStringLiteral("true"));
    if (more) {
        query.addQueryItem(QStringLiteral("before"), m_before);
        query.addQueryItem(QStringLiteral("beforeId"), m_beforeId);
    }
    request(QStringLiteral("list"), query, {}, false, [this, generation, more](int status, const QJsonObject &reply) {
        inboxReply(generation, more, status, reply);
    });
    updateState();
}

void TolvarLiveChatService::inboxReply(int generation, bool more, int status, const QJsonObject &reply) {
    // The busy flag is left alone here: whoever raised the generation has cleared it, and by now
    // it may belong to a newer request.
    if (generation != m_listGeneration)
        return;
    m_listBusy = false;
    if (!replySucceeded(status, reply)) {
        fail(status, QString(), false);
        return;
    }
    m_retryDelay = 0;
    const QJsonObject page = data(reply);
    // A further page is added to the rows held; a first page replaces them.
    QJsonArray rows = more ? m_threads : QJsonArray();
    // Rows can move between pages while the operator scrolls. With 50 rows held and a page of 50
    // that repeats one of them, the list grows to 99.
    QSet<QString> seen;
    for (const QJsonValue &row : std::as_const(rows))
        seen.insert(row.toObject().value(QLatin1String("id")).toString());
    for (const QJsonValue &value : page.value(QLatin1String("conversations")).toArray()) {
        const QJsonValue id = value.toObject().value(QLatin1String("id"));
        // Conversations in m_gone stay out even if the portal still lists them.
        if (!id.isString() || !validUuid(id.toString()) || m_gone.contains(id.toString()) ||
            seen.contains(id.toString()))
            continue;
        seen.insert(id.toString());
        rows.append(value);
    }
    m_threads = rows;
    // The cursor for moreThreads(); when either part is empty, inbox(true) does nothing and the
    // list ends here.
    m_before = text(page.value(QLatin1String("next")));
    m_beforeId = text(page.value(QLatin1String("nextId")));
    updateState();
}

void TolvarLiveChatService::filters(const QString &search, const QString &site, const QString &status, bool mine,
                                    bool unread) {
    const QString trimmed = search.trimmed().left(200);
    // An invalid site id or an unknown status leaves the filters as they are, without an error.
    if ((!site.isEmpty() && !validUuid(site)) ||
        !(status.isEmpty() || status == QLatin1String("open") || status == QLatin1String("resolved")))
        return;
    // The trimmed search is compared, so a space typed at the end neither closes the conversation
    // nor reloads the list.
    if (trimmed == m_search && site == m_siteFilter && status == m_statusFilter && mine == m_mine &&
        unread == m_unreadOnly)
        return;
    clearThread(false);
    // Drops the answer of the old filters, and the cleared busy flag lets inbox() below start at
    // once.
    ++m_listGeneration;
    m_listBusy = false;
    // Rows and cursor belong to the old filters; a kept cursor would continue the wrong list.
    m_threads = {};
    m_before.clear();
    m_beforeId.clear();
    m_search = trimmed;
    m_siteFilter = site;
    m_statusFilter = status;
    m_mine = mine;
    m_unreadOnly = unread;
    // Until the service is ready the filters are only remembered.
    if (m_ready)
        inbox(false);
    availability();
    updateState();
}

void TolvarLiveChatService::moreThreads() {
    inbox(true);
}

void TolvarLiveChatService::alerts(const QString &before, const QString &beforeId) {
    // An empty cursor starts a new snapshot and is refused while one runs. A call with a cursor is
    // the next page of the running one, so the busy flag does not stop it.
    if (!permits(QStringLiteral("list")) || (before.isEmpty() && m_snapshotBusy))
        return;
    if (before.isEmpty()) {
        m_snapshotCounts.clear();
        m_snapshotKeys.clear();
        // Remembered to tell at the last page whether an unread state changed while the pages were
        // loading.
        m_snapshotStart = m_snapshotGeneration;
    }
    const QString key = before + QLatin1Char('/') + beforeId;
    // A cursor seen before would loop through the same pages. Stopping here leaves the published
    // counts as they were, since only a complete snapshot replaces them.
    if (m_snapshotKeys.contains(key) || m_snapshotKeys.size() >= kSnapshotPagesMax) {
        m_snapshotBusy = false;
        return;
    }
    m_snapshotKeys.insert(key);
    m_snapshotBusy = true;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("unread"), QStringLiteral("true"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kSnapshotPage));
    if (!before.isEmpty()) {
        query.addQueryItem(QStringLiteral("before"), before);
        query.addQueryItem(QStringLiteral("beforeId"), beforeId);
    }
    request(QStringLiteral("list"), query, {}, false,
            [this](int status, const QJsonObject &reply) { alertsReply(status, reply); });
}

void TolvarLiveChatService::alertsReply(int status, const QJsonObject &reply) {
    if (!replySucceeded(status, reply)) {
        m_snapshotBusy = false;
        fail(status, QString(), false);
        return;
    }
    const QJsonObject page = data(reply);
    const QJsonValue conversations = page.value(QLatin1String("conversations"));
    if (!conversations.isArray()) {
        m_snapshotBusy = false;
        return;
    }
    for (const QJsonValue &value : conversations.toArray()) {
        const QJsonObject conversation = value.toObject();
        const QJsonValue idValue = conversation.value(QLatin1String("id"));
        const QString id = idValue.toString();
        const QString lastMessageId = text(conversation.value(QLatin1String("last_message_id")));
        if (!idValue.isString() || !validUuid(id) || m_gone.contains(id) || lastMessageId.isEmpty())
            continue;
        // Without an unreadCount the unread flag stands in, so a plain true counts as 1.
        const QJsonValue count = conversation.contains(QLatin1String("unreadCount"))
                                     ? conversation.value(QLatin1String("unreadCount"))
                                     : conversation.value(QLatin1String("unread"));
        m_snapshotCounts.insert(id, snapshotCount(count));
        // Must run before the next line, which overwrites the message id it compares with. The id
        // is recorded even when no notification is raised, so lifting a mute later does not
        // announce an old message.
        notifyIfNew(conversation, id, lastMessageId);
        m_lastMessageIds.insert(id, lastMessageId);
    }
    const QString next = text(page.value(QLatin1String("next")));
    const QString nextId = text(page.value(QLatin1String("nextId")));
    if (next.isEmpty() && nextId.isEmpty()) {
        m_snapshotBusy = false;
        // From the first complete snapshot on, new messages notify; what was already unread at the
        // start does not.
        m_snapshotPrimed = true;
        // If a conversation changed since the first page, these counts may be out of date, so the
        // current ones stay until the next snapshot.
        if (m_snapshotGeneration == m_snapshotStart)
            m_unreadCounts = m_snapshotCounts;
        updateState();
    } else if (next.isEmpty() || nextId.isEmpty()) {
        // Half a cursor cannot be continued, so the snapshot ends without replacing the counts.
        m_snapshotBusy = false;
    } else {
        // The busy flag stays set from page to page, which keeps a second snapshot from clearing
        // the counts gathered so far.
        alerts(next, nextId);
    }
}

void TolvarLiveChatService::notifyIfNew(const QJsonObject &conversation, const QString &id,
                                        const QString &lastMessageId) {
    // Only a JSON true counts as unread here. An id not met before has an empty recorded message,
    // so a new conversation passes this test.
    if (!m_snapshotPrimed || conversation.value(QLatin1String("unread")) != QJsonValue(true) ||
        m_lastMessageIds.value(id) == lastMessageId)
        return;
    const QString siteId = text(conversation.value(QLatin1String("site_id")));
    bool push = true;
    for (const QJsonValue &row : std::as_const(m_preferences)) {
        const QJsonObject preference = row.toObject();
        if (text(preference.value(QLatin1String("siteId"))) == siteId) {
            push = preference.value(QLatin1String("push")).toBool(true);
            break;
        }
    }
    // The open conversation is silent only while the page is on screen; in the background it
    // notifies like the others.
    if (!push || m_muted.contains(id) || (onScreen() && id == threadId()))
        return;
    QString name = string(conversation, QLatin1String("name"));
    if (name.isEmpty())
        name = QStringLiteral("Website visitor");
    emit notification(id, name + QStringLiteral(" · ") + string(conversation, QLatin1String("site_name")),
                      QStringLiteral("livechat-") + lastMessageId);
}
