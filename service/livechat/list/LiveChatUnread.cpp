#include "service/livechat/list/LiveChatUnread.hpp"

#include <QJsonArray>
#include <QUrlQuery>
#include <cmath>

#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatConversations.hpp"
#include "service/livechat/LiveChatJson.hpp"
#include "service/livechat/list/LiveChatInbox.hpp"

using namespace livechatjson;

namespace {
// An unread count as the snapshot reads it: a bool as 1 or 0, else a whole number from 0 to 2^31 - 1 (a
// numeric text included); anything else counts 0.
int snapshotCount(const QJsonValue &value) {
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    bool ok = false;
    const double number = value.toVariant().toDouble(&ok);
    if (!ok || number != std::floor(number) || number < 0 || number > 2147483647.0)
        return 0;
    return int(number);
}
} // namespace

LiveChatUnread::LiveChatUnread(Links links)
    : m_links(std::move(links)) {}

void LiveChatUnread::snapshot(const QString &before, const QString &beforeId) {
    if (!m_links.channel.permits(QStringLiteral("list")) || (before.isEmpty() && m_busy))
        return;
    if (before.isEmpty()) {
        m_snapshotCounts.clear();
        m_snapshotKeys.clear();
        m_snapshotStart = m_generation;
    }
    const QString key = before + QLatin1Char('/') + beforeId;
    if (m_snapshotKeys.contains(key) || m_snapshotKeys.size() >= kMostPages) {
        m_busy = false;
        return;
    }
    m_snapshotKeys.insert(key);
    m_busy = true;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("unread"), QStringLiteral("true"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kPage));
    if (!before.isEmpty()) {
        query.addQueryItem(QStringLiteral("before"), before);
        query.addQueryItem(QStringLiteral("beforeId"), beforeId);
    }
    m_links.channel.request(QStringLiteral("list"), query, {}, false,
                            [this](int status, const QJsonObject &reply) { snapshotReply(status, reply); });
}

void LiveChatUnread::snapshotReply(int status, const QJsonObject &reply) {
    if (!replySucceeded(status, reply)) {
        m_busy = false;
        m_links.failed(status);
        return;
    }
    const QJsonObject page = data(reply);
    const QJsonValue conversations = page.value(QLatin1String("conversations"));
    if (!conversations.isArray()) {
        m_busy = false;
        return;
    }
    for (const QJsonValue &value : conversations.toArray()) {
        const QJsonObject conversation = value.toObject();
        const QJsonValue idValue = conversation.value(QLatin1String("id"));
        const QString id = idValue.toString();
        const QString lastMessageId = text(conversation.value(QLatin1String("last_message_id")));
        if (!idValue.isString() || !LiveChatConversations::validUuid(id) || m_links.inbox.isGone(id) ||
            lastMessageId.isEmpty())
            continue;
        const QJsonValue count = conversation.contains(QLatin1String("unreadCount"))
                                     ? conversation.value(QLatin1String("unreadCount"))
                                     : conversation.value(QLatin1String("unread"));
        m_snapshotCounts.insert(id, snapshotCount(count));
        if (m_primed && conversation.value(QLatin1String("unread")) == QJsonValue(true) &&
            m_lastMessages.value(id) != lastMessageId)
            m_links.arrived(conversation, id, lastMessageId);
        m_lastMessages.insert(id, lastMessageId);
    }
    const QString next = text(page.value(QLatin1String("next")));
    const QString nextId = text(page.value(QLatin1String("nextId")));
    if (next.isEmpty() && nextId.isEmpty()) {
        m_busy = false;
        m_primed = true;
        if (m_generation == m_snapshotStart)
            m_counts = m_snapshotCounts;
        m_links.changed();
    } else if (next.isEmpty() || nextId.isEmpty()) {
        m_busy = false;
    } else {
        snapshot(next, nextId);
    }
}

int LiveChatUnread::total() const {
    qint64 unread = 0;
    for (const int count : std::as_const(m_counts))
        unread += count;
    return int(std::min<qint64>(unread, 2147483647));
}

void LiveChatUnread::clear() {
    ++m_generation;
    m_counts.clear();
    m_lastMessages.clear();
    m_busy = false;
}

void LiveChatUnread::reset() {
    clear();
    m_snapshotCounts.clear();
    m_snapshotKeys.clear();
    m_primed = false;
}
