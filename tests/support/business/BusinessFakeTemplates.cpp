/*
 * Serves a template collection from memory. Both the collection address and the addresses below it
 * run through one handler, which turns the request into a Received, logs it, and takes either the
 * next scripted answer or the result of answer(). The finished response may then be held back
 * until releaseHeld(). Changes and deletions are guarded by a revision that each PATCH raises, so
 * a client has to send the one it last saw.
 */
#include "support/business/BusinessFakeTemplates.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include "support/business/BusinessFakeServer.hpp"

namespace {
constexpr int kDefaultLimit = 50;

HttpResponse refusal(int status, const QString &code) {
    return BusinessFakeServer::json(
        status, {{"success", false}, {"error", QJsonObject{{"code", code}, {"message", "Refused: " + code}}}});
}

HttpResponse success(const QJsonObject &data) {
    return BusinessFakeServer::json(200, {{"success", true}, {"data", data}});
}

// The list's short extract of a template, as the service sends it: the text up to 60 characters, a longer one cut
// after its last whole word with an ellipsis, so the extract never stops inside a word.
QString extract(const QString &content) {
    constexpr qsizetype kExtract = 60;
    const QString text = content.simplified();
    if (text.size() <= kExtract)
        return text;
    // The search runs backwards from index 60, so a word ending exactly at the limit stays whole.
    // With the last blank at 55 the extract is 55 characters and the ellipsis. A blank at 30 or
    // before, or none at all (-1), is passed over and the text is cut at 60, so that one long word
    // doesn't leave a mere stub.
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), kExtract);
    return text.left(blank > kExtract / 2 ? blank : kExtract).trimmed() + QStringLiteral("…");
}

QString formDecoded(QByteArray text) {
    // Pluses are replaced before the percent decoding, otherwise an encoded plus would turn into a
    // space too: "a+b%2Bc" has to give "a b+c".
    text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}
} // namespace

bool BusinessFakeTemplates::Received::hasQuery(const QString &key) const {
    return std::any_of(query.cbegin(), query.cend(), [&key](const auto &item) { return item.first == key; });
}

QString BusinessFakeTemplates::Received::queryValue(const QString &key) const {
    // The first item wins when a key is repeated. A missing key and an empty value both give an
    // empty string; hasQuery() tells them apart.
    for (const auto &[name, value] : query)
        if (name == key)
            return value;
    return {};
}

BusinessFakeTemplates::BusinessFakeTemplates(const QString &host)
    : m_host(host) {
    reset();
}

void BusinessFakeTemplates::reset() {
    m_templates.clear();
    m_nextId = 1;
    m_permissions = {{"can_create", true}, {"can_update", true}, {"can_delete", true}};
    m_scripted.clear();
    m_holds = 0;
    m_held.clear();
    m_received.clear();
}

QString BusinessFakeTemplates::add(const QString &title, const QString &content, const QString &id) {
    // A given id is taken as it is, without a check for duplicates, and doesn't advance the
    // counter. indexOf() finds the first match, so callers should keep their ids distinct.
    const QString key = id.isEmpty() ? QStringLiteral("t%1").arg(m_nextId++) : id;
    m_templates.append({key, title, content, 1});
    return key;
}

QJsonObject BusinessFakeTemplates::find(const QString &id) const {
    const qsizetype at = indexOf(id);
    return at < 0 ? QJsonObject() : full(m_templates.at(at));
}

void BusinessFakeTemplates::setPermissions(bool create, bool update, bool remove) {
    // These flags are only reported by page(); answer() doesn't consult them, so a test that wants
    // a refusal has to script it with answerNext().
    m_permissions = {{"can_create", create}, {"can_update", update}, {"can_delete", remove}};
}

void BusinessFakeTemplates::answerNext(int status, const QJsonObject &body) {
    m_scripted.append(BusinessFakeServer::json(status, body));
}

QList<BusinessFakeTemplates::Received> BusinessFakeTemplates::received(const QByteArray &method) const {
    QList<Received> found;
    for (const Received &request : m_received)
        if (method.isEmpty() || request.method == method)
            found.append(request);
    return found;
}

qsizetype BusinessFakeTemplates::indexOf(const QString &id) const {
    for (qsizetype i = 0; i < m_templates.size(); ++i)
        if (m_templates.at(i).id == id)
            return i;
    return -1;
}

QJsonObject BusinessFakeTemplates::full(const Template &entry) {
    // The revision goes out as a string, and answer() expects it back as one.
    return {{"id", entry.id},
            {"title", entry.title},
            {"content", entry.content},
            {"revision", QString::number(entry.revision)}};
}

void BusinessFakeTemplates::install(BusinessFakeServer &server) {
    const auto handle = [this](const BusinessFakeServer::Request &request) {
        // A body that is missing, malformed or not an object becomes an empty object, so answer()
        // sees absent fields and no error arises here.
        Received received{request.method, request.target, {}, {}, QJsonDocument::fromJson(request.body).object()};
        const QString base = QString::fromLatin1(kPath);
        // The extra 1 skips the slash: "/t1" after the base gives "t1". A lone trailing slash
        // gives an empty id, which means the collection.
        if (request.path.size() > base.size())
            received.id = request.path.mid(base.size() + 1);
        for (const QByteArray &item : request.query.toUtf8().split('&')) {
            if (item.isEmpty())
                continue;
            // Only the first "=" divides, so "search=a=b" has the value "a=b". Splitting comes
            // before decoding, which keeps an encoded "&" or "=" inside its item.
            const qsizetype equals = item.indexOf('=');
            received.query.append(
                {formDecoded(item.left(equals)), equals < 0 ? QString() : formDecoded(item.mid(equals + 1))});
        }
        m_received.append(received);
        // A scripted answer replaces answer() altogether, so the stored templates stay unchanged
        // by that request.
        HttpResponse response = m_scripted.isEmpty() ? answer(received) : m_scripted.takeFirst();
        // The request has already taken effect by now; only its answer waits. A scripted answer
        // can be held in the same way.
        if (m_holds > 0) {
            --m_holds;
            response = m_held.hold(response);
        }
        return response;
    };
    server.setHandler(m_host, QString::fromLatin1(kPath), handle);
    // The slash ends the prefix so that a sibling path which merely starts with the same name
    // isn't caught.
    server.setPrefixHandler(m_host, QString::fromLatin1(kPath) + QLatin1Char('/'), handle);
}

HttpResponse BusinessFakeTemplates::page(const Received &request) const {
    // toInt() gives 0 for a missing or unreadable number, which becomes page 1. A missing limit
    // means 50, but a limit of 0 or an unreadable one becomes 1.
    const int number = std::max(1, request.queryValue("page").toInt());
    const int limit = request.hasQuery("limit") ? std::max(1, request.queryValue("limit").toInt()) : kDefaultLimit;
    const QString search = request.queryValue("search");
    QJsonArray matching;
    // The search looks at the whole content, so a row may match on words that its preview no
    // longer shows.
    for (const Template &entry : m_templates)
        if (search.isEmpty() || entry.title.contains(search, Qt::CaseInsensitive) ||
            entry.content.contains(search, Qt::CaseInsensitive))
            matching.append(QJsonObject{{"id", entry.id}, {"title", entry.title}, {"preview", extract(entry.content)}});
    QJsonArray rows;
    // Page 3 with limit 20 starts at row 40. A page past the end has no rows, yet "total" still
    // counts all matches. The cast comes before the multiplication so that a large page number
    // isn't multiplied as int.
    for (qsizetype i = qsizetype(number - 1) * limit; i < matching.size() && rows.size() < limit; ++i)
        rows.append(matching.at(i));
    return success({{"templates", rows},
                    {"permissions", m_permissions},
                    {"pagination", QJsonObject{{"page", number}, {"limit", limit}, {"total", matching.size()}}}});
}

HttpResponse BusinessFakeTemplates::answer(const Received &request) {
    if (request.id.isEmpty()) {
        if (request.method == "GET")
            return page(request);
        if (request.method != "POST")
            return refusal(405, "method_not_allowed");
        const QJsonObject values = request.body.value("values").toObject();
        // The requestId only has to be present. It isn't remembered, so sending the same POST
        // twice creates two templates.
        if (request.body.value("requestId").toString().isEmpty() || values.value("title").toString().isEmpty())
            return refusal(422, "invalid_template_value");
        const QString id = add(values.value("title").toString(), values.value("content").toString());
        return success({{"template", find(id)}});
    }
    const qsizetype at = indexOf(request.id);
    if (at < 0)
        return refusal(404, "template_not_found");
    // This reference points into the list and is invalid after removeAt(), which is why the DELETE
    // answer uses request.id.
    Template &entry = m_templates[at];
    if (request.method == "GET")
        return success({{"template", full(entry)}});
    if (request.method != "PATCH" && request.method != "DELETE")
        return refusal(405, "method_not_allowed");
    if (request.body.value("requestId").toString().isEmpty())
        return refusal(422, "invalid_template_value");
    // Compared as a JSON value of type string: at revision 2 only "2" passes, while the number 2
    // or a missing field gets the 409.
    if (request.body.value("revision") != QJsonValue(QString::number(entry.revision)))
        return refusal(409, "template_changed");
    if (request.method == "DELETE") {
        m_templates.removeAt(at);
        return success({{"id", request.id}});
    }
    const QJsonObject values = request.body.value("values").toObject();
    // A field that is absent or not a string falls back to its present value, so a PATCH may send
    // only what changes.
    entry.title = values.value("title").toString(entry.title);
    entry.content = values.value("content").toString(entry.content);
    ++entry.revision;
    return success({{"template", full(entry)}});
}
