/*
 * Answers the assistant's requests from conversations, actions and settings held in memory, which
 * reset() loads from JSON fixtures. Each request goes through answer(), which records it, takes a
 * scripted response or computes one, and then applies the dropping, delay or holding a test has
 * set for the route. Routes are named by path, or by path and action as in "history:list", and the
 * narrower name is looked up first. Chat requests add to the conversations that the history
 * actions list, read and delete. A deleted conversation keeps its entry with a flag, so later
 * requests can tell it from an unknown one.
 */
#include "support/business/BusinessFakeAssistant.hpp"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>

#include "support/TestBuildPaths.hpp"
#include "support/business/BusinessFakeServer.hpp"

namespace {
// Cursors are these words followed by an offset, such as "page-20" or "before-70". The different
// words keep a list cursor from being taken for a read cursor.
const QString kListCursor = QStringLiteral("page-");
const QString kReadCursor = QStringLiteral("before-");

QJsonDocument fixture(const QString &name) {
    QFile file(QStringLiteral(TOLVAR_TEST_DATA_DIR "/assistant/%1.json").arg(name));
    // A missing or unreadable fixture gives a null document, which callers see as an empty object
    // or array.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

HttpResponse droppedAnswer() {
    HttpResponse response;
    response.drop = true;
    return response;
}

// The offset a cursor of this kind carries, or -1.
int cursorOffset(const QString &cursor, const QString &kind) {
    // "before-50" read as a "before-" cursor gives 50; "page-50" is of the wrong kind and gives
    // -1, as do "before-" and "before--3".
    if (!cursor.startsWith(kind))
        return -1;
    bool ok = false;
    const int offset = cursor.mid(kind.size()).toInt(&ok);
    return ok && offset >= 0 ? offset : -1;
}
} // namespace

BusinessFakeAssistant::BusinessFakeAssistant(const QString &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_uploads(host, TolvarServiceConfig()) {
    // A new object starts in the same state as one that has been reset.
    reset();
}

void BusinessFakeAssistant::install(BusinessFakeServer &server) {
    // The handler gets the path without the prefix, so the rest of the class works with short
    // names such as "chat" or "actions/" and what follows it.
    const auto handler = [this](const BusinessFakeServer::Request &request) {
        return answer(request.path.mid(qstrlen(kPrefix)), request.method, request.body);
    };
    for (const char *route : {"identity", "supervisor", "history", "notifications", "chat", "reports", "transport"})
        server.setHandler(m_host, QString::fromLatin1(kPrefix) + QString::fromLatin1(route), handler);
    // Action paths go on after "actions/", so they need a prefix handler where the routes above
    // match by name.
    server.setPrefixHandler(m_host, QString::fromLatin1(kPrefix) + QStringLiteral("actions/"), handler);
    m_uploads.install(server);
}

void BusinessFakeAssistant::reset() {
    // Held requests are ended first, so their clients do not wait for an answer that would never
    // come. It has to precede the clearing of m_inFlight, because each of these callbacks still
    // calls answered() for its path.
    for (const Held &held : std::as_const(m_held))
        held.answer(droppedAnswer());
    m_held.clear();
    m_identity = fixture(QStringLiteral("identity")).object();
    m_enabled = fixture(QStringLiteral("supervisor")).object().value(QLatin1String("enabled")).toBool();
    m_unread = QJsonObject();
    const QJsonObject setting = fixture(QStringLiteral("notifications")).object();
    // Without a fixture, notifications are on at revision 1. The revision is stored as a string,
    // and text that is not a number gives 0.
    m_notificationsEnabled = setting.value(QLatin1String("enabled")).toBool(true);
    m_notificationRevision = setting.value(QLatin1String("revision")).toString(QStringLiteral("1")).toULongLong();
    m_actions.clear();
    // Keyed by id, so of two fixture actions with the same id the later one stays.
    for (const QJsonValue &value : fixture(QStringLiteral("actions")).array())
        m_actions.insert(value.toObject().value(QLatin1String("id")).toString(), value.toObject());
    m_reports.clear();
    m_inFlight.clear();
    m_mostInFlight.clear();
    m_listPageSize = 20;
    m_readPageSize = 50;
    m_conversations.clear();
    for (const QJsonValue &value : fixture(QStringLiteral("conversations")).array()) {
        QJsonObject item = value.toObject();
        // take() removes the messages from the item, so list() can return the item as it is
        // without sending the transcript.
        const QJsonArray messages = item.take(QLatin1String("messages")).toArray();
        m_conversations.append({item, messages, false});
    }
    // Behaviours set by script(), hold(), delay(), drop() and lose() end here, along with the
    // recorded calls and the memory of answered chat requests. The handlers on the server stay
    // installed.
    m_scripts.clear();
    m_holding.clear();
    m_delays.clear();
    m_dropping.clear();
    m_losing.clear();
    m_replyConversation.clear();
    m_chatReplies.clear();
    m_chatConversations.clear();
    m_calls.clear();
    m_capabilities = fixture(QStringLiteral("capabilities")).object();
    m_replyPhase = QStringLiteral("idle");
    m_uploadBusy = 0;
    m_transportDeleted = false;
    m_uploads.reset();
}

QJsonObject BusinessFakeAssistant::fixtureAction(const QString &id) {
    // Reads the file again and not m_actions, so it gives the action as the fixture has it,
    // whatever has happened to it since.
    for (const QJsonValue &value : fixture(QStringLiteral("actions")).array())
        if (value.toObject().value(QLatin1String("id")).toString() == id)
            return value.toObject();
    return {};
}

void BusinessFakeAssistant::addConversation(const QJsonObject &item, const QJsonArray &messages) {
    // Puts the conversation in front, which moves the others up by one; an index taken from
    // indexOf() before this call is no longer right.
    m_conversations.prepend({item, messages, false});
}

int BusinessFakeAssistant::indexOf(const QString &conversationId) const {
    // Deleted conversations are found too, so callers that care must check the flag themselves.
    // With equal ids the one added last wins, since it stands in front.
    for (qsizetype index = 0; index < m_conversations.size(); ++index)
        if (m_conversations.at(index).item.value(QLatin1String("id")).toString() == conversationId)
            return int(index);
    return -1;
}

void BusinessFakeAssistant::setMessages(const QString &conversationId, const QJsonArray &messages) {
    // An unknown id changes nothing and reports nothing.
    const int index = indexOf(conversationId);
    if (index >= 0)
        m_conversations[index].messages = messages;
}

void BusinessFakeAssistant::appendMessage(const QString &conversationId, const QJsonObject &message) {
    const int index = indexOf(conversationId);
    if (index >= 0)
        m_conversations[index].messages.append(message);
}

QStringList BusinessFakeAssistant::conversationIds() const {
    QStringList ids;
    // Includes the deleted conversations, which list() leaves out.
    for (const Conversation &conversation : m_conversations)
        ids.append(conversation.item.value(QLatin1String("id")).toString());
    return ids;
}

bool BusinessFakeAssistant::isDeleted(const QString &conversationId) const {
    const int index = indexOf(conversationId);
    // An unknown id counts as not deleted.
    return index >= 0 && m_conversations.at(index).deleted;
}

void BusinessFakeAssistant::markDeleted(const QString &conversationId) {
    const int index = indexOf(conversationId);
    // The entry stays in place, so read() and chat() answer "conversation_deleted" for it.
    if (index >= 0)
        m_conversations[index].deleted = true;
}

void BusinessFakeAssistant::script(const QString &route, int status, const QJsonObject &data) {
    const bool success = status >= 200 && status <= 299;
    // For a status outside 2xx the error text is taken from the data: 409 with {"error": "busy"}
    // answers success false and error "busy", and the data is sent as well.
    scriptRaw(route, envelope(status, data, success ? QString() : data.value(QLatin1String("error")).toString()));
}

void BusinessFakeAssistant::scriptRaw(const QString &route, const HttpResponse &response) {
    // Responses queue up per route, and each request takes one from the front. Once the queue is
    // empty, the route computes its answers again.
    m_scripts[route].append(response);
}

void BusinessFakeAssistant::hold(const QString &route) {
    if (!m_holding.contains(route))
        m_holding.append(route);
}

void BusinessFakeAssistant::release(const QString &route) {
    // Only this exact name stops being held: releasing "history" does not lift a hold set on
    // "history:list".
    if (route.isEmpty())
        m_holding.clear();
    else
        m_holding.removeAll(route);
    // The list is moved aside before the callbacks run, so a request that is held meanwhile joins
    // the emptied m_held without disturbing this loop.
    const QList<Held> held = m_held;
    m_held.clear();
    for (const Held &entry : held) {
        // Held entries carry the full route, so "history" also sends those of "history:list" and
        // "history:read", while "history:list" leaves the reads waiting. Those not matched go back
        // into the list.
        if (route.isEmpty() || entry.route == route || entry.route.startsWith(route + QLatin1Char(':')))
            entry.answer(entry.response);
        else
            m_held.append(entry);
    }
}

int BusinessFakeAssistant::heldCount(const QString &route) const {
    // Matches routes the way release() does, so it tells how many answers a release of that name
    // would send.
    return int(std::count_if(m_held.begin(), m_held.end(), [&route](const Held &held) {
        return route.isEmpty() || held.route == route || held.route.startsWith(route + QLatin1Char(':'));
    }));
}

void BusinessFakeAssistant::delay(const QString &route, int ms) {
    m_delays.insert(route, ms);
}

void BusinessFakeAssistant::drop(const QString &route) {
    // A dropped request is still recorded and carried out; only its answer is missing. That is how
    // a client sees a connection breaking after the service did the work.
    if (!m_dropping.contains(route))
        m_dropping.append(route);
}

void BusinessFakeAssistant::lose(const QString &route) {
    // A lost request leaves no trace: it is not recorded, counts nowhere and changes no state, as
    // if it had not reached the service.
    if (!m_losing.contains(route))
        m_losing.append(route);
}

int BusinessFakeAssistant::chatCount(const QString &requestId) const {
    // Counts repeats of one request as well, also those that got a scripted or dropped answer, but
    // not lost ones.
    return int(std::count_if(m_calls.begin(), m_calls.end(), [&requestId](const Call &call) {
        return call.route == QLatin1String("chat") &&
               call.body.value(QLatin1String("requestId")).toString() == requestId;
    }));
}

QString BusinessFakeAssistant::replyText(const QString &text) {
    // The reply depends on the question alone, so a test can work out the expected text: "hi"
    // gives "Noted: hi".
    return QStringLiteral("Noted: ") + text;
}

void BusinessFakeAssistant::clear(const QString &route) {
    // Works on the exact name only and leaves answers already held waiting for release().
    m_losing.removeAll(route);
    m_scripts.remove(route);
    m_holding.removeAll(route);
    m_delays.remove(route);
    m_dropping.removeAll(route);
}

QList<BusinessFakeAssistant::Call> BusinessFakeAssistant::calls(const QString &route) const {
    QList<Call> matching;
    // A plain path also finds its actions: "history" matches "history:list". An empty route does
    // not stand for all calls here, as it does in release() and heldCount().
    for (const Call &call : m_calls)
        if (call.route == route || call.route.startsWith(route + QLatin1Char(':')))
            matching.append(call);
    return matching;
}

HttpResponse BusinessFakeAssistant::envelope(int status, const QJsonObject &data, const QString &error) {
    // "success" follows from the status alone, so the two cannot disagree; the error field is left
    // out when there is no text.
    QJsonObject body{{QStringLiteral("success"), status >= 200 && status <= 299}, {QStringLiteral("data"), data}};
    if (!error.isEmpty())
        body.insert(QStringLiteral("error"), error);
    HttpResponse response;
    response.status = status;
    response.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return response;
}

HttpResponse BusinessFakeAssistant::answer(const QString &path, const QByteArray &method, const QByteArray &bytes) {
    // A body that is not a JSON object reads as empty, so it has no action and its route is the
    // bare path.
    const QJsonObject body = QJsonDocument::fromJson(bytes).object();
    const QString action = body.value(QLatin1String("action")).toString();
    // Behaviours set for one action of a route win over those of the whole route.
    const QString route = action.isEmpty() ? path : path + QLatin1Char(':') + action;
    // The narrower name comes first, and the searches below stop at the first name that applies.
    // For "history" with the action "list" the names are "history:list" and "history".
    const QStringList keys = route == path ? QStringList{path} : QStringList{route, path};
    // Checked before anything is recorded, which is what sets lose() apart from drop().
    if (std::any_of(keys.begin(), keys.end(), [this](const QString &key) { return m_losing.contains(key); }))
        return droppedAnswer();
    m_calls.append({route, method, body});
    // Counted by path, so the actions of one path share a counter. From here on, each way out has
    // to call answered() once for this path, or the counter stays too high.
    const int inFlight = ++m_inFlight[path];
    m_mostInFlight[path] = qMax(m_mostInFlight.value(path), inFlight);
    // A directly connected slot runs before the response is chosen, so it can still script, delay,
    // drop or hold this very request.
    emit called(route);

    HttpResponse response;
    const auto scripted =
        std::find_if(keys.begin(), keys.end(), [this](const QString &key) { return !m_scripts.value(key).isEmpty(); });
    if (scripted != keys.end()) {
        // A scripted response replaces the computation: a scripted chat answer, for example,
        // stores neither question nor reply.
        response = m_scripts[*scripted].takeFirst();
    } else if (method == "GET" && path != QLatin1String("identity") && path != QLatin1String("supervisor") &&
               !path.startsWith(QLatin1String("actions/"))) {
        // Only identity, supervisor and the action paths can be read with GET.
        response = envelope(405, {}, QStringLiteral("method_not_allowed"));
    } else if (path.startsWith(QLatin1String("actions/"))) {
        response = actions(path, method, body);
    } else {
        response = compute(path, body);
    }
    // This comes after the work was done, so a client repeating a dropped chat request finds its
    // reply stored. For one name dropping wins over a delay, but a delay on "history:list" ends
    // the loop before a drop on "history" is seen.
    for (const QString &key : keys) {
        if (m_dropping.contains(key)) {
            answered(path);
            return droppedAnswer();
        }
        if (m_delays.contains(key)) {
            response.delayMs = m_delays.value(key);
            break;
        }
    }
    for (const QString &key : keys) {
        if (!m_holding.contains(key))
            continue;
        // The response was computed on arrival and is kept with the entry, so what changes while
        // it is held does not show in it. Its delay is kept too and applies after the release.
        HttpResponse deferred;
        deferred.deferred = [this, route, path, response](std::function<void(const HttpResponse &)> send) {
            // The request counts as in flight until the callback runs, which is why answered() is
            // called in there and not on return. The argument may differ from the stored response,
            // as reset() passes a dropped answer.
            m_held.append({route, response, [this, path, send = std::move(send)](const HttpResponse &held) {
                               answered(path, held.delayMs);
                               send(held);
                           }});
        };
        return deferred;
    }
    answered(path, response.delayMs);
    return response;
}

HttpResponse BusinessFakeAssistant::compute(const QString &route, const QJsonObject &body) {
    if (route == QLatin1String("identity"))
        return envelope(200, m_identity);
    if (route == QLatin1String("supervisor"))
        return envelope(200, {{QStringLiteral("enabled"), m_enabled}});
    if (route == QLatin1String("chat"))
        return chat(body);
    if (route == QLatin1String("transport"))
        return transport(body);
    if (route == QLatin1String("notifications"))
        return notifications(body);
    if (route == QLatin1String("reports"))
        return reports(body);
    // What the paths above do not take is told apart by its action, so "history" with no action or
    // a strange one gets 400.
    const QString action = body.value(QLatin1String("action")).toString();
    if (action == QLatin1String("list"))
        return list(body);
    if (action == QLatin1String("read"))
        return read(body);
    if (action == QLatin1String("delete"))
        return remove(body);
    return envelope(400, {}, QStringLiteral("unknown_action"));
}

HttpResponse BusinessFakeAssistant::list(const QJsonObject &body) const {
    const QString query = body.value(QLatin1String("query")).toString();
    const QString channel = body.value(QLatin1String("channel")).toString();
    QJsonArray matching;
    for (const Conversation &conversation : m_conversations) {
        const QJsonObject &item = conversation.item;
        // "all" takes everything and "voice" only voice conversations. Any other value, also a
        // missing one, takes those that are not voice: "text" gives an item whose channel is
        // "text" but also one with no channel.
        const bool inChannel = channel == QLatin1String("all") ||
                               (channel == QLatin1String("voice")) ==
                                   (item.value(QLatin1String("channel")).toString() == QLatin1String("voice"));
        // An empty query is contained in each title and so filters nothing.
        if (!conversation.deleted && inChannel &&
            item.value(QLatin1String("title")).toString().contains(query, Qt::CaseInsensitive))
            matching.append(item);
    }
    const QJsonValue before = body.value(QLatin1String("before"));
    // The offset counts in the filtered list, so a cursor is meaningful only with the query and
    // channel it was issued for. A "before" that is present but not a string is refused as a bad
    // cursor.
    const int offset = before.isUndefined() ? 0 : cursorOffset(before.toString(), kListCursor);
    if (offset < 0)
        return envelope(400, {}, QStringLiteral("bad_cursor"));
    QJsonArray items;
    for (qsizetype index = offset; index < matching.size() && index < offset + m_listPageSize; ++index)
        items.append(matching.at(index));
    // With 45 matches and pages of 20 the cursors are "page-20" and "page-40", and the third page
    // of 5 has none. Exactly 20 matches give no cursor, so a client is not sent to an empty page.
    const int next = offset + m_listPageSize;
    QJsonObject data{{QStringLiteral("items"), items}};
    if (next < matching.size())
        data.insert(QStringLiteral("nextCursor"), kListCursor + QString::number(next));
    return envelope(200, data);
}

HttpResponse BusinessFakeAssistant::read(const QJsonObject &body) const {
    const QString id = body.value(QLatin1String("conversationId")).toString();
    const int index = indexOf(id);
    if (index < 0)
        return envelope(404, {}, QStringLiteral("not_found"));
    const Conversation &conversation = m_conversations.at(index);
    if (conversation.deleted)
        return envelope(404, {}, QStringLiteral("conversation_deleted"));
    const QJsonArray &messages = conversation.messages;
    // Pages run backwards from the newest message, but each page is in stored order. With 120
    // messages and pages of 50, the first holds positions 70 to 119 and gives "before-70", the
    // next 20 to 69 with "before-20", and the last 0 to 19 without a cursor.
    int end = int(messages.size());
    if (body.contains(QLatin1String("before"))) {
        end = cursorOffset(body.value(QLatin1String("before")).toString(), kReadCursor);
        // The cursor names the position just after the page, so it may equal the number of
        // messages but not exceed it.
        if (end < 0 || end > messages.size())
            return envelope(400, {}, QStringLiteral("bad_cursor"));
    }
    const int start = qMax(0, end - m_readPageSize);
    QJsonArray page;
    for (int position = start; position < end; ++position)
        page.append(messages.at(position));
    QJsonObject data{
        {QStringLiteral("id"), id}, {QStringLiteral("messages"), page}, {QStringLiteral("pending"), false}};
    const QString requestId = body.value(QLatin1String("requestId")).toString();
    // Confirms the request only in the conversation it was stored in. A client whose chat answer
    // was dropped can learn this way that its question arrived.
    if (m_chatConversations.value(requestId) == id)
        data.insert(QStringLiteral("confirmedRequestId"), requestId);
    if (start > 0)
        data.insert(QStringLiteral("olderCursor"), kReadCursor + QString::number(start));
    return envelope(200, data);
}

HttpResponse BusinessFakeAssistant::remove(const QJsonObject &body) {
    const QString id = body.value(QLatin1String("conversationId")).toString();
    const int index = indexOf(id);
    // Deleting twice gives 404 the second time, the same answer as for an unknown id.
    if (index < 0 || m_conversations.at(index).deleted)
        return envelope(404, {}, QStringLiteral("not_found"));
    m_conversations[index].deleted = true;
    return envelope(200, {{QStringLiteral("deleted"), true}, {QStringLiteral("id"), id}});
}

HttpResponse BusinessFakeAssistant::chat(const QJsonObject &body) {
    const QString id = body.value(QLatin1String("conversationId")).toString();
    const QString requestId = body.value(QLatin1String("requestId")).toString();
    const QJsonObject message = body.value(QLatin1String("message")).toObject();
    // Only the first part counts. With no parts, first() gives an undefined value, the text is
    // empty and the message is refused below.
    const QString text =
        message.value(QLatin1String("parts")).toArray().first().toObject().value(QLatin1String("text")).toString();
    if (requestId.isEmpty() || id.isEmpty() ||
        message.value(QLatin1String("role")) != QJsonValue(QStringLiteral("user")) || text.isEmpty())
        return envelope(400, {}, QStringLiteral("invalid_message"));
    // A repeat is recognised by its request id: the first reply again, nothing added.
    if (m_chatReplies.contains(requestId))
        return envelope(200, m_chatReplies.value(requestId));
    // The check for a repeat comes before this one, so a request that was already answered gets
    // its reply again even if the conversation has been deleted since.
    int index = indexOf(id);
    if (index >= 0 && m_conversations.at(index).deleted)
        return envelope(404, {}, QStringLiteral("conversation_deleted"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (index < 0) {
        // The client picks the id: an unknown one starts a conversation titled with the first 60
        // characters of the question. It is put in front, hence index 0.
        addConversation({{QStringLiteral("id"), id},
                         {QStringLiteral("title"), text.left(60)},
                         {QStringLiteral("channel"), QStringLiteral("text")},
                         {QStringLiteral("updatedAt"), now.toString(Qt::ISODateWithMs)}});
        index = 0;
    }
    QJsonObject question = message;
    // Replaces any metadata the client sent with the message.
    question.insert(QStringLiteral("metadata"),
                    QJsonObject{{QStringLiteral("createdAt"), now.toString(Qt::ISODateWithMs)},
                                {QStringLiteral("requestId"), requestId}});
    // A version 5 UUID is derived from its input, so the same request id gives the same reply id,
    // even after a reset. The request id has to be a UUID itself, because other text reads as the
    // null UUID and would lead to one shared reply id.
    const QString replyId =
        QUuid::createUuidV5(QUuid::fromString(requestId), QStringLiteral("reply")).toString(QUuid::WithoutBraces);
    // The reply is dated one millisecond after the question, so sorting by time keeps the pair in
    // order. m_replyConversation changes only the conversation id named in the metadata; the reply
    // is still stored with the question.
    const QJsonObject reply{
        {QStringLiteral("id"), replyId},
        {QStringLiteral("role"), QStringLiteral("assistant")},
        {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                         {QStringLiteral("text"), replyText(text)}}}},
        {QStringLiteral("metadata"),
         QJsonObject{{QStringLiteral("createdAt"), now.addMSecs(1).toString(Qt::ISODateWithMs)},
                     {QStringLiteral("requestId"), requestId},
                     {QStringLiteral("conversationId"), m_replyConversation.isEmpty() ? id : m_replyConversation}}}};
    // An existing conversation keeps its place in the list and its updatedAt.
    m_conversations[index].messages.append(question);
    m_conversations[index].messages.append(reply);
    // The stored reply serves repeats of this request, and the conversation id serves the
    // confirmation in read(). Both are set only once the messages are in place.
    m_chatReplies.insert(requestId, reply);
    m_chatConversations.insert(requestId, id);
    return envelope(200, reply);
}
