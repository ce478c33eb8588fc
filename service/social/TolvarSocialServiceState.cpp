// The state map of the social service: every derived key rebuilt from the members.
#include "framework/list/FollowedRows.hpp"
#include "service/social/TolvarSocialService.hpp"

#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "service/ComposerFiles.hpp"

namespace {
// Exact, case-sensitive match. Any other text, including the empty one read when m_openThread has
// no platform, makes canReply return false.
bool isSocialPlatform(const QString &platform) {
    return platform == QLatin1String("facebook") || platform == QLatin1String("instagram") ||
           platform == QLatin1String("tiktok");
}

// Counts characters as Unicode code points, not as the UTF-16 units that QString::size() gives. An
// emoji stored as a surrogate pair has size 2 but counts 1, while a lone surrogate still counts 1.
qsizetype codePointCount(const QString &text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The bounds test has to come before text.at(i + 1), because a high surrogate may be the
        // last unit of the text.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}
} // namespace

QVariantMap TolvarSocialService::composerMap() const {
    // A thread with nothing stored gives an empty map, so its text, quote and file all read as
    // empty values.
    return m_composers.value(threadId());
}

// Builds the text whose length updateState tests: the quote as "> " lines, a blank line, then the
// trimmed draft. Quote "a\nb" with draft " ok " becomes "> a\n> b\n\nok".
QString TolvarSocialService::composedText() const {
    const QVariantMap composer = composerMap();
    const QString text = composer.value(QStringLiteral("text")).toString().trimmed();
    QString quote = composer.value(QStringLiteral("quote")).toString();
    if (quote.isEmpty())
        return text;
    quote.replace(QLatin1Char('\n'), QLatin1String("\n> "));
    return QLatin1String("> ") + quote + QLatin1String("\n\n") + text;
}

// The comparisons with QJsonValue(true) treat a missing or non-boolean field as not true. A thread
// without "canReply" therefore refuses replies, while one without "deleted" counts as not deleted.
bool TolvarSocialService::canReply() const {
    return m_historyReady && m_openThread.value(QLatin1String("connectionCurrent")) == QJsonValue(true) &&
           m_openThread.value(QLatin1String("canReply")) == QJsonValue(true) &&
           m_openThread.value(QLatin1String("deleted")) != QJsonValue(true) &&
           isSocialPlatform(m_openThread.value(QLatin1String("platform")).toString());
}

QVariantList TolvarSocialService::publishedThreads() const {
    // Sorted by the activity text, latest first; equal texts keep the stored order.
    QList<QPair<QString, qsizetype>> order;
    // Only pairs of text and index are sorted. The index leads back to the row, so m_threads
    // itself keeps its order.
    order.reserve(m_threads.size());
    for (qsizetype i = 0; i < m_threads.size(); ++i)
        order.append({m_threads.at(i).toObject().value(QLatin1String("activityAt")).toString(), i});
    // Compares plain text, so the order matches time only as long as "activityAt" uses one format
    // whose alphabetical order is also the order in time.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    const QString title = QStringLiteral("title");
    const QString preview = QStringLiteral("preview");
    const QString unopened = QStringLiteral("Open conversation");
    QVariantList rows;
    rows.reserve(order.size());
    for (const auto &[activity, index] : std::as_const(order)) {
        const QJsonObject thread = m_threads.at(index).toObject();
        QVariantMap row = thread.toVariantMap();
        row.insert(title, threadTitle(thread));
        // Preview keys are id texts. A thread without an entry, for instance after loadPreview
        // failed, shows the "Open conversation" line.
        const auto found = m_previews.constFind(thread.value(QLatin1String("id")).toVariant().toString());
        row.insert(preview, found == m_previews.constEnd() ? unopened : *found);
        rows.append(row);
    }
    return rows;
}

// Rebuilds m_state from the members and then announces it. The row models and getPageState read
// m_state and not the members, so a change to a member stays unseen until this has run.
void TolvarSocialService::updateState() {
    // Summed in 64 bits and capped afterwards: two counts of 2,000,000,000 add up to 4,000,000,000
    // and are published as 2,147,483,647 instead of overflowing int.
    qint64 unread = 0;
    for (const int count : std::as_const(m_unreadCounts))
        unread += count;
    m_state.insert(QStringLiteral("unreadCount"), int(std::min<qint64>(unread, std::numeric_limits<int>::max())));
    m_state.insert(QStringLiteral("readOnlyValidation"), qEnvironmentVariableIsSet(kReadOnlyVariable));

    const QString openId = threadId();
    if (!openId.isEmpty()) {
        // Hidden and deleted messages are taken out of m_messages itself, not just out of the
        // published copy, so messageById no longer finds them either.
        const QSet<QString> hidden = hiddenMessages(openId);
        QJsonArray kept;
        for (const QJsonValue &message : std::as_const(m_messages)) {
            const QJsonObject object = message.toObject();
            if (!hidden.contains(object.value(QLatin1String("id")).toVariant().toString()) &&
                object.value(QLatin1String("deleted")) != QJsonValue(true))
                kept.append(message);
        }
        // kept can only lose entries, so equal sizes mean equal contents and the assignment can be
        // skipped.
        if (kept.size() != m_messages.size())
            m_messages = kept;
    }

    m_state.insert(QStringLiteral("threads"), publishedThreads());
    m_state.insert(QStringLiteral("thread"), openId.isEmpty() ? QVariantMap() : m_openThread.toVariantMap());
    m_state.insert(QStringLiteral("title"), openId.isEmpty() ? QString() : threadTitle(m_openThread));
    m_state.insert(QStringLiteral("messages"), m_messages.toVariantList());
    m_state.insert(QStringLiteral("sends"), m_sends.toVariantList());
    m_state.insert(QStringLiteral("inboxBusy"), m_inboxBusy);
    m_state.insert(QStringLiteral("historyBusy"), m_historyBusy);
    m_state.insert(QStringLiteral("historyReady"), m_historyReady);
    m_state.insert(QStringLiteral("sending"), m_sending);
    m_state.insert(QStringLiteral("actionBusy"), m_actionBusy);
    // An empty cursor stands for "no further page", here and for the messages below.
    m_state.insert(QStringLiteral("hasMoreThreads"), !m_inboxCursor.isEmpty());
    m_state.insert(QStringLiteral("hasMoreMessages"), !m_historyCursor.isEmpty());
    m_state.insert(QStringLiteral("search"), m_searchFilter);
    m_state.insert(QStringLiteral("platform"), m_platformFilter);
    m_state.insert(QStringLiteral("account"), m_accountFilter);
    m_state.insert(QStringLiteral("signedIn"), !m_scope.isEmpty());
    m_state.insert(QStringLiteral("accountScope"), m_scope);

    const QVariantMap composer = composerMap();
    const QUrl file = composer.value(QStringLiteral("file")).toUrl();
    m_state.insert(QStringLiteral("draft"), composer.value(QStringLiteral("text")));
    m_state.insert(QStringLiteral("quote"), composer.value(QStringLiteral("quote")));
    m_state.insert(QStringLiteral("file"), composer.value(QStringLiteral("file")));
    m_state.insert(QStringLiteral("fileName"),
                   file.isLocalFile() ? QFileInfo(file.toLocalFile()).fileName() : QString());
    m_state.insert(QStringLiteral("draftFiles"), draftFileList(composer));

    const QJsonValue openSend = m_openThread.value(QLatin1String("openSend"));
    // A send counts as unresolved when a saved command exists or when the thread detail carries a
    // non-empty "openSend" object. Either one keeps canSend false.
    const bool unresolved = !savedCommand(QStringLiteral("send"), QString()).isEmpty() ||
                            (openSend.isObject() && !openSend.toObject().isEmpty());
    m_state.insert(QStringLiteral("unresolved"), unresolved);
    m_state.insert(QStringLiteral("deletePending"), !savedCommand(QStringLiteral("delete"), QString()).isEmpty());

    const bool replyable = canReply();
    const bool tiktok = m_openThread.value(QLatin1String("platform")).toString() == QLatin1String("tiktok");
    const QString text = composedText();
    const bool hasFile = !file.isEmpty();
    // The limit applies to the composed text, quote marks included. On TikTok a one-line quote of
    // 10 characters and a draft of 5,990 give 2 + 10 + 2 + 5,990 = 6,004, which is over 6,000.
    // TikTok also takes a file or text, not both at once.
    const bool canSend = replyable && !m_sending && !unresolved && (!text.isEmpty() || hasFile) &&
                         codePointCount(text) <= (tiktok ? 6000 : 10000) && !(tiktok && hasFile && !text.isEmpty());
    m_state.insert(QStringLiteral("canSend"), canSend);
    m_state.insert(QStringLiteral("composerEnabled"), replyable);

    QString notice;
    // The deleted case is tested first, so a deleted thread whose connection has also lapsed does
    // not ask the user to reconnect.
    if (!openId.isEmpty() && !replyable) {
        if (m_openThread.value(QLatin1String("deleted")) == QJsonValue(true))
            notice = QStringLiteral("This conversation was deleted. Replies are unavailable.");
        else if (m_openThread.value(QLatin1String("connectionCurrent")) == QJsonValue(true))
            notice = QStringLiteral("Replies are unavailable for this conversation.");
        else
            notice = QStringLiteral("Reconnect this social account in Tolvar\u2019s web inbox to reply.");
    }
    // Comes last because it replaces a notice chosen above.
    if (tiktok && hasFile && !text.isEmpty())
        notice = QStringLiteral("Send a TikTok photo without a caption.");
    m_state.insert(QStringLiteral("replyNotice"), notice);
    // Emitted after the last insert, so a directly connected slot reads a complete map and not a
    // mix of old and new keys.
    emit changed();
}

QVariantMap TolvarSocialService::getPageState() const {
    // The two row lists are left out here because getThreadModel and getMessageModel supply them.
    return withoutFollowedRows(m_state, {QStringLiteral("threads"), QStringLiteral("messages")});
}

KeyedRowModel *TolvarSocialService::getThreadModel() {
    // The lambda looks up "threads" each time it is called, so it returns the rows of the latest
    // updateState and not those present when the model was requested.
    return followedRows(m_threadModel, this, &TolvarSocialService::changed,
                        [this] { return m_state.value(QStringLiteral("threads")).toList(); });
}

KeyedRowModel *TolvarSocialService::getMessageModel() {
    return followedRows(m_messageModel, this, &TolvarSocialService::changed,
                        [this] { return m_state.value(QStringLiteral("messages")).toList(); });
}
