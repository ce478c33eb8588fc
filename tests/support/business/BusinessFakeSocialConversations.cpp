// The fake's operations on one social conversation: its detail, pages of its messages, which of them
// the user has hidden, read marks, the notification setting and a fetch from the social network.
#include "support/business/BusinessFakeSocial.hpp"

#include <QFile>
#include <QJsonDocument>

#include "support/TestBuildPaths.hpp"

namespace {
// Ids come as JSON numbers or as strings, so both are compared as text: 12 and "12" give the same
// key. A missing id gives an empty string.
QString conversationIdText(const QJsonValue &value) {
    return value.toVariant().toString();
}
} // namespace

// Writes the HTTP status through the out parameter and returns the matching body, so a caller can
// refuse in one return statement.
QJsonObject BusinessFakeSocial::refused(int &status, int code, const QString &reason) {
    status = code;
    return {{QStringLiteral("success"), false},
            {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), reason}}}};
}

// Leaves the status alone: an operation that succeeds answers with whatever status its caller set
// beforehand.
QJsonObject BusinessFakeSocial::succeeded(const QJsonObject &data) {
    return {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// Clears the conversation state before the file is opened, so nothing of the previous set survives
// when the new one has no messages file. Send outcomes return to their defaults here too, so a
// test sets its own after choosing the data set.
void BusinessFakeSocial::loadConversations(const QString &name) {
    m_messages.clear();
    m_details.clear();
    m_hiddenMessages.clear();
    m_muted.clear();
    m_versions.clear();
    m_assets.clear();
    m_sends.clear();
    m_moderated.clear();
    m_sendOutcome = QStringLiteral("sent");
    m_reconcileOutcome = QStringLiteral("confirmed_sent");
    m_storage.reset();
    QFile file(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/%1-messages.json").arg(name));
    // A set without a messages file is not an error: its conversations just stay empty.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject set = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject messages = set.value(QLatin1String("messages")).toObject();
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        QJsonArray rows;
        for (const QJsonValue &row : it.value().toArray()) {
            QJsonObject message = row.toObject();
            // Guarded because insert would otherwise give a createdAt key to a message that has
            // none.
            if (message.contains(QLatin1String("createdAt")))
                message.insert(QStringLiteral("createdAt"), shifted(message.value(QLatin1String("createdAt"))));
            rows.append(message);
        }
        m_messages.insert(it.key(), rows);
    }
    // The keys are "thread/message/index", the same text "inbox-attachment" builds from its query
    // to look up a link.
    const QJsonObject files = set.value(QLatin1String("attachmentFiles")).toObject();
    for (auto it = files.begin(); it != files.end(); ++it)
        m_storage.serve(it.key(), BusinessFakeSocialStorage::Download::sample(it.value().toString()));
    const QJsonObject details = set.value(QLatin1String("details")).toObject();
    for (auto it = details.begin(); it != details.end(); ++it)
        m_details.insert(it.key(), it.value().toObject());
    // Ids are stored as text, so a number in the file matches a string in a later request and the
    // other way round.
    const QJsonObject hidden = set.value(QLatin1String("hiddenMessages")).toObject();
    for (auto it = hidden.begin(); it != hidden.end(); ++it)
        for (const QJsonValue &id : it.value().toArray())
            m_hiddenMessages[it.key()].insert(conversationIdText(id));
    const QJsonObject muted = set.value(QLatin1String("muted")).toObject();
    for (auto it = muted.begin(); it != muted.end(); ++it)
        m_muted.insert(it.key(), it.value().toBool());
}

// Replaces the messages as given, without moving their time stamps, but merges the details: with
// {a: 1, b: 2} stored, passing {b: 3} leaves {a: 1, b: 3}. The thread itself must be a row of
// m_threads, or detail() still finds nothing.
void BusinessFakeSocial::setConversation(const QString &threadId, const QJsonArray &messages,
                                         const QJsonObject &details) {
    m_messages.insert(threadId, messages);
    QJsonObject merged = m_details.value(threadId);
    for (auto it = details.begin(); it != details.end(); ++it)
        merged.insert(it.key(), it.value());
    m_details.insert(threadId, merged);
}

// Lays the thread's extra fields over its list row, the extra value winning where both have a key.
// An empty result means the thread has no row, which callers turn into a 404; extra details alone
// do not make a thread exist.
QJsonObject BusinessFakeSocial::detail(const QString &threadId) const {
    QJsonObject found;
    for (const QJsonValue &row : m_threads)
        if (conversationIdText(row.toObject().value(QLatin1String("id"))) == threadId)
            found = row.toObject();
    if (found.isEmpty())
        return found;
    const QJsonObject extra = m_details.value(threadId);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        found.insert(it.key(), it.value());
    return found;
}

// Dispatches by operation name. The branches ahead of the detail() lookup check their own input,
// because their "id" may name something other than a thread, such as an asset or a source; the
// operations after it can rely on an existing thread.
QJsonObject BusinessFakeSocial::conversation(const Received &request, int &status) {
    const QString &operation = request.operation;
    const bool post = request.method == "POST";
    if (operation == QLatin1String("inbox-message-visibility"))
        return messageVisibility(request, status);
    if (operation == QLatin1String("inbox-read"))
        return read(request, status);
    if (operation == QLatin1String("inbox-moderate"))
        return moderate(request, status);
    // The prefix "inbox-send" also covers "inbox-sends", the listing of the records.
    if (operation.startsWith(QLatin1String("media-")) || operation.startsWith(QLatin1String("inbox-send")) ||
        operation == QLatin1String("inbox-reconcile"))
        return reply(request, status);
    if (operation == QLatin1String("inbox-attachment")) {
        // Any thread of the test: what the storage serves for the attachment decides.
        const QUrl link = m_storage.downloadLink(request.item(QStringLiteral("id")) + QLatin1Char('/') +
                                                 request.item(QStringLiteral("messageId")) + QLatin1Char('/') +
                                                 request.item(QStringLiteral("index")));
        if (link.isEmpty())
            return refused(status, 404, QStringLiteral("not_found"));
        return succeeded({{QStringLiteral("url"), link.toString()}});
    }
    // Here "id" is the thread's "sourceId" and is looked up in the added details, not in the list
    // rows. The answer just says "queued": no message is added or changed.
    if (operation == QLatin1String("inbox-refresh-messages")) {
        const QJsonValue source = request.body.value(QLatin1String("id"));
        for (auto it = m_details.cbegin(); it != m_details.cend(); ++it)
            if (post && source.isString() && it.value().value(QLatin1String("sourceId")) == source)
                return succeeded({{QStringLiteral("id"), source}, {QStringLiteral("state"), QStringLiteral("queued")}});
        return refused(status, 404, QStringLiteral("not_found"));
    }

    // A POST names the thread in its body, other methods in the query.
    const QString id =
        post ? conversationIdText(request.body.value(QLatin1String("id"))) : request.item(QStringLiteral("id"));
    const QJsonObject thread = detail(id);
    if (thread.isEmpty())
        return refused(status, 404, QStringLiteral("not_found"));
    if (operation == QLatin1String("inbox-detail")) {
        QJsonObject current = thread;
        // A thread starts at version 1 and takeSend() raises it; a client must send back the
        // number it reads here with its next message.
        current.insert(QStringLiteral("version"), m_versions.value(id, 1));
        current.insert(QStringLiteral("openSend"), openSend(id));
        return succeeded(current);
    }
    if (operation == QLatin1String("inbox-messages"))
        return succeeded(messagePage(request));
    // Stores the setting, then shares the closing answer with the other operations that get this
    // far, which report the current value. A thread never set reads as not muted.
    if (operation == QLatin1String("inbox-notification-set")) {
        const QJsonValue muted = request.body.value(QLatin1String("muted"));
        if (!post || !muted.isBool())
            return refused(status, 400, QStringLiteral("invalid_request"));
        m_muted.insert(id, muted.toBool());
    }
    return succeeded({{QStringLiteral("id"), id}, {QStringLiteral("muted"), m_muted.value(id)}});
}

// Cuts a page from the end of the oldest-first list. With 250 messages and a limit of 100, the
// first page holds indexes 249 to 150 and gives "c150", the next holds 149 to 50 and gives "c50",
// and the last holds 49 to 0 with a null cursor.
QJsonObject BusinessFakeSocial::messagePage(const Received &request) const {
    const QJsonArray messages = m_messages.value(request.item(QStringLiteral("id")));
    // A limit that is not a number reads as 0 and is raised to 1, so a page of a non-empty
    // conversation always moves on.
    const int limit = qBound(1, request.item(QStringLiteral("limit")).toInt(), 100);
    const QString before = request.item(QStringLiteral("before"));
    // The cursor is the index just past the page's newest message. It counts from the oldest end,
    // so a message appended between two requests does not shift the older pages. An index beyond
    // the list is clamped to its size.
    const qsizetype end =
        before.startsWith(QLatin1Char('c')) ? qBound(0, before.mid(1).toInt(), int(messages.size())) : messages.size();
    const qsizetype start = qMax<qsizetype>(0, end - limit);
    // Newest first, as the server sends them.
    QJsonArray items;
    for (qsizetype i = end - 1; i >= start; --i)
        items.append(messages.at(i));
    return {{QStringLiteral("items"), items},
            {QStringLiteral("next"), start > 0 ? QJsonValue(QStringLiteral("c%1").arg(start)) : QJsonValue()}};
}

// Records ids in m_hiddenMessages and leaves the messages themselves untouched. The thread is not
// looked up, so an unknown one is accepted as long as its id is not empty.
QJsonObject BusinessFakeSocial::messageVisibility(const Received &request, int &status) {
    const QString thread = conversationIdText(request.body.value(QLatin1String("id")));
    const QJsonArray ids = request.body.value(QLatin1String("messageIds")).toArray();
    const QJsonValue hide = request.body.value(QLatin1String("hide"));
    if (request.method != "POST" || thread.isEmpty() || ids.isEmpty() || ids.size() > 200 || !hide.isBool())
        return refused(status, 400, QStringLiteral("invalid_request"));
    QSet<QString> &hidden = m_hiddenMessages[thread];
    QJsonArray reported;
    // With "hide" false the set stays as it is and the answer tells which of the asked ids were
    // hidden earlier. If 5 is hidden and [5, 6] is asked, false reports [5] and true reports [5,
    // 6]. Ids are echoed in the JSON type they came in.
    for (const QJsonValue &id : ids) {
        if (hide.toBool())
            hidden.insert(conversationIdText(id));
        if (hidden.contains(conversationIdText(id)))
            reported.append(id);
    }
    return succeeded({{QStringLiteral("scope"), QStringLiteral("user")},
                      {QStringLiteral("channel"), QStringLiteral("social")},
                      {QStringLiteral("state"), QStringLiteral("succeeded")},
                      {QStringLiteral("id"), request.body.value(QLatin1String("id"))},
                      {QStringLiteral("hiddenIds"), reported}});
}

// Marks the whole thread read: "readThrough" must be a number but is only echoed, not compared
// with the messages. The request id is not remembered, since a repeat sets the same values again.
QJsonObject BusinessFakeSocial::read(const Received &request, int &status) {
    const QJsonValue id = request.body.value(QLatin1String("id"));
    const QJsonValue readThrough = request.body.value(QLatin1String("readThrough"));
    if (request.method != "POST" || !readThrough.isDouble() ||
        !request.body.value(QLatin1String("requestId")).isString())
        return refused(status, 400, QStringLiteral("invalid_request"));
    const QString thread = conversationIdText(id);
    if (detail(thread).isEmpty())
        return refused(status, 404, QStringLiteral("not_found"));
    // Written to the details as well as the row, because detail() lets the details win: an
    // "unread" of true from the data set would otherwise hide the change.
    m_details[thread].insert(QStringLiteral("unread"), false);
    for (qsizetype i = 0; i < m_threads.size(); ++i) {
        // The array hands out copies, so the changed row has to be put back with replace().
        QJsonObject row = m_threads.at(i).toObject();
        if (conversationIdText(row.value(QLatin1String("id"))) != thread)
            continue;
        row.insert(QStringLiteral("unread"), false);
        row.insert(QStringLiteral("unreadCount"), 0);
        m_threads.replace(i, row);
    }
    return succeeded({{QStringLiteral("id"), id},
                      {QStringLiteral("unread"), false},
                      {QStringLiteral("readThrough"), readThrough},
                      {QStringLiteral("requestId"), request.body.value(QLatin1String("requestId"))}});
}
