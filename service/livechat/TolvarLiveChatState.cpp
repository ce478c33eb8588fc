// The state map the live-chat page reads, with the rows derived from the open conversation's messages.
#include <QDateTime>

#include "framework/list/FollowedRows.hpp"
#include "framework/time/WallClock.hpp"
#include "service/ComposerFiles.hpp"
#include "service/display/MessageLabels.hpp"
#include "service/livechat/LiveChatJson.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"

using namespace livechatjson;

namespace {
// Used between the parts of a line and also inside one part, so a device can read "Firefox · Linux
// (browser-reported)" in the middle of a longer line.
const QString kSeparator = QStringLiteral(" · ");

// Any mode other than these two gives an empty string; visitorContextLine then leaves the part
// out, while messageRow stores the empty summary.
QString stateContextSummary(const QString &mode) {
    if (mode == QLatin1String("offline_message"))
        return QStringLiteral("Offline message");
    if (mode == QLatin1String("live_chat"))
        return QStringLiteral("Live chat");
    return QString();
}
} // namespace

// Going through QVariant lets a JSON number and a string of digits give the same integer. A value
// that cannot be converted gives 0, which the callers take as no id or no time.
qint64 TolvarLiveChatService::jsonInteger(const QJsonValue &value) {
    return value.toVariant().toLongLong();
}

// Collects the parts in a fixed order, skips those that come out empty and joins the rest. The
// suffixes mark values that nobody has confirmed. With mode live_chat, name Ana and country DE,
// Germany, the line is "Live chat · Ana · DE · Germany (approx.)".
QString TolvarLiveChatService::visitorContextLine(const QJsonObject &context, const QString &name,
                                                  const QString &email) {
    QStringList parts;
    const QString summary = stateContextSummary(string(context, QLatin1String("mode")));
    if (!summary.isEmpty())
        parts.append(summary);
    if (!name.isEmpty())
        parts.append(name);
    if (!email.isEmpty())
        parts.append(email + QStringLiteral(" (unverified)"));
    const QJsonObject country = context.value(QLatin1String("country")).toObject();
    const QString code = string(country, QLatin1String("code"));
    // The code decides whether the country is shown: a country with only a name adds nothing here,
    // and hasCountry in messageRow follows the same test.
    if (!code.isEmpty())
        parts.append(code + kSeparator + string(country, QLatin1String("name")) + QStringLiteral(" (approx.)"));
    for (const QLatin1String key :
         {QLatin1String("website"), QLatin1String("pageUrl"), QLatin1String("referrerOrigin")}) {
        // The test is on the shortened form, so an address that displayUrl turns into nothing adds
        // no part.
        const QString shown = displayUrl(string(context, key));
        if (!shown.isEmpty())
            parts.append(shown);
    }
    const QJsonObject device = context.value(QLatin1String("device")).toObject();
    // Gathered apart from the other parts because browser, system and type share a single suffix.
    QStringList reported;
    for (const QLatin1String key : {QLatin1String("browser"), QLatin1String("os"), QLatin1String("type")}) {
        const QString value = string(device, key);
        if (!value.isEmpty())
            reported.append(value);
    }
    if (!reported.isEmpty())
        parts.append(reported.join(kSeparator) + QStringLiteral(" (browser-reported)"));
    for (const QLatin1String key : {QLatin1String("language"), QLatin1String("timezone")}) {
        const QString value = string(context, key);
        if (!value.isEmpty())
            parts.append(value);
    }
    return parts.join(kSeparator);
}

// Starts with the message's own fields and then inserts the derived ones, which replace any field
// of the same name. The result depends on the three arguments and on no member, which is why
// messageRows can keep a row for as long as these stay equal.
QVariantMap TolvarLiveChatService::messageRow(const QJsonObject &message, const QString &name, const QString &email) {
    QVariantMap row = message.toVariantMap();
    const QJsonObject context =
        message.value(QLatin1String("content_attributes")).toObject().value(QLatin1String("visitorContext")).toObject();
    const QJsonObject country = context.value(QLatin1String("country")).toObject();
    const bool incoming = message.value(QLatin1String("direction")) == QJsonValue(QStringLiteral("incoming"));
    // A message in another direction still gets the key, with an empty string, so the page can
    // read contextLine from each row without testing for it.
    row.insert(QStringLiteral("contextLine"), incoming ? visitorContextLine(context, name, email) : QString());
    row.insert(QStringLiteral("hasCountry"), !string(country, QLatin1String("code")).isEmpty());
    row.insert(QStringLiteral("context"), context.toVariantMap());
    // Goes from the narrowest place to the widest: city Munich, region Bavaria and name Germany
    // give "Munich, Bavaria, Germany", and a missing part takes its comma with it.
    QStringList place;
    for (const QLatin1String key : {QLatin1String("city"), QLatin1String("region"), QLatin1String("name")}) {
        const QString part = string(country, key);
        if (!part.isEmpty())
            place.append(part);
    }
    row.insert(QStringLiteral("location"), place.join(QStringLiteral(", ")));
    row.insert(QStringLiteral("countryFlag"), string(country, QLatin1String("flag")));
    row.insert(QStringLiteral("contextSummary"), stateContextSummary(string(context, QLatin1String("mode"))));
    row.insert(QStringLiteral("ipAddress"), string(context, QLatin1String("ipAddress")));
    // A createdAt that came with the message is kept as it is. Otherwise created_at is read as
    // Unix seconds and written as ISO text in UTC.
    if (string(message, QLatin1String("createdAt")).isEmpty()) {
        // A message without a time of its own has none: the epoch would read as a date of 1970.
        const qint64 seconds = jsonInteger(message.value(QLatin1String("created_at")));
        row.insert(QStringLiteral("createdAt"),
                   seconds > 0 ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate) : QString());
    }
    return row;
}

// Rows are converted again only for messages that changed, or all of them when the visitor's name or
// e-mail changed; an unchanged list is not looked at.
QVariantList TolvarLiveChatService::messageRows() {
    const QString name = string(m_thread, QLatin1String("name"));
    const QString email = string(m_thread, QLatin1String("email"));
    const bool sameVisitor = name == m_rowCache.name && email == m_rowCache.email;
    // The arrays are compared by content, so a refresh that rebuilt m_messages with equal entries
    // still returns the rows made earlier.
    if (sameVisitor && m_messages == m_rowCache.messages)
        return m_rowCache.rows;
    // Built anew rather than updated in place, so that messages no longer in the list also drop
    // out of the cache.
    QHash<qint64, std::pair<QJsonObject, QVariant>> converted;
    QVariantList rows;
    rows.reserve(m_messages.size());
    for (const QJsonValue &value : std::as_const(m_messages)) {
        const QJsonObject message = value.toObject();
        const qint64 id = jsonInteger(message.value(QLatin1String("id")));
        const auto cached = m_rowCache.byId.constFind(id);
        // A known id is not enough: the stored message must be equal too, or an edited copy would
        // keep its old row. Another name or e-mail rejects all cached rows, since contextLine
        // contains both.
        QVariant row = sameVisitor && cached != m_rowCache.byId.cend() && cached->first == message
                           ? cached->second
                           : QVariant(messageRow(message, name, email));
        converted.insert(id, {message, row});
        rows.append(row);
    }
    // The inputs and the rows made from them must be replaced together. New messages stored beside
    // old rows would pass the test at the top of the next call and return the wrong list.
    m_rowCache = {m_messages, name, email, rows, converted};
    return rows;
}

// updateState asks for these rows on each run, even when something else changed, so the converted
// list is kept beside the array it was made from and is redone only when the content of m_threads
// differs.
QVariantList TolvarLiveChatService::threadRows() {
    if (m_threads != m_threadCache.first)
        m_threadCache = {m_threads, m_threads.toVariantList()};
    return m_threadCache.second;
}

// The open conversation's site comes before the site filter. If no row has the id, the result is
// empty: updateState then finds no text capability and keeps the composer closed, while siteSwitch
// falls back to its default of true.
QJsonObject TolvarLiveChatService::site() const {
    QString id = text(m_thread.value(QLatin1String("site_id")));
    if (id.isEmpty())
        id = m_siteFilter;
    for (const QJsonValue &row : std::as_const(m_sites))
        if (row.toObject().value(QLatin1String("id")).toString() == id)
            return row.toObject();
    return {};
}

// The two sources have opposite defaults. A setting present in the conversation's own site decides
// alone, and counts as off unless it is a boolean true. Only when it is absent does the site row's
// capability count, and that is on unless it is a boolean false. So readReceipts false wins over
// readState true.
bool TolvarLiveChatService::siteSwitch(QLatin1String setting, QLatin1String capability) const {
    const QJsonObject settings =
        m_thread.value(QLatin1String("site")).toObject().value(QLatin1String("settings")).toObject();
    if (settings.contains(setting))
        return settings.value(setting).toBool(false);
    return site().value(QLatin1String("capabilities")).toObject().value(capability).toBool(true);
}

bool TolvarLiveChatService::readReceiptsEnabled() const {
    return siteSwitch(QLatin1String("readReceipts"), QLatin1String("readState"));
}

bool TolvarLiveChatService::typingEnabled() const {
    return siteSwitch(QLatin1String("typingIndicators"), QLatin1String("typing"));
}

bool TolvarLiveChatService::visitorTyping() const {
    if (!typingEnabled())
        return false;
    // The thread holds a deadline, not a flag, so typing ends once the clock reaches it. The value
    // on the page follows only when updateState runs again. A timestamp that cannot be read counts
    // as not typing.
    const QDateTime until = MessageLabels::parseTimestamp(string(m_thread, QLatin1String("visitor_typing_until")));
    return until.isValid() && WallClock::msecsSinceEpoch() < until.toMSecsSinceEpoch();
}

// Copies the members into m_state and then emits changed, the signal the row models are tied to.
// Change the members first and call this last: what is set afterwards stays unseen by the page
// until the next call.
void TolvarLiveChatService::updateState() {
    qint64 unread = 0;
    for (const int count : std::as_const(m_unreadCounts))
        unread += count;
    const QString id = threadId();
    // Read with value() because operator[] would add an empty draft for each id looked up,
    // including the empty id when no conversation is open.
    const QVariantMap draft = m_drafts.value(id);
    const QJsonObject capabilities = site().value(QLatin1String("capabilities")).toObject();
    // A reply that is still saved for this conversation closes the composer below until its entry
    // is gone.
    const bool pending = !id.isEmpty() && !m_saved.entry(id).isEmpty();
    const QJsonValue attachments = capabilities.value(QLatin1String("attachments"));
    const bool canAttach = attachments.isArray() && !attachments.toArray().isEmpty();
    // Tests for the file key itself; a fileName alone, which is what openThread restores, does not
    // count as a file.
    const bool hasFile = draft.contains(QStringLiteral("file"));

    // The map is kept between runs and its keys are overwritten. A value that is now empty must
    // still be inserted, or the page would go on showing the one from the previous conversation.
    QVariantMap &state = m_state;
    // Added up in 64 bits and capped at the largest int, so a total of 2147483700 is shown as
    // 2147483647 and does not turn negative.
    state.insert(QStringLiteral("unreadCount"), int(std::min<qint64>(unread, 2147483647)));
    state.insert(QStringLiteral("accountScope"), m_context.scope());
    state.insert(QStringLiteral("ready"), m_ready);
    state.insert(QStringLiteral("sites"), m_sites.toVariantList());
    state.insert(QStringLiteral("threads"), threadRows());
    state.insert(QStringLiteral("thread"), m_thread.toVariantMap());
    state.insert(QStringLiteral("availability"), m_availability.toVariantMap());
    state.insert(QStringLiteral("preferences"), m_preferences.toVariantList());
    state.insert(QStringLiteral("site"), m_siteFilter);
    state.insert(QStringLiteral("search"), m_search);
    state.insert(QStringLiteral("status"), m_statusFilter);
    state.insert(QStringLiteral("mine"), m_mine);
    state.insert(QStringLiteral("unread"), m_unreadOnly);
    state.insert(QStringLiteral("inboxBusy"), m_listBusy);
    state.insert(QStringLiteral("historyBusy"), m_historyBusy);
    state.insert(QStringLiteral("historyReady"), !m_historyBusy);
    // The list cursor has two halves, and one alone does not offer another page.
    state.insert(QStringLiteral("moreThreads"), !m_before.isEmpty() && !m_beforeId.isEmpty());
    state.insert(QStringLiteral("moreMessages"), m_moreMessages);
    state.insert(QStringLiteral("actionBusy"), m_actionBusy);
    state.insert(QStringLiteral("sending"), m_sending);
    state.insert(QStringLiteral("away"), m_away);
    state.insert(QStringLiteral("presence"), m_presence);
    state.insert(QStringLiteral("active"), m_active);
    // It is enough that the variable exists; an empty value or 0 counts as set too.
    state.insert(QStringLiteral("readOnlyValidation"), qEnvironmentVariableIsSet(kReadOnlyVariable));
    state.insert(QStringLiteral("draft"), draft.value(QStringLiteral("text")).toString());
    state.insert(QStringLiteral("file"), draft.value(QStringLiteral("file")).toUrl());
    state.insert(QStringLiteral("fileName"), draft.value(QStringLiteral("fileName")).toString());
    state.insert(QStringLiteral("fileMime"), draft.value(QStringLiteral("mime")).toString());
    state.insert(QStringLiteral("draftFiles"), draftFileList(draft));
    state.insert(QStringLiteral("pending"), pending);
    state.insert(QStringLiteral("canAttach"), canAttach);
    // The text capability must be the JSON value true: a missing one or the string "true" keeps
    // the composer closed.
    state.insert(QStringLiteral("composerEnabled"), !id.isEmpty() && permits(QStringLiteral("send")) &&
                                                        capabilities.value(QLatin1String("text")) == QJsonValue(true) &&
                                                        !m_sending && !pending);
    const bool hasText = !draft.value(QStringLiteral("text")).toString().trimmed().isEmpty();
    // Reads composerEnabled back from the map, so that key has to be inserted first. A file
    // without text can be sent, blanks alone cannot, and a draft with a file is held back on a
    // site without attachments even if it has text.
    state.insert(QStringLiteral("canSend"), state.value(QStringLiteral("composerEnabled")).toBool() &&
                                                (!hasFile || canAttach) && (hasText || hasFile));
    state.insert(QStringLiteral("canAssign"), permits(QStringLiteral("assign")));
    state.insert(QStringLiteral("canResolve"), permits(QStringLiteral("status")));
    state.insert(QStringLiteral("muted"), !id.isEmpty() && m_muted.contains(id));
    state.insert(QStringLiteral("readReceipts"), readReceiptsEnabled());
    state.insert(QStringLiteral("visitorTyping"), visitorTyping());
    state.insert(QStringLiteral("messages"), messageRows());
    QVariantMap media;
    for (auto entry = m_media.files().cbegin(); entry != m_media.files().cend(); ++entry)
        media.insert(entry.key(), entry.value());
    state.insert(QStringLiteral("media"), media);
    emit changed();
}

// The two lists are named here because the models below serve them; both stay in m_state, where
// the models read them.
QVariantMap TolvarLiveChatService::getPageState() const {
    return withoutFollowedRows(m_state, {QStringLiteral("threads"), QStringLiteral("messages")});
}

// Rows come from m_state and not from m_threads, so the model shows what the last updateState
// published, in step with the rest of the page.
KeyedRowModel *TolvarLiveChatService::getThreadModel() {
    return followedRows(m_threadModel, this, &TolvarLiveChatService::changed,
                        [this] { return m_state.value(QStringLiteral("threads")).toList(); });
}

KeyedRowModel *TolvarLiveChatService::getMessageModel() {
    return followedRows(m_messageModel, this, &TolvarLiveChatService::changed,
                        [this] { return m_state.value(QStringLiteral("messages")).toList(); });
}
