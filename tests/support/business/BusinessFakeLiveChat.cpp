/*
 * Plays the live-chat portal from data in memory, which starts from fixtures and changes as
 * requests come in. Each installed route records the request, runs the observer of its operation
 * and then picks an answer: a scripted one first, then a queued failure, then the real handling.
 * The handlers share one array of conversations, find rows by id and write changes back through
 * one merge method, so a reply, a read mark or an assignment shows up in the next listing. Replies
 * and hidings are remembered by request id, which makes repeats harmless. The routes hold a
 * pointer to the object, so it must outlive their use.
 */
#include "support/business/BusinessFakeLiveChat.hpp"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrlQuery>
#include <algorithm>
#include <limits>

#include "support/business/BusinessFakeServer.hpp"
#include "support/business/BusinessFakeServices.hpp"

namespace {
const QString kPrefix = QString::fromLatin1(BusinessFakeServices::kLiveChatPrefix);
// Serves both to register the file route and to cut the file name out of the path, so the two
// cannot drift apart.
const QString kFilePrefix = QStringLiteral("/sms_chat_api/livechat/file/");

// Reads the "data" member of a stored answer. A body that is not JSON, or has no such object,
// gives an empty object, so the caller ends up with empty lists and no error.
QJsonObject fixtureData(const QString &host, const QString &operation) {
    const HttpResponse stored = BusinessFakeServer::fixture(host, kPrefix + operation, "GET");
    return QJsonDocument::fromJson(stored.body).object().value(QLatin1String("data")).toObject();
}

HttpResponse liveChatAnswer(int status, const QJsonObject &answer) {
    HttpResponse response;
    response.status = status;
    response.body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return response;
}

HttpResponse liveChatSuccess(const QJsonObject &data) {
    return liveChatAnswer(200, {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}});
}

// Goes through QVariant so that an id written as a number or as a decimal string reads the same; a
// missing id gives 0.
qint64 messageIdOf(const QJsonObject &message) {
    return message.value(QLatin1String("id")).toVariant().toLongLong();
}

// Gives 0 for a conversation without a last message, which places it after those with positive ids
// in the list.
qint64 lastMessageOf(const QJsonObject &conversation) {
    return conversation.value(QLatin1String("last_message_id")).toVariant().toLongLong();
}

// Newest last message first, then by id.
bool listedBefore(const QJsonObject &a, const QJsonObject &b) {
    const qint64 left = lastMessageOf(a);
    const qint64 right = lastMessageOf(b);
    if (left != right)
        return left > right;
    // Ids are compared as text, so with equal last messages "9" is listed before "10". The
    // tie-break gives rows with different ids a fixed order, which the paging cursor depends on.
    return a.value(QLatin1String("id")).toString() > b.value(QLatin1String("id")).toString();
}
} // namespace

// Returns the first value of the key. A missing key and an empty value look the same to callers,
// which take both as "not given".
QString BusinessFakeLiveChat::Call::item(const QString &key) const {
    for (const auto &[name, value] : query)
        if (name == key)
            return value;
    return QString();
}

// Only the first configured host supplies fixtures, while all portal hosts then serve the same
// shared state.
BusinessFakeLiveChat::BusinessFakeLiveChat(const TolvarServiceConfig &config)
    : m_fixtureHost(config.portalHosts.value(0))
    , m_hosts(BusinessFakeServices::portalHosts(config)) {
    reset();
}

namespace {
// The converter turns each stored value into something JSON can hold. The random order of the hash
// does not matter, because a QJsonObject keeps its keys sorted.
template <typename Value, typename Convert> QJsonObject objectOf(const QHash<QString, Value> &hash, Convert convert) {
    QJsonObject object;
    for (auto entry = hash.cbegin(); entry != hash.cend(); ++entry)
        object.insert(entry.key(), convert(entry.value()));
    return object;
}
} // namespace

QJsonObject BusinessFakeLiveChat::saved() const {
    QJsonArray hidden;
    for (const QString &id : m_hiddenConversations)
        hidden.append(id);
    // These member names and their kinds (array or object) must match the checks in restore(), or
    // a saved state would be refused. Capabilities, sites, scripts and recorded calls are not part
    // of it.
    return {
        {QStringLiteral("conversations"), m_conversations},
        {QStringLiteral("messages"), objectOf(m_messages, [](const QJsonArray &rows) { return rows; })},
        {QStringLiteral("hiddenMessageIds"), objectOf(m_hiddenMessageIds, [](const QJsonArray &ids) { return ids; })},
        {QStringLiteral("replies"), objectOf(m_replies, [](const QJsonObject &reply) { return reply; })},
        {QStringLiteral("files"),
         objectOf(m_files, [](const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); })},
        {QStringLiteral("hiddenConversations"), hidden},
        {QStringLiteral("preferences"), m_preferences},
        {QStringLiteral("availability"), m_availability}};
}

bool BusinessFakeLiveChat::restore(const QJsonObject &state) {
    // All members are checked before the first assignment, so a refused state leaves the current
    // one whole. Only the outer kinds are checked: an entry of the wrong kind inside, such as a
    // number in place of a message list, is read as an empty one.
    for (const char *name : {"messages", "hiddenMessageIds", "replies", "files", "availability"})
        if (!state.value(QLatin1String(name)).isObject())
            return false;
    for (const char *name : {"conversations", "hiddenConversations", "preferences"})
        if (!state.value(QLatin1String(name)).isArray())
            return false;
    m_conversations = state.value(QLatin1String("conversations")).toArray();
    m_preferences = state.value(QLatin1String("preferences")).toArray();
    m_availability = state.value(QLatin1String("availability")).toObject();
    // The hashes are emptied first, since inserting alone would keep entries that the restored
    // state does not have.
    m_messages.clear();
    const QJsonObject messages = state.value(QLatin1String("messages")).toObject();
    for (auto entry = messages.begin(); entry != messages.end(); ++entry)
        m_messages.insert(entry.key(), entry.value().toArray());
    m_hiddenMessageIds.clear();
    const QJsonObject hiddenIds = state.value(QLatin1String("hiddenMessageIds")).toObject();
    for (auto entry = hiddenIds.begin(); entry != hiddenIds.end(); ++entry)
        m_hiddenMessageIds.insert(entry.key(), entry.value().toArray());
    m_replies.clear();
    const QJsonObject replies = state.value(QLatin1String("replies")).toObject();
    for (auto entry = replies.begin(); entry != replies.end(); ++entry)
        m_replies.insert(entry.key(), entry.value().toObject());
    m_files.clear();
    const QJsonObject files = state.value(QLatin1String("files")).toObject();
    for (auto entry = files.begin(); entry != files.end(); ++entry)
        m_files.insert(entry.key(), QByteArray::fromBase64(entry.value().toString().toLatin1()));
    m_hiddenConversations.clear();
    for (const QJsonValue &id : state.value(QLatin1String("hiddenConversations")).toArray())
        m_hiddenConversations.insert(id.toString());
    return true;
}

// Also does the first fill for the constructor, so a new field with a starting value needs its
// line here to be the same after a reset as after construction.
void BusinessFakeLiveChat::reset() {
    m_capabilities = fixtureData(m_fixtureHost, QStringLiteral("capabilities"));
    const QJsonObject sites = fixtureData(m_fixtureHost, QStringLiteral("sites"));
    m_sites = sites.value(QLatin1String("sites")).toArray();
    // Preferences come from the same fixture as the sites, just as the "sites" answer carries
    // both.
    m_preferences = sites.value(QLatin1String("preferences")).toArray();
    m_conversations =
        fixtureData(m_fixtureHost, QStringLiteral("list")).value(QLatin1String("conversations")).toArray();
    m_failures.clear();
    m_answers.clear();
    m_observers.clear();
    m_holdNext.clear();
    m_held.clear();
    m_messages.clear();
    m_hiddenMessageIds.clear();
    m_replies.clear();
    // Must stay equal to the initial value in the class, or a reset object would page differently
    // from what the header promises.
    m_messagePage = 30;
    m_files.clear();
    // Availability is the one answer whose starting data is written here and not read from a
    // fixture.
    m_availability = {{QStringLiteral("online"), true},
                      {QStringLiteral("withinHours"), true},
                      {QStringLiteral("agents"), QJsonArray()}};
    m_calls.clear();
    m_hiddenConversations.clear();
    m_hidingAnswers.clear();
}

void BusinessFakeLiveChat::setSites(const QJsonArray &sites, const QJsonArray &preferences) {
    m_sites = sites;
    m_preferences = preferences;
}

// Members given replace those of the same name and the others stay. An unknown id changes nothing;
// if several rows share the id, all of them are changed, as the loop does not stop at the first.
void BusinessFakeLiveChat::updateConversation(const QString &id, const QJsonObject &members) {
    for (qsizetype i = 0; i < m_conversations.size(); ++i) {
        QJsonObject conversation = m_conversations.at(i).toObject();
        if (conversation.value(QLatin1String("id")).toString() != id)
            continue;
        for (auto member = members.begin(); member != members.end(); ++member)
            conversation.insert(member.key(), member.value());
        // The array hands out copies of its elements, so the merged copy has to be put back.
        m_conversations.replace(i, conversation);
    }
}

// Failures queue up behind earlier ones: failNext("send", 500, 2) and then failNext("send", 403)
// make the next three sends fail with 500, 500 and 403. A count of 0 or less adds nothing.
void BusinessFakeLiveChat::failNext(const QString &operation, int status, int times, const QString &code) {
    for (int i = 0; i < times; ++i)
        m_failures[operation].append({status, code});
}

// Returns copies in order of arrival; an empty operation selects every call.
QList<BusinessFakeLiveChat::Call> BusinessFakeLiveChat::calls(const QString &operation) const {
    QList<Call> found;
    for (const Call &call : m_calls)
        if (operation.isEmpty() || call.operation == operation)
            found.append(call);
    return found;
}

void BusinessFakeLiveChat::install(BusinessFakeServer &server) {
    const auto record = [this](const QString &operation, const BusinessFakeServer::Request &request) {
        Call call{operation,
                  request.method,
                  QUrlQuery(request.query).queryItems(QUrl::FullyDecoded),
                  QJsonDocument::fromJson(request.body).object(),
                  request.headers,
                  QString()};
        if (operation == QLatin1String("file"))
            call.file = request.path.mid(kFilePrefix.size());
        // Recorded before the observer runs, so an observer that reads calls() already finds this
        // request there.
        m_calls.append(call);
        // The observer runs before an answer is chosen, so what it scripts with answerNext(),
        // failNext() or holdNext() can apply to this very request. It is called through a copy,
        // which lets it register another observer for the same operation meanwhile.
        if (const auto observer = m_observers.value(operation))
            observer(call);
        // Removing the name is also the test, so a hold serves one request, and calling holdNext()
        // twice before a request still holds just one. The answer is worked out before it is held,
        // so later changes to the data do not alter it.
        if (m_holdNext.remove(operation))
            return m_held.hold(answer(call));
        return answer(call);
    };
    for (const QString &host : std::as_const(m_hosts)) {
        for (const char *name : {"capabilities", "sites", "list", "messages", "read", "typing", "send", "presence",
                                 "availability", "assign", "status", "preferences", "conversation-visibility"}) {
            const QString operation = QString::fromLatin1(name);
            // The recorder is a local variable and must be captured by value, because the handler
            // runs after install() has returned. The route takes no account of the method; a
            // handler that cares checks it itself.
            server.setHandler(
                host, kPrefix + operation,
                [record, operation](const BusinessFakeServer::Request &request) { return record(operation, request); });
        }
        // File names vary, so a prefix route is needed here where the operations above have exact
        // paths.
        server.setPrefixHandler(host, kFilePrefix, [record](const BusinessFakeServer::Request &request) {
            return record(QStringLiteral("file"), request);
        });
    }
}

// Header names are compared without regard to case, as HTTP requires; the first match wins.
QByteArray BusinessFakeLiveChat::Call::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

// A scripted answer goes before a queued failure and does not use it up. With one of each set for
// "send", the first request gets the scripted answer, the second fails and the third is handled
// normally.
HttpResponse BusinessFakeLiveChat::answer(const Call &call) {
    if (QList<QPair<HttpResponse, bool>> &scripted = m_answers[call.operation]; !scripted.isEmpty()) {
        const auto [response, handled] = scripted.takeFirst();
        // Only the effect on the data is wanted here; the handler's own answer is dropped in
        // favour of the scripted one.
        if (handled)
            (void)handle(call);
        return response;
    }
    // A queued failure returns without reaching handle(), so the data stays as it was and a retry
    // starts from the same state.
    QList<QPair<int, QString>> &failures = m_failures[call.operation];
    if (!failures.isEmpty()) {
        const auto [status, code] = failures.takeFirst();
        const QJsonObject error{{QStringLiteral("code"), code.isEmpty() ? QStringLiteral("failed") : code}};
        return liveChatAnswer(status, {{QStringLiteral("success"), false}, {QStringLiteral("error"), error}});
    }
    return handle(call);
}

HttpResponse BusinessFakeLiveChat::handle(const Call &call) {
    const QString &operation = call.operation;
    if (operation == QLatin1String("messages"))
        return messagesPage(call);
    if (operation == QLatin1String("read"))
        return markRead(call);
    if (operation == QLatin1String("send"))
        return storeReply(call);
    if (operation == QLatin1String("conversation-visibility"))
        return hideConversations(call);
    if (operation == QLatin1String("assign") || operation == QLatin1String("status"))
        return applyAction(call);
    if (operation == QLatin1String("preferences"))
        return storePreferences(call);
    if (operation == QLatin1String("file")) {
        // Tests for the name and not for content, so a stored file of zero bytes is served and not
        // answered with 404.
        if (!m_files.contains(call.file))
            return liveChatAnswer(404, {{QStringLiteral("success"), false}});
        HttpResponse response;
        response.body = m_files.value(call.file);
        response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/octet-stream")});
        return response;
    }
    if (operation == QLatin1String("availability"))
        return liveChatSuccess(m_availability);
    // "presence" and "typing" match no branch below and so get a success with empty data.
    QJsonObject data;
    if (operation == QLatin1String("capabilities"))
        data = m_capabilities;
    else if (operation == QLatin1String("sites"))
        data = {{QStringLiteral("sites"), m_sites}, {QStringLiteral("preferences"), m_preferences}};
    else if (operation == QLatin1String("list"))
        data = listPage(call);
    return liveChatSuccess(data);
}

// Answers for one operation queue up and are given in the order they were added.
void BusinessFakeLiveChat::answerNext(const QString &operation, const HttpResponse &response, bool handled) {
    m_answers[operation].append({response, handled});
}

// There is one observer per operation: a second call replaces the first, and an empty function
// switches it off.
void BusinessFakeLiveChat::observe(const QString &operation, std::function<void(const Call &)> observer) {
    m_observers.insert(operation, std::move(observer));
}

// Replaces the whole list, which may be in any order since messagesPage() sorts it. The
// conversation's own "last_message_id" is not adjusted; listing and read marks keep using that
// value.
void BusinessFakeLiveChat::setMessages(const QString &conversationId, const QJsonArray &messages) {
    m_messages.insert(conversationId, messages);
}

void BusinessFakeLiveChat::setHiddenMessageIds(const QString &conversationId, const QJsonArray &ids) {
    m_hiddenMessageIds.insert(conversationId, ids);
}

// An empty object means there is no such conversation, which is how the handlers decide on a 404.
// Hidden conversations are still found, as only the listing leaves them out.
QJsonObject BusinessFakeLiveChat::conversation(const QString &id) const {
    for (const QJsonValue &row : m_conversations)
        if (row.toObject().value(QLatin1String("id")).toString() == id)
            return row.toObject();
    return {};
}

HttpResponse BusinessFakeLiveChat::messagesPage(const Call &call) const {
    const QString id = call.item(QStringLiteral("id"));
    const QJsonObject owner = conversation(id);
    if (owner.isEmpty())
        return liveChatAnswer(
            404, {{QStringLiteral("success"), false},
                  {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), QStringLiteral("not_found")}}}});
    const QString beforeText = call.item(QStringLiteral("before"));
    // Without "before" the upper bound is the largest possible id. A missing "after" reads as 0,
    // so all positive ids pass.
    const qint64 before = beforeText.isEmpty() ? std::numeric_limits<qint64>::max() : beforeText.toLongLong();
    const qint64 after = call.item(QStringLiteral("after")).toLongLong();
    QList<QJsonObject> range;
    for (const QJsonValue &value : m_messages.value(id)) {
        const qint64 messageId = messageIdOf(value.toObject());
        if (messageId > after && messageId < before)
            range.append(value.toObject());
    }
    std::stable_sort(range.begin(), range.end(),
                     [](const QJsonObject &a, const QJsonObject &b) { return messageIdOf(a) < messageIdOf(b); });
    // Takes the end of the ascending range, which holds the newest messages. With ids 1 to 70 and
    // a page of 30, first is 40 and the page holds 41 to 70; asking again with before=41 gives 11
    // to 40, and before=11 gives 1 to 10 with "hasMore" false.
    const qsizetype first = std::max<qsizetype>(0, range.size() - m_messagePage);
    QJsonArray page;
    for (qsizetype i = first; i < range.size(); ++i)
        page.append(range.at(i));
    // An empty page has no lowest id, so it returns the bound the caller sent, or 0 if there was
    // none.
    const qint64 nextBefore = page.isEmpty() ? (beforeText.isEmpty() ? 0 : before) : messageIdOf(range.at(first));
    return liveChatSuccess({{QStringLiteral("conversation"), owner},
                            {QStringLiteral("messages"), page},
                            {QStringLiteral("hiddenMessageIds"), m_hiddenMessageIds.value(id)},
                            {QStringLiteral("nextBefore"), nextBefore},
                            {QStringLiteral("hasMore"), first > 0}});
}

HttpResponse BusinessFakeLiveChat::markRead(const Call &call) {
    const QString id = call.body.value(QLatin1String("id")).toString();
    const qint64 messageId = call.body.value(QLatin1String("messageId")).toVariant().toLongLong();
    if (conversation(id).isEmpty())
        return liveChatAnswer(404, {{QStringLiteral("success"), false}});
    // Reading only up to an older message leaves the conversation unread, though the answer is
    // still a success. With last message 12, id 11 changes nothing and id 12 clears the mark.
    if (messageId >= lastMessageOf(conversation(id)))
        updateConversation(id, {{QStringLiteral("unread"), false}, {QStringLiteral("unreadCount"), 0}});
    return liveChatSuccess({{QStringLiteral("read"), true}});
}

HttpResponse BusinessFakeLiveChat::storeReply(const Call &call) {
    const QString id = call.body.value(QLatin1String("id")).toString();
    const QString requestId = call.body.value(QLatin1String("requestId")).toString();
    if (conversation(id).isEmpty())
        return liveChatAnswer(404, {{QStringLiteral("success"), false}});
    // The request id alone is the key, whatever the conversation or text. A repeat skips the whole
    // block, so it adds no second message and does not move the conversation again.
    if (!m_replies.contains(requestId)) {
        // The new id must exceed both the conversation's last message and every stored one, as
        // tests set the two separately. With "last_message_id" 12 and stored ids up to 15, the
        // reply gets 16.
        qint64 last = lastMessageOf(conversation(id));
        for (const QJsonValue &value : m_messages.value(id))
            last = std::max(last, messageIdOf(value.toObject()));
        // As the portal does, the stored reply carries its time and becomes the conversation's newest message.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QJsonObject message{{QStringLiteral("id"), last + 1},
                            {QStringLiteral("conversation_id"), id},
                            {QStringLiteral("direction"), QStringLiteral("outgoing")},
                            {QStringLiteral("content"), call.body.value(QLatin1String("text"))},
                            {QStringLiteral("created_at"), now.toSecsSinceEpoch()},
                            {QStringLiteral("requestId"), requestId}};
        if (call.body.contains(QLatin1String("file"))) {
            const QJsonObject file = call.body.value(QLatin1String("file")).toObject();
            // Only the name and type of the attachment are kept; its content is not added to the
            // served files.
            message.insert(QStringLiteral("attachments"),
                           QJsonArray{QJsonObject{{QStringLiteral("name"), file.value(QLatin1String("name"))},
                                                  {QStringLiteral("mime"), file.value(QLatin1String("mime"))}}});
        }
        m_replies.insert(requestId, message);
        QJsonArray stored = m_messages.value(id);
        stored.append(message);
        m_messages.insert(id, stored);
        const QString text = call.body.value(QLatin1String("text")).toString();
        updateConversation(id, {{QStringLiteral("last_message_id"), last + 1},
                                {QStringLiteral("summary"), text.isEmpty() ? QStringLiteral("Attachment") : text},
                                {QStringLiteral("updated_at"), now.toString(Qt::ISODateWithMs)}});
    }
    return liveChatSuccess({{QStringLiteral("message"), m_replies.value(requestId)}});
}

HttpResponse BusinessFakeLiveChat::hideConversations(const Call &call) {
    const QJsonValue ids = call.body.value(QLatin1String("conversationIds"));
    const QString requestId = call.body.value(QLatin1String("requestId")).toString();
    // "hide" must be the JSON value true; a string or a number is refused like a missing one. The
    // check comes before any change, so a refused request hides nothing.
    if (call.method != "POST" || !ids.isArray() || ids.toArray().isEmpty() ||
        call.body.value(QLatin1String("hide")) != QJsonValue(true) || requestId.isEmpty())
        return liveChatAnswer(400, {{QStringLiteral("success"), false}});
    // A repeated request id hides nothing more, even if it names other conversations. Ids are not
    // checked against the stored conversations, so unknown ones are reported as hidden too.
    if (!m_hidingAnswers.contains(requestId)) {
        for (const QJsonValue &id : ids.toArray())
            m_hiddenConversations.insert(id.toString());
        m_hidingAnswers.insert(requestId, {{QStringLiteral("scope"), QStringLiteral("user")},
                                           {QStringLiteral("channel"), QStringLiteral("livechat")},
                                           {QStringLiteral("state"), QStringLiteral("succeeded")},
                                           {QStringLiteral("requestId"), requestId},
                                           {QStringLiteral("conversationIds"), ids},
                                           {QStringLiteral("clearedConversationIds"), ids},
                                           {QStringLiteral("hiddenConversationIds"), ids}});
    }
    return liveChatSuccess(m_hidingAnswers.value(requestId));
}

QJsonObject BusinessFakeLiveChat::listPage(const Call &call) const {
    const QString site = call.item(QStringLiteral("siteId"));
    const QString search = call.item(QStringLiteral("search"));
    const QString status = call.item(QStringLiteral("status"));
    const bool mine = call.item(QStringLiteral("assignedToMe")) == QLatin1String("true");
    const bool unread = call.item(QStringLiteral("unread")) == QLatin1String("true");
    const QString before = call.item(QStringLiteral("before"));
    const QString beforeId = call.item(QStringLiteral("beforeId"));
    // A missing or unreadable limit converts to 0 and is raised to 1, so such a request gets a
    // single conversation; 500 is lowered to 100.
    const int limit = std::clamp(call.item(QStringLiteral("limit")).toInt(), 1, 100);

    QList<QJsonObject> rows;
    for (const QJsonValue &value : m_conversations) {
        const QJsonObject row = value.toObject();
        if (m_hiddenConversations.contains(row.value(QLatin1String("id")).toString()))
            continue;
        const auto field = [&row](const char *key) { return row.value(QLatin1String(key)).toString(); };
        // Filters that were given must all match, while the search text may be in either the name
        // or the email. A row without "unread" counts as read.
        if ((!site.isEmpty() && field("site_id") != site) || (!status.isEmpty() && field("status") != status) ||
            (mine && row.value(QLatin1String("assignee_id")).toInt() != kDemoUserId) ||
            (unread && row.value(QLatin1String("unread")) != QJsonValue(true)) ||
            (!search.isEmpty() && !field("name").contains(search, Qt::CaseInsensitive) &&
             !field("email").contains(search, Qt::CaseInsensitive)))
            continue;
        rows.append(row);
    }
    // Must come before the cursor step, which looks for the first row after the cursor in this
    // same order.
    std::sort(rows.begin(), rows.end(), listedBefore);
    if (!before.isEmpty()) {
        // The cursor is compared as if it were a row, so paging works even if that conversation
        // has since moved or been filtered out. With rows (30, "b"), (30, "a"), (20, "c") and the
        // cursor 30 and "b", the first row is dropped and the page starts at (30, "a").
        const QJsonObject cursor{{QStringLiteral("id"), beforeId},
                                 {QStringLiteral("last_message_id"), before.toLongLong()}};
        rows.erase(rows.begin(), std::find_if(rows.begin(), rows.end(),
                                              [&cursor](const QJsonObject &row) { return listedBefore(cursor, row); }));
    }
    QJsonArray page;
    for (qsizetype i = 0; i < std::min<qsizetype>(limit, rows.size()); ++i)
        page.append(rows.at(i));
    QJsonObject data{{QStringLiteral("conversations"), page},
                     {QStringLiteral("next"), QJsonValue::Null},
                     {QStringLiteral("nextId"), QJsonValue::Null}};
    // A next cursor is given only if rows remain beyond this page; exactly as many rows as the
    // limit leaves both members null. The cursor names the last row sent, which the next request
    // then skips.
    if (rows.size() > limit) {
        const QJsonObject last = rows.at(limit - 1);
        data.insert(QStringLiteral("next"), last.value(QLatin1String("last_message_id")));
        data.insert(QStringLiteral("nextId"), last.value(QLatin1String("id")));
    }
    return data;
}

HttpResponse BusinessFakeLiveChat::applyAction(const Call &call) {
    const QString id = call.body.value(QLatin1String("id")).toString();
    if (conversation(id).isEmpty())
        return liveChatAnswer(404, {{QStringLiteral("success"), false}});
    // A body without the expected member changes nothing, because an undefined value is not stored
    // in a QJsonObject. An explicit null is stored, and the "assignedToMe" filter then no longer
    // matches the row.
    if (call.operation == QLatin1String("assign"))
        updateConversation(id, {{QStringLiteral("assignee_id"), call.body.value(QLatin1String("actorId"))}});
    else
        updateConversation(id, {{QStringLiteral("status"), call.body.value(QLatin1String("status"))}});
    // Looked up again so that the answer shows the row after the change.
    return liveChatSuccess({{QStringLiteral("conversation"), conversation(id)}});
}

HttpResponse BusinessFakeLiveChat::storePreferences(const Call &call) {
    const QJsonValue site = call.body.value(QLatin1String("siteId"));
    QJsonObject row{{QStringLiteral("siteId"), site},
                    {QStringLiteral("push"), call.body.value(QLatin1String("push"))},
                    {QStringLiteral("email"), call.body.value(QLatin1String("email"))}};
    // Keeps one row per site by replacing the row in full, so settings absent from the request are
    // not carried over. Sites are compared as JSON values, so the number 3 and the string "3" are
    // different sites.
    for (qsizetype i = 0; i < m_preferences.size(); ++i)
        if (m_preferences.at(i).toObject().value(QLatin1String("siteId")) == site) {
            m_preferences.replace(i, row);
            return liveChatSuccess(row);
        }
    m_preferences.append(row);
    return liveChatSuccess(row);
}
