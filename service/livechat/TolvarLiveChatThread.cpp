// The open conversation: opening and closing it, its history pages and refreshes, read marks, typing,
// and the visitor details.
#include <QDateTime>
#include <QLocale>
#include <QMap>
#include <QTimeZone>

#include "framework/time/WallClock.hpp"
#include "service/display/MessageLabels.hpp"
#include "service/livechat/LiveChatJson.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"

using namespace livechatjson;

namespace {
constexpr qint64 kTypingEveryMs = 3000;
// Seconds in a day. The limit itself is still accepted, so 86400 reads "24 hr 0 min".
constexpr qint64 kLongestVisitTime = 86400;

// Gives 0 for an entry that is no object or has no usable id, and mergeMessages drops those.
qint64 threadMessageId(const QJsonValue &message) {
    return TolvarLiveChatService::jsonInteger(message.toObject().value(QLatin1String("id")));
}

// The time before the visitor's first message as the details dialog shows it; empty unless a JSON number
// holding a whole number of seconds up to a day.
QString threadVisitTime(const QJsonValue &value) {
    // Stricter than jsonInteger: a string of digits is refused here.
    if (!value.isDouble())
        return QString();
    const double number = value.toDouble();
    if (number != std::floor(number) || number < 0 || number > kLongestVisitTime)
        return QString();
    const qint64 seconds = qint64(number);
    // The units change at 60 and 3600 seconds: 59 reads "59 sec", 125 reads "2 min 5 sec" and 3725
    // reads "1 hr 2 min", with the last 5 seconds dropped.
    if (seconds < 60)
        return QStringLiteral("%1 sec").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 sec").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 hr %2 min").arg(seconds / 3600).arg((seconds % 3600) / 60);
}
} // namespace

QString TolvarLiveChatService::threadId() const {
    return m_thread.value(QLatin1String("id")).toString();
}

void TolvarLiveChatService::openThread(const QString &uuid) {
    // Lower case first, because the id is compared as plain text with m_gone, the open
    // conversation and the list rows.
    const QString id = uuid.toLower();
    if (!validUuid(id) || m_gone.contains(id) || !permits(QStringLiteral("messages")))
        return;
    // Opening the conversation that is already open only asks for news, so its messages, cursors
    // and draft stay.
    if (id == threadId()) {
        loadMessages(false);
        return;
    }
    // With false, the draft and saved reply of the conversation being left are kept for its next
    // opening.
    clearThread(false);
    // The id alone is enough for loadMessages, which reads it through threadId(). A list row with
    // the same id replaces this object, so its name and site are available before the first answer
    // arrives.
    m_thread = QJsonObject{{QStringLiteral("id"), id}};
    for (const QJsonValue &row : std::as_const(m_threads))
        if (row.toObject().value(QLatin1String("id")).toString() == id)
            m_thread = row.toObject();
    // A reply saved before a restart or a change of conversation comes back into the composer.
    const QJsonObject saved = m_saved.entry(id);
    if (!saved.isEmpty()) {
        // The saved text replaces whatever draft text is in memory, and operator[] creates the
        // draft if there was none.
        QVariantMap &draft = m_drafts[id];
        draft.insert(QStringLiteral("text"), saved.value(QLatin1String("text")).toString());
        draft.insert(QStringLiteral("fileName"),
                     saved.value(QLatin1String("file")).toObject().value(QLatin1String("name")).toString());
    }
    loadMessages(false);
    updateState();
}

void TolvarLiveChatService::closeThread() {
    clearThread(false);
    updateState();
}

// Resets what belongs to the open conversation but does not tell the page, so the caller runs
// updateState afterwards. The id is read first because it is gone once m_thread is emptied.
void TolvarLiveChatService::clearThread(bool forget) {
    const QString id = threadId();
    if (forget && !id.isEmpty()) {
        m_drafts.remove(id);
        m_saved.forget(id);
    }
    // Answers still on their way carry the old number and are dropped by historyReply, readReply
    // and the typing callback. A dropped answer does not clear its busy flag, so the flags are
    // cleared below; otherwise the next conversation could not load.
    ++m_threadGeneration;
    m_thread = {};
    m_messages = {};
    m_availability = {};
    m_readMark = m_newestId = m_olderCursor = m_lastTyping = 0;
    m_moreMessages = false;
    m_historyBusy = m_sending = m_actionBusy = m_readBusy = false;
    m_media.release();
}

// --- History ------------------------------------------------------------------------------------------

void TolvarLiveChatService::moreMessages() {
    loadMessages(true);
}

// Runs one load at a time. An older page is asked for before m_olderCursor, a refresh after
// m_newestId - 1, and a first load sends the id alone.
void TolvarLiveChatService::loadMessages(bool older) {
    const QString id = threadId();
    if (!permits(QStringLiteral("messages")) || id.isEmpty() || m_historyBusy || (older && !m_moreMessages))
        return;
    m_historyBusy = true;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id);
    // Stays 0 for a first load and for older pages. historyReply relies on this to tell them from
    // a refresh, which may take several requests and must not move the older cursor.
    qint64 after = 0;
    if (older) {
        query.addQueryItem(QStringLiteral("before"), QString::number(m_olderCursor));
    } else if (m_newestId - 1 > 0) {
        // The newest loaded message is asked again so that an edited copy replaces it.
        after = m_newestId - 1;
        query.addQueryItem(QStringLiteral("after"), QString::number(after));
    }
    historyPage(query, {}, after, older, m_threadGeneration);
    updateState();
}

// The pages gathered so far travel with the callback and not in a member, so a chain that is
// dropped halfway leaves nothing behind in m_messages.
void TolvarLiveChatService::historyPage(const QUrlQuery &query, const QJsonArray &collected, qint64 after, bool older,
                                        int generation) {
    request(QStringLiteral("messages"), query, {}, false,
            [this, query, collected, after, older, generation](int status, const QJsonObject &reply) {
                historyReply(query, collected, after, older, generation, status, reply);
            });
}

// Takes in one page, then either asks for the next or stores the whole result. m_historyBusy stays
// set between the pages of a refresh; each way out that ends the chain for the current
// conversation must clear it, or no later load would start.
void TolvarLiveChatService::historyReply(const QUrlQuery &query, const QJsonArray &collected, qint64 after, bool older,
                                         int generation, int status, const QJsonObject &reply) {
    // m_historyBusy is left alone here, since by now it may belong to a load of the newer
    // conversation.
    if (generation != m_threadGeneration)
        return;
    if (!replySucceeded(status, reply)) {
        m_historyBusy = false;
        const QString code = reply.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toString();
        fail(status, code, true);
        return;
    }
    const QJsonObject answer = data(reply);
    QJsonObject conversation = answer.value(QLatin1String("conversation")).toObject();
    const QString id = threadId();
    // An answer about another conversation is handled as a failed request, before anything from it
    // reaches the members.
    if (conversation.value(QLatin1String("id")) != QJsonValue(id)) {
        m_historyBusy = false;
        fail(503, QString(), false);
        return;
    }
    QSet<QString> hidden;
    for (const QJsonValue &value : answer.value(QLatin1String("hiddenMessageIds")).toArray())
        hidden.insert(text(value));
    // Hidden messages have to be taken out of the loaded list here, because merging can only add
    // or replace entries.
    if (!hidden.isEmpty()) {
        QJsonArray kept;
        for (const QJsonValue &message : std::as_const(m_messages))
            if (!hidden.contains(text(message.toObject().value(QLatin1String("id")))))
                kept.append(message);
        m_messages = kept;
    }
    QJsonArray page;
    for (const QJsonValue &value : answer.value(QLatin1String("messages")).toArray()) {
        const QJsonObject message = value.toObject();
        if (message.value(QLatin1String("conversation_id")) == QJsonValue(id) &&
            !hidden.contains(text(message.value(QLatin1String("id")))))
            page.append(value);
    }
    // Where both hold the same id, the copy that has just arrived wins.
    const QJsonArray merged = mergeMessages(collected, page);
    const qint64 nextBefore = jsonInteger(answer.value(QLatin1String("nextBefore")));

    // A refresh walks backwards from the newest page until it reaches `after`. With after 499 and
    // nextBefore 560, the next request asks for what lies between the two. The pages are stored
    // together at the end, so the list shows no gap meanwhile.
    if (!older && after != 0 && answer.value(QLatin1String("hasMore")).toBool()) {
        // This is 0 on the first page, which has no upper bound yet. Later the cursor must keep
        // falling: with after 499 and before 560, only 500 to 559 is accepted.
        const qint64 before = query.queryItemValue(QStringLiteral("before")).toLongLong();
        // Newer messages remain between `after` and this page; a cursor that does not move would loop.
        if (nextBefore <= after || (before != 0 && nextBefore >= before)) {
            m_historyBusy = false;
            fail(503, QString(), false);
            return;
        }
        QUrlQuery next = query;
        // addQueryItem appends and does not replace, so without this the query would carry two
        // cursors from the third page on.
        next.removeAllQueryItems(QStringLiteral("before"));
        next.addQueryItem(QStringLiteral("before"), QString::number(nextBefore));
        historyPage(next, merged, after, false, generation);
        return;
    }

    if (conversation.value(QLatin1String("site_name")).toString().isEmpty())
        conversation.insert(QStringLiteral("site_name"),
                            conversation.value(QLatin1String("site")).toObject().value(QLatin1String("name")));
    m_thread = conversation;
    // A refresh covers only the newest end of the history and says nothing about how far back the
    // list reaches.
    if (after == 0) {
        m_moreMessages = answer.value(QLatin1String("hasMore")).toBool();
        m_olderCursor = nextBefore;
    }
    addMessages(merged);
    m_historyBusy = false;
    m_retryDelay = 0;
    availability();
    updateState();
}

// The map sorts by id and holds one entry for each, so the result is ascending and the second list
// wins: 5, 7 merged with an edited 7 and 8 gives 5, the edited 7, 8. Entries without a positive id
// are dropped.
QJsonArray TolvarLiveChatService::mergeMessages(const QJsonArray &first, const QJsonArray &second) {
    QMap<qint64, QJsonValue> byId;
    for (const QJsonArray &list : {first, second})
        for (const QJsonValue &message : list)
            if (const qint64 id = threadMessageId(message); id > 0)
                byId.insert(id, message);
    QJsonArray ordered;
    for (const QJsonValue &message : std::as_const(byId))
        ordered.append(message);
    return ordered;
}

void TolvarLiveChatService::addMessages(const QJsonArray &page) {
    // Loaded messages pass through the filter again together with the page, so one whose new copy
    // is marked hiddenForMe disappears.
    const QJsonArray merged = mergeMessages(m_messages, page);
    QJsonArray shown;
    for (const QJsonValue &value : merged) {
        // Entries left out still move the refresh point past them.
        m_newestId = std::max(m_newestId, threadMessageId(value));
        const QJsonObject message = value.toObject();
        if (message.value(QLatin1String("direction")) == QJsonValue(QStringLiteral("activity")) ||
            message.value(QLatin1String("hiddenForMe")) == QJsonValue(true))
            continue;
        shown.append(value);
    }
    m_messages = shown;
}

// --- Read marks and typing ----------------------------------------------------------------------------

void TolvarLiveChatService::markDisplayed(const QString &messageId) {
    bool numeric = false;
    const qint64 id = messageId.toLongLong(&numeric);
    // Marks only move forward: an id at or below m_readMark sends nothing, so scrolling back is
    // free. Calls made during a history load or another read request are dropped, not queued.
    if (!numeric || !onScreen() || m_historyBusy || m_readBusy || !permits(QStringLiteral("read")) || id <= m_readMark)
        return;
    // The id arrives from the page as text, so it has to match a loaded message before it is sent.
    const bool loaded = std::any_of(m_messages.begin(), m_messages.end(),
                                    [id](const QJsonValue &message) { return threadMessageId(message) == id; });
    if (!loaded)
        return;
    m_readBusy = true;
    const int generation = m_threadGeneration;
    request(QStringLiteral("read"), {}, {{QStringLiteral("id"), threadId()}, {QStringLiteral("messageId"), id}}, true,
            [this, generation, id](int status, const QJsonObject &reply) { readReply(generation, id, status, reply); });
}

void TolvarLiveChatService::readReply(int generation, qint64 id, int status, const QJsonObject &reply) {
    if (generation != m_threadGeneration)
        return;
    m_readBusy = false;
    if (replySucceeded(status, reply) && data(reply).value(QLatin1String("read")) == QJsonValue(true)) {
        m_readMark = std::max(m_readMark, id);
        // List answers requested before this mark may still call the conversation unread. The
        // raised generations set them apart, and clearing m_listBusy clears the way for the fresh
        // inbox request below.
        ++m_snapshotGeneration;
        ++m_listGeneration;
        m_listBusy = false;
        const QString open = threadId();
        const auto markRead = [](QJsonObject &conversation) {
            conversation.insert(QStringLiteral("unread"), false);
            conversation.insert(QStringLiteral("unreadCount"), 0);
        };
        // The conversation counts as read only if nothing newer is known from either source. With
        // last_message_id 90 and m_newestId 92, marking 91 leaves it unread and marking 92 clears
        // it.
        if (id >= std::max(jsonInteger(m_thread.value(QLatin1String("last_message_id"))), m_newestId)) {
            markRead(m_thread);
            m_unreadCounts.remove(open);
        }
        for (qsizetype i = 0; i < m_threads.size(); ++i) {
            // This is a copy, so the changed row has to be put back with replace. Each row is
            // judged by its own last_message_id, which can be ahead of the open conversation's.
            QJsonObject row = m_threads.at(i).toObject();
            if (row.value(QLatin1String("id")).toString() != open ||
                jsonInteger(row.value(QLatin1String("last_message_id"))) > id)
                continue;
            markRead(row);
            m_threads.replace(i, row);
        }
        alerts(QString(), QString());
        inbox(false);
    } else if (status == 401 || status == 403 || status == 404) {
        // Other failures are not reported. m_readMark has not moved, so a later markDisplayed can
        // send the same id again.
        fail(status, QString(), true);
    }
    updateState();
}

void TolvarLiveChatService::postTyping(const QString &text) {
    const qint64 now = WallClock::msecsSinceEpoch();
    // Sends at most one signal in 3000 ms: after one at 10000, a call at 12999 is dropped and one
    // at 13000 goes out. The text is only tested for being blank and is not sent. clearThread sets
    // m_lastTyping to 0, so a newly opened conversation does not wait.
    if (!onScreen() || text.trimmed().isEmpty() || now - m_lastTyping < kTypingEveryMs ||
        !permits(QStringLiteral("typing")) || !typingEnabled())
        return;
    // Set before the answer is known, so a failed request uses up the interval as well.
    m_lastTyping = now;
    const int generation = m_threadGeneration;
    request(QStringLiteral("typing"), {}, {{QStringLiteral("id"), threadId()}}, true,
            [this, generation](int status, const QJsonObject &) {
                if (generation == m_threadGeneration && (status == 401 || status == 403 || status == 404))
                    fail(status, QString(), true);
            });
}

// --- Visitor details ----------------------------------------------------------------------------------

QVariantList TolvarLiveChatService::visitorDetails(const QVariantMap &contextMap, const QString &timestamp) const {
    const QJsonObject context = QJsonObject::fromVariantMap(contextMap);
    const QJsonObject country = context.value(QLatin1String("country")).toObject();
    const QJsonObject device = context.value(QLatin1String("device")).toObject();
    const auto field = [&context](const char *key) { return string(context, QLatin1String(key)); };
    QVariantList rows;
    // Rows appear in the order of the calls below, and an empty value adds none, so fields are
    // passed in without a test of their own.
    const auto add = [&rows](const QString &label, const QString &value) {
        if (!value.isEmpty())
            rows.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    };
    const QString name = string(m_thread, QLatin1String("name"));
    add(QStringLiteral("Name"), name == QLatin1String("Website visitor") ? QString() : name);
    add(QStringLiteral("Email (visitor supplied)"), string(m_thread, QLatin1String("email")));
    add(QStringLiteral("Time on site before first message"),
        threadVisitTime(context.value(QLatin1String("timeBeforeFirstMessageSeconds"))));
    add(QStringLiteral("IP address"), field("ipAddress"));
    add(QStringLiteral("City (approximate)"), string(country, QLatin1String("city")));
    add(QStringLiteral("State / region"), string(country, QLatin1String("region")));
    add(QStringLiteral("Country"), string(country, QLatin1String("name")));
    add(QStringLiteral("Page title"), field("pageTitle"));
    add(QStringLiteral("Website"), displayUrl(field("website")));
    add(QStringLiteral("Entry page"), displayUrl(field("entryPage")));
    add(QStringLiteral("Current page"), displayUrl(field("pageUrl")));
    add(QStringLiteral("Referring page"), displayUrl(field("referrerUrl")));
    // The origin is a fallback, tried under the same label only when the context has no
    // referrerUrl.
    if (field("referrerUrl").isEmpty())
        add(QStringLiteral("Referring page"), displayUrl(field("referrerOrigin")));
    add(QStringLiteral("Browser"), string(device, QLatin1String("browser")));
    add(QStringLiteral("Operating system"), string(device, QLatin1String("os")));
    add(QStringLiteral("Device"), string(device, QLatin1String("type")));
    add(QStringLiteral("Language"), field("language"));
    add(QStringLiteral("Timezone"), field("timezone"));
    const QTimeZone zone(field("timezone").toUtf8());
    const QDateTime when = MessageLabels::parseTimestamp(timestamp);
    // The row needs a named zone that Qt knows and a readable timestamp. The moment stays the same
    // and only its clock reading changes: 18:30 UTC in winter shows as 1:30 PM for
    // America/New_York.
    if (!field("timezone").isEmpty() && zone.isValid() && when.isValid())
        add(QStringLiteral("Visitor's time"),
            QLocale(QLocale::English, QLocale::UnitedStates)
                .toString(when.toTimeZone(zone), QStringLiteral("MM/dd/yyyy · h:mm AP t")));
    add(QStringLiteral("Version details"), string(device, QLatin1String("versionAccuracy")));
    return rows;
}
