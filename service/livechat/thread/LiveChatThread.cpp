/*
 * Holds the open conversation with its messages, fetches them page by page, and reports read marks
 * and typing to the portal. A load runs from load() through page() to pageReply(), which either
 * asks for a further page or merges the result with add() and then tells the links. Requests carry
 * the generation they were started in, and their replies are ignored once clear() has raised it.
 * m_historyBusy and m_readBusy each let one request run at a time; a call made meanwhile is
 * dropped, not queued.
 */
#include "service/livechat/thread/LiveChatThread.hpp"

#include <QDateTime>
#include <QMap>
#include <QSet>

#include "framework/time/WallClock.hpp"
#include "service/display/MessageLabels.hpp"
#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatJson.hpp"

using namespace livechatjson;

namespace {
qint64 messageId(const QJsonValue &message) {
    return integer(message.toObject().value(QLatin1String("id")));
}
} // namespace

LiveChatThread::LiveChatThread(Links links)
    : m_links(std::move(links)) {}

void LiveChatThread::clear() {
    // Replies still under way now fail their generation check. That is why the busy flags can be
    // reset below: no old reply will come back to change them or the new state.
    ++m_generation;
    m_conversation = {};
    m_messages = {};
    m_readMark = m_newestId = m_olderCursor = m_lastTyping = 0;
    m_moreMessages = false;
    m_historyBusy = m_readBusy = false;
}

void LiveChatThread::load(bool older) {
    const QString id = this->id();
    if (!m_links.channel.permits(QStringLiteral("messages")) || id.isEmpty() || m_historyBusy ||
        (older && !m_moreMessages))
        return;
    m_historyBusy = true;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id);
    qint64 after = 0;
    // There are three kinds of load: older messages before the cursor, a refresh after the newest
    // one, and a first load with neither. Only a refresh sets `after`, and pageReply() tells them
    // apart by that. With 120 as the newest id, a refresh asks for what comes after 119.
    if (older) {
        query.addQueryItem(QStringLiteral("before"), QString::number(m_olderCursor));
    } else if (m_newestId - 1 > 0) {
        // The newest loaded message is asked again so that an edited copy replaces it.
        after = m_newestId - 1;
        query.addQueryItem(QStringLiteral("after"), QString::number(after));
    }
    page(query, {}, after, older, m_generation);
    m_links.changed();
}

void LiveChatThread::page(const QUrlQuery &query, const QJsonArray &collected, qint64 after, bool older,
                          int generation) {
    m_links.channel.request(QStringLiteral("messages"), query, {}, false,
                            [this, query, collected, after, older, generation](int status, const QJsonObject &reply) {
                                if (generation == m_generation)
                                    pageReply(query, collected, after, older, status, reply);
                            });
}

// Takes the ids the portal reports as hidden out of the loaded messages and returns them, so that
// pageReply() can keep them out of the arriving page too. Both sides are compared as text.
QSet<QString> LiveChatThread::dropHidden(const QJsonObject &answer) {
    QSet<QString> hidden;
    for (const QJsonValue &value : answer.value(QLatin1String("hiddenMessageIds")).toArray())
        hidden.insert(text(value));
    if (!hidden.isEmpty()) {
        QJsonArray kept;
        for (const QJsonValue &message : std::as_const(m_messages))
            if (!hidden.contains(text(message.toObject().value(QLatin1String("id")))))
                kept.append(message);
        m_messages = kept;
    }
    return hidden;
}

void LiveChatThread::pageReply(const QUrlQuery &query, const QJsonArray &collected, qint64 after, bool older,
                               int status, const QJsonObject &reply) {
    if (!replySucceeded(status, reply)) {
        // Each way out of this method that ends the load has to clear the flag; left set, it would
        // block every later load() and markDisplayed() until clear().
        m_historyBusy = false;
        m_links.failed(status, errorCode(reply), true);
        return;
    }
    const QJsonObject answer = data(reply);
    QJsonObject conversation = answer.value(QLatin1String("conversation")).toObject();
    const QString id = this->id();
    // An answer about another conversation counts as a failed load, and nothing of it is taken
    // over.
    if (conversation.value(QLatin1String("id")) != QJsonValue(id)) {
        m_historyBusy = false;
        m_links.failed(503, QString(), false);
        return;
    }
    const QSet<QString> hidden = dropHidden(answer);
    QJsonArray page;
    for (const QJsonValue &value : answer.value(QLatin1String("messages")).toArray()) {
        const QJsonObject message = value.toObject();
        if (message.value(QLatin1String("conversation_id")) == QJsonValue(id) &&
            !hidden.contains(text(message.value(QLatin1String("id")))))
            page.append(value);
    }
    // For an id found in both, the copy of the page that arrived last wins.
    const QJsonArray merged = merge(collected, page);
    const qint64 nextBefore = integer(answer.value(QLatin1String("nextBefore")));

    // A refresh walks backwards from the newest page until it meets `after`. With after = 119, a
    // page with nextBefore 180 leads to a request before 180; the next must give less than 180 but
    // more than 119 to go on. The pages are only collected meanwhile, so a failure halfway leaves
    // no hole in m_messages and m_newestId unmoved, and the next refresh covers the same range
    // again.
    if (!older && after != 0 && answer.value(QLatin1String("hasMore")).toBool()) {
        const qint64 before = query.queryItemValue(QStringLiteral("before")).toLongLong();
        // Newer messages remain between `after` and this page; a cursor that does not move would loop.
        if (nextBefore <= after || (before != 0 && nextBefore >= before)) {
            m_historyBusy = false;
            m_links.failed(503, QString(), false);
            return;
        }
        QUrlQuery next = query;
        // addQueryItem() appends, and queryItemValue() returns the first match, so a cursor left
        // in place would hide the new one. `id` and `after` stay in the query.
        next.removeAllQueryItems(QStringLiteral("before"));
        next.addQueryItem(QStringLiteral("before"), QString::number(nextBefore));
        this->page(next, merged, after, false, m_generation);
        return;
    }

    if (conversation.value(QLatin1String("site_name")).toString().isEmpty())
        conversation.insert(QStringLiteral("site_name"),
                            conversation.value(QLatin1String("site")).toObject().value(QLatin1String("name")));
    m_conversation = conversation;
    // A refresh must not touch these: its hasMore and nextBefore describe the gap to newer
    // messages, not how far back the history is loaded.
    if (after == 0) {
        m_moreMessages = answer.value(QLatin1String("hasMore")).toBool();
        m_olderCursor = nextBefore;
    }
    add(merged);
    // Cleared before the callbacks run, since load() and markDisplayed() called from them would
    // otherwise return at once. The messages are already in place by then.
    m_historyBusy = false;
    m_links.loaded();
    m_links.changed();
}

// The map sorts by id and keeps one message per id, the later insert replacing the earlier: 5, 7
// merged with 6 and an edited 7 gives 5, 6 and the edited 7. Messages without a positive id are
// dropped.
QJsonArray LiveChatThread::merge(const QJsonArray &first, const QJsonArray &second) {
    QMap<qint64, QJsonValue> byId;
    for (const QJsonArray &list : {first, second})
        for (const QJsonValue &message : list)
            if (const qint64 id = messageId(message); id > 0)
                byId.insert(id, message);
    QJsonArray ordered;
    for (const QJsonValue &message : std::as_const(byId))
        ordered.append(message);
    return ordered;
}

void LiveChatThread::add(const QJsonArray &page) {
    // The page goes second so that its fresh copies replace the loaded ones. A message that now
    // comes back with hiddenForMe thus disappears from the list in the loop below.
    const QJsonArray merged = merge(m_messages, page);
    QJsonArray shown;
    for (const QJsonValue &value : merged) {
        // Entries left out still move the refresh point past them.
        m_newestId = std::max(m_newestId, messageId(value));
        const QJsonObject message = value.toObject();
        if (message.value(QLatin1String("direction")) == QJsonValue(QStringLiteral("activity")) ||
            message.value(QLatin1String("hiddenForMe")) == QJsonValue(true))
            continue;
        shown.append(value);
    }
    m_messages = shown;
}

// Tells the portal that the operator has seen the messages up to this id. Ids at or below
// m_readMark are already confirmed and are not sent again.
void LiveChatThread::markDisplayed(const QString &messageId) {
    bool numeric = false;
    const qint64 id = messageId.toLongLong(&numeric);
    if (!numeric || !m_links.onScreen() || m_historyBusy || m_readBusy ||
        !m_links.channel.permits(QStringLiteral("read")) || id <= m_readMark)
        return;
    // The `::` is needed because the parameter messageId hides the helper of that name. Ids of
    // entries that add() left out are not found here, so no read is posted for them.
    const bool loaded = std::any_of(m_messages.begin(), m_messages.end(),
                                    [id](const QJsonValue &message) { return ::messageId(message) == id; });
    if (!loaded)
        return;
    m_readBusy = true;
    const int generation = m_generation;
    m_links.channel.request(QStringLiteral("read"), {},
                            {{QStringLiteral("id"), this->id()}, {QStringLiteral("messageId"), id}}, true,
                            [this, generation, id](int status, const QJsonObject &reply) {
                                if (generation == m_generation)
                                    readReply(id, status, reply);
                            });
}

void LiveChatThread::readReply(qint64 id, int status, const QJsonObject &reply) {
    m_readBusy = false;
    if (replySucceeded(status, reply) && data(reply).value(QLatin1String("read")) == QJsonValue(true)) {
        // Moves only on a confirmed read, so after a failure the same message can be reported
        // again.
        m_readMark = std::max(m_readMark, id);
        // The conversation may have a newer message than those loaded: with last_message_id 205
        // and 200 as the newest loaded, reading 200 confirms the read but leaves the conversation
        // unread.
        const bool whole = id >= std::max(integer(m_conversation.value(QLatin1String("last_message_id"))), m_newestId);
        if (whole) {
            m_conversation.insert(QStringLiteral("unread"), false);
            m_conversation.insert(QStringLiteral("unreadCount"), 0);
        }
        m_links.read(this->id(), id, whole);
    } else if (status == 401 || status == 403 || status == 404) {
        // Other failures are not reported.
        m_links.failed(status, QString(), true);
    }
    m_links.changed();
}

// Sends a typing signal at most once per kTypingEveryMs, however often the text changes; blank
// text sends none.
void LiveChatThread::postTyping(const QString &text) {
    const qint64 now = WallClock::msecsSinceEpoch();
    if (!m_links.onScreen() || text.trimmed().isEmpty() || now - m_lastTyping < kTypingEveryMs ||
        !m_links.channel.permits(QStringLiteral("typing")) || !m_links.typingEnabled())
        return;
    // Set when the request goes out, not when it succeeds, so a failed one is not repeated before
    // the interval is over.
    m_lastTyping = now;
    const int generation = m_generation;
    m_links.channel.request(QStringLiteral("typing"), {}, {{QStringLiteral("id"), id()}}, true,
                            [this, generation](int status, const QJsonObject &) {
                                if (generation == m_generation && (status == 401 || status == 403 || status == 404))
                                    m_links.failed(status, QString(), true);
                            });
}

bool LiveChatThread::visitorTyping() const {
    if (!m_links.typingEnabled())
        return false;
    const QDateTime until =
        MessageLabels::parseTimestamp(m_conversation.value(QLatin1String("visitor_typing_until")).toString());
    // Compares with the clock at the moment of the call. Nothing here announces that the time has
    // run out, so the caller has to ask again to see the typing end.
    return until.isValid() && WallClock::msecsSinceEpoch() < until.toMSecsSinceEpoch();
}
