/*
 * Plays a social inbox API from a JSON data set held in memory. install() registers one exact
 * handler for each host and operation, and they all lead to answer(), which records the request,
 * takes the script whose turn it is, lets accounts(), page(), visibility() or conversation() build
 * the reply, and then applies the script to that reply. The constructor loads the test set, so
 * there is state before the first request; saved() and restore() carry the changeable part of it
 * as JSON.
 */
#include "support/business/BusinessFakeSocial.hpp"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QUrlQuery>
#include <algorithm>
#include <optional>

#include "framework/time/WallClock.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/business/BusinessFakeServer.hpp"
#include "support/business/BusinessFakeServices.hpp"

namespace {
// How long ago the newest activity of a set written on "today" lies at the earliest.
constexpr qint64 kNewestActivityAgeSecs = 60;
// Each name is the last part of a path, the key of its scripts and the operation noted in the log.
// A name not listed gets no handler here, and a listed one without its own branch in answer() goes
// to conversation().
const QStringList kSocialOperations{QStringLiteral("accounts"),
                                    QStringLiteral("inbox"),
                                    QStringLiteral("inbox-conversation-visibility"),
                                    QStringLiteral("inbox-detail"),
                                    QStringLiteral("inbox-messages"),
                                    QStringLiteral("inbox-message-visibility"),
                                    QStringLiteral("inbox-read"),
                                    QStringLiteral("inbox-notification-get"),
                                    QStringLiteral("inbox-notification-set"),
                                    QStringLiteral("inbox-refresh-messages"),
                                    QStringLiteral("media-prepare"),
                                    QStringLiteral("media-complete"),
                                    QStringLiteral("inbox-send"),
                                    QStringLiteral("inbox-sends"),
                                    QStringLiteral("inbox-reconcile"),
                                    QStringLiteral("inbox-attachment"),
                                    QStringLiteral("inbox-moderate")};

// Ids arrive as JSON numbers or strings. Going through QVariant makes 42 and "42" the same text,
// whereas toString() on the number itself would give an empty string.
QString socialIdText(const QJsonValue &value) {
    return value.toVariant().toString();
}

HttpResponse socialJson(int status, const QJsonObject &object) {
    HttpResponse response;
    response.status = status;
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return response;
}

// A thread must pass all the filters given; an empty or absent one lets everything through.
// Platform and account must match exactly, while the search text may stand anywhere in the name or
// the handle, in either case.
bool matchesFilters(const QJsonObject &thread, const BusinessFakeSocial::Received &request) {
    const QString search = request.item(QStringLiteral("search"));
    const QString platform = request.item(QStringLiteral("platform"));
    const QString account = request.item(QStringLiteral("accountId"));
    if (!platform.isEmpty() && thread.value(QLatin1String("platform")).toString() != platform)
        return false;
    if (!account.isEmpty() && socialIdText(thread.value(QLatin1String("accountId"))) != account)
        return false;
    return search.isEmpty() || thread.value(QLatin1String("name")).toString().contains(search, Qt::CaseInsensitive) ||
           thread.value(QLatin1String("participantHandle")).toString().contains(search, Qt::CaseInsensitive);
}
} // namespace

// Text that is no ISO time comes back as it was. With a shift of 172800 seconds
// "2024-05-01T10:00:00Z" becomes "2024-05-03T10:00:00Z".
QJsonValue BusinessFakeSocial::shifted(const QJsonValue &time) const {
    const QDateTime at = QDateTime::fromString(time.toString(), Qt::ISODate);
    if (m_shiftSecs == 0 || !at.isValid())
        return time;
    return at.addSecs(m_shiftSecs).toString(Qt::ISODate);
}

// The first value counts when a key is repeated. A missing key looks the same as an empty value.
QString BusinessFakeSocial::Received::item(const QString &key) const {
    for (const auto &[name, value] : query)
        if (name == key)
            return value;
    return QString();
}

BusinessFakeSocial::BusinessFakeSocial(const TolvarServiceConfig &config)
    : m_hosts(BusinessFakeServices::portalHosts(config))
    , m_storage(config) {
    useDataSet(QString::fromLatin1(kTestSet));
}

void BusinessFakeSocial::install(BusinessFakeServer &server) {
    m_storage.install(server);
    // All hosts share this one object, so a change made through one portal shows on the others.
    // The handlers keep a plain pointer to it, so it must live as long as the server may call
    // them.
    for (const QString &host : std::as_const(m_hosts))
        for (const QString &operation : kSocialOperations)
            server.setHandler(host, QLatin1String(kPrefix) + operation,
                              [this, operation](const BusinessFakeServer::Request &request) {
                                  return answer(operation, request.method, request.query, request.body);
                              });
}

// False has two meanings: the file could not be opened and nothing changed, or the set holds no
// threads and has already replaced the old state.
bool BusinessFakeSocial::useDataSet(const QString &name) {
    QFile file(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject set = QJsonDocument::fromJson(file.readAll()).object();
    m_accounts = set.value(QLatin1String("accounts")).toArray();
    // A set written on "today" keeps its days relative to the current date, and its newest activity in the past:
    // earlier in the day than that activity's hour, every time stamp moves back by as much.
    const QDate written = QDate::fromString(set.value(QLatin1String("today")).toString(), Qt::ISODate);
    // The clock is read once, so the day count and the seconds below are measured from the same
    // moment.
    const QDateTime now = WallClock::nowUtc();
    // Cleared first, as a set without "today" keeps its time stamps and must not inherit the shift
    // of the set before it.
    m_shiftSecs = 0;
    if (written.isValid()) {
        m_shiftSecs = written.daysTo(now.date()) * 24 * 60 * 60;
        QDateTime newest;
        for (const QJsonValue &row : set.value(QLatin1String("threads")).toArray()) {
            const QDateTime at =
                QDateTime::fromString(row.toObject().value(QLatin1String("activityAt")).toString(), Qt::ISODate);
            if (at.isValid() && (!newest.isValid() || at > newest))
                newest = at;
        }
        // Take a set written on 1 May with its newest activity at 15:00, loaded on 4 May at 09:00.
        // Three whole days are 259200 seconds and would put that activity at 15:00, still to come.
        // It lies 237600 seconds back, less 60 gives 237540, and the smaller shift places it at
        // 08:59.
        if (newest.isValid())
            m_shiftSecs = std::min(m_shiftSecs, newest.secsTo(now) - kNewestActivityAgeSecs);
    }
    m_threads = QJsonArray();
    for (const QJsonValue &row : set.value(QLatin1String("threads")).toArray()) {
        QJsonObject thread = row.toObject();
        // A thread without this field stays without it: shifted() returns the undefined value, and
        // inserting undefined into a QJsonObject removes the key.
        thread.insert(QStringLiteral("activityAt"), shifted(thread.value(QLatin1String("activityAt"))));
        m_threads.append(thread);
    }
    // A missing size reads as 0, which page() takes as no limit of the set's own.
    m_pageSize = set.value(QLatin1String("pageSize")).toInt();
    m_hidden.clear();
    for (const QJsonValue &id : set.value(QLatin1String("hidden")).toArray())
        m_hidden.insert(socialIdText(id));
    loadConversations(name);
    return !m_threads.isEmpty();
}

// Scripts of one operation form a queue, and a later one waits until the one before is used up.
// With "after" 2 and "times" 1 two requests are answered normally, the third is altered, and the
// fourth meets the next script. One with "times" 0 is not used up and stays until reset().
void BusinessFakeSocial::script(const QString &operation, const Script &script) {
    m_scripts[operation].append(script);
}

// Answers still held are dropped without being sent.
void BusinessFakeSocial::reset() {
    useDataSet(QString::fromLatin1(kTestSet));
    m_scripts.clear();
    m_received.clear();
    m_held.clear();
}

int BusinessFakeSocial::releaseHeld() {
    // The list is taken out before anything is sent, so an answer that becomes held during the
    // loop goes into a fresh list for the next release and does not disturb this one.
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto &send : held)
        send();
    return int(held.size());
}

// Accounts, page size, time shift, scripts and the request log are left out; after restore() those
// are still the ones of the running object.
QJsonObject BusinessFakeSocial::saved() const {
    // A QSet has no fixed order, so two saves of the same state may list the ids differently.
    const auto ids = [](const QSet<QString> &set) {
        QJsonArray list;
        for (const QString &id : set)
            list.append(id);
        return list;
    };
    QJsonObject messages, details, hiddenMessages, muted, versions;
    for (auto entry = m_messages.cbegin(); entry != m_messages.cend(); ++entry)
        messages.insert(entry.key(), entry.value());
    for (auto entry = m_details.cbegin(); entry != m_details.cend(); ++entry)
        details.insert(entry.key(), entry.value());
    for (auto entry = m_hiddenMessages.cbegin(); entry != m_hiddenMessages.cend(); ++entry)
        hiddenMessages.insert(entry.key(), ids(entry.value()));
    for (auto entry = m_muted.cbegin(); entry != m_muted.cend(); ++entry)
        muted.insert(entry.key(), entry.value());
    for (auto entry = m_versions.cbegin(); entry != m_versions.cend(); ++entry)
        versions.insert(entry.key(), entry.value());
    QJsonArray sends;
    for (const QJsonObject &send : m_sends)
        sends.append(send);
    return {{QStringLiteral("threads"), m_threads},
            {QStringLiteral("messages"), messages},
            {QStringLiteral("details"), details},
            {QStringLiteral("hidden"), ids(m_hidden)},
            {QStringLiteral("hiddenMessages"), hiddenMessages},
            {QStringLiteral("muted"), muted},
            {QStringLiteral("versions"), versions},
            {QStringLiteral("sends"), sends}};
}

bool BusinessFakeSocial::restore(const QJsonObject &state) {
    // All the fields are checked before the first is assigned, so a refused state leaves the
    // current one whole. The check covers the kind of each field, not its entries: an entry of the
    // wrong kind turns into an empty, false or zero value.
    for (const char *name : {"threads", "hidden", "sends"})
        if (!state.value(QLatin1String(name)).isArray())
            return false;
    for (const char *name : {"messages", "details", "hiddenMessages", "muted", "versions"})
        if (!state.value(QLatin1String(name)).isObject())
            return false;
    // Ids are read as plain strings, the form in which saved() writes them.
    const auto ids = [](const QJsonValue &list) {
        QSet<QString> set;
        for (const QJsonValue &id : list.toArray())
            set.insert(id.toString());
        return set;
    };
    m_threads = state.value(QLatin1String("threads")).toArray();
    m_hidden = ids(state.value(QLatin1String("hidden")));
    // The loops below only add or overwrite keys, so entries absent from the saved state would
    // survive without this clearing.
    m_messages.clear();
    m_details.clear();
    m_hiddenMessages.clear();
    m_muted.clear();
    m_versions.clear();
    m_sends.clear();
    const QJsonObject messages = state.value(QLatin1String("messages")).toObject();
    for (auto entry = messages.begin(); entry != messages.end(); ++entry)
        m_messages.insert(entry.key(), entry.value().toArray());
    const QJsonObject details = state.value(QLatin1String("details")).toObject();
    for (auto entry = details.begin(); entry != details.end(); ++entry)
        m_details.insert(entry.key(), entry.value().toObject());
    const QJsonObject hiddenMessages = state.value(QLatin1String("hiddenMessages")).toObject();
    for (auto entry = hiddenMessages.begin(); entry != hiddenMessages.end(); ++entry)
        m_hiddenMessages.insert(entry.key(), ids(entry.value()));
    const QJsonObject muted = state.value(QLatin1String("muted")).toObject();
    for (auto entry = muted.begin(); entry != muted.end(); ++entry)
        m_muted.insert(entry.key(), entry.value().toBool());
    const QJsonObject versions = state.value(QLatin1String("versions")).toObject();
    for (auto entry = versions.begin(); entry != versions.end(); ++entry)
        m_versions.insert(entry.key(), entry.value().toInt());
    for (const QJsonValue &send : state.value(QLatin1String("sends")).toArray())
        m_sends.append(send.toObject());
    return true;
}

// An empty operation selects all requests; the order is that of arrival.
QList<BusinessFakeSocial::Received> BusinessFakeSocial::received(const QString &operation) const {
    QList<Received> found;
    for (const Received &request : m_received)
        if (operation.isEmpty() || request.operation == operation)
            found.append(request);
    return found;
}

HttpResponse BusinessFakeSocial::answer(const QString &operation, const QByteArray &method, const QString &query,
                                        const QByteArray &body) {
    Received request;
    request.operation = operation;
    request.method = method;
    // Percent escapes are decoded, but QUrlQuery leaves "+" as it is: "a%20b" arrives as "a b" and
    // "a+b" as "a+b".
    request.query = QUrlQuery(query).queryItems(QUrl::FullyDecoded);
    // A body that is no JSON object becomes an empty object, which visibility() then refuses for
    // its missing fields.
    request.body = QJsonDocument::fromJson(body).object();
    // Recorded before any script is applied, so requests that go unprocessed or get no answer are
    // found in the log too.
    m_received.append(request);

    // The first script still waiting for its turn, if it is this request's.
    std::optional<Script> applied;
    QList<Script> &scripts = m_scripts[operation];
    if (!scripts.isEmpty()) {
        // This refers to the list's own entry so that its counters persist. The script is copied
        // into "applied" before removeFirst() ends the life of that entry.
        Script &next = scripts.first();
        if (next.after > 0) {
            // A script still waiting leaves this request with its normal answer.
            --next.after;
        } else {
            applied = next;
            if (next.times > 0 && --next.times == 0)
                scripts.removeFirst();
        }
    }
    int status = 200;
    // An unprocessed request gets a success with empty data and skips the operation, so the state
    // stays as it was.
    QJsonObject reply;
    if (applied && applied->unprocessed)
        reply = {{QStringLiteral("success"), true}, {QStringLiteral("data"), QJsonObject()}};
    else if (operation == QLatin1String("accounts"))
        reply = accounts();
    else if (operation == QLatin1String("inbox"))
        reply = page(request);
    else if (operation == QLatin1String("inbox-conversation-visibility"))
        reply = visibility(request, status);
    else
        reply = conversation(request, status);

    HttpResponse response;
    // The operation has already run here, so a scripted failure changes what the client is told
    // and not what happened: a scripted error on a hide request still leaves the conversation
    // hidden.
    if (applied) {
        // This is a copy, so it has to be put back into the reply after the edits.
        QJsonObject data = reply.value(QLatin1String("data")).toObject();
        if (!applied->field.isEmpty()) {
            // Undefined takes the field out of the answer; a JSON null is inserted as a value like
            // any other.
            if (applied->value.isUndefined())
                data.remove(applied->field);
            else
                data.insert(applied->field, applied->value);
        }
        // The cursor just used is handed out again, so a client that follows it gets no further.
        if (applied->repeatCursor)
            data.insert(QStringLiteral("next"), request.item(QStringLiteral("before")));
        reply.insert(QStringLiteral("data"), data);
        if (applied->failure)
            reply.insert(QStringLiteral("success"), false);
        // The script's status replaces the one the operation chose, even a 400.
        status = applied->status;
        response = socialJson(status, reply);
        response.delayMs = applied->delayMs;
        response.silent = applied->silent;
        if (applied->held) {
            // Copied before "deferred" is set, so what releaseHeld() sends is a plain response
            // that is not deferred again. Its body is fixed now and does not reflect changes made
            // while it waits.
            const HttpResponse answer = response;
            response.deferred = [this, answer](std::function<void(const HttpResponse &)> send) {
                m_held.append([send = std::move(send), answer] { send(answer); });
            };
        }
        return response;
    }
    return socialJson(status, reply);
}

QJsonObject BusinessFakeSocial::accounts() const {
    return {{QStringLiteral("success"), true},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("items"), m_accounts}}}};
}

// Filters are applied before paging, so a cursor counts matching threads and fits only a request
// with the same filters. Threads keep the order of m_threads; nothing is sorted here.
QJsonObject BusinessFakeSocial::page(const Received &request) const {
    QJsonArray matching;
    for (const QJsonValue &thread : std::as_const(m_threads))
        if (matchesFilters(thread.toObject(), request))
            matching.append(thread);
    // A missing or unreadable limit reads as 0 and is raised to 1; 500 is lowered to 100.
    int size = qBound(1, request.item(QStringLiteral("limit")).toInt(), 100);
    // The set's page size can only shrink a page: a limit of 50 with a size of 20 gives 20.
    if (m_pageSize > 0)
        size = qMin(size, m_pageSize);
    const QString before = request.item(QStringLiteral("before"));
    // A cursor is "p" and an offset, so "p20" starts at the 21st match. Other text starts at the
    // beginning, as does a negative offset.
    const int offset = before.startsWith(QLatin1Char('p')) ? qMax(0, before.mid(1).toInt()) : 0;
    QJsonArray items;
    for (int i = offset; i < matching.size() && i < offset + size; ++i)
        items.append(matching.at(i));
    // With 45 matches and pages of 20 the cursors are "p20", "p40" and then null. An offset past
    // the end gives no items and null.
    const QJsonValue next =
        offset + size < matching.size() ? QJsonValue(QStringLiteral("p%1").arg(offset + size)) : QJsonValue();
    return {{QStringLiteral("success"), true},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("next"), next}}}};
}

// The status is written only on refusal; otherwise the caller's 200 stands.
QJsonObject BusinessFakeSocial::visibility(const Received &request, int &status) {
    const QJsonArray ids = request.body.value(QLatin1String("conversationIds")).toArray();
    const QJsonValue hide = request.body.value(QLatin1String("hide"));
    // "hide" has to be a JSON boolean; a missing value or the text "true" is refused, so neither
    // is mistaken for false.
    if (request.method != "POST" || ids.isEmpty() || !hide.isBool()) {
        status = 400;
        return {{QStringLiteral("success"), false},
                {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), QStringLiteral("invalid_request")}}}};
    }
    QJsonArray hidden;
    for (const QJsonValue &id : ids) {
        // With "hide" false nothing is added and the reply just tells which of the ids are hidden.
        // If 7 is hidden and 7 and 9 are asked about, false reports 7, while true hides 9 as well
        // and reports both. Ids go back in the JSON kind they came in.
        if (hide.toBool())
            m_hidden.insert(socialIdText(id));
        if (m_hidden.contains(socialIdText(id)))
            hidden.append(id);
    }
    QJsonObject data{
        {QStringLiteral("scope"), QStringLiteral("user")},      {QStringLiteral("channel"), QStringLiteral("social")},
        {QStringLiteral("state"), QStringLiteral("succeeded")}, {QStringLiteral("conversationIds"), ids},
        {QStringLiteral("hiddenConversationIds"), hidden},      {QStringLiteral("clearedConversationIds"), hidden}};
    // The id is echoed only when one was sent, so its absence carries over to the reply.
    if (request.body.contains(QLatin1String("requestId")))
        data.insert(QStringLiteral("requestId"), request.body.value(QLatin1String("requestId")));
    return {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}
