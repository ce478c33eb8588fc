/*
 * Answers hide requests and queries from a set of hidden ids kept per channel, so a later query
 * sees what an earlier hide did. The handler that install() registers for each channel checks
 * token and method, records the request, lets answer() validate it and update the sets, and then
 * applies at most one queued script to the finished reply. Since scripts act after the state has
 * changed, a lost or held answer still leaves its ids hidden.
 */
#include "support/business/BusinessFakeConversationVisibility.hpp"

#include <QJsonDocument>
#include <algorithm>

#include "support/business/BusinessFakeMessaging.hpp"
#include "support/business/BusinessFakeServer.hpp"

namespace {
QJsonObject refusal(int &status, int code, const QString &reason) {
    status = code;
    return {{QStringLiteral("success"), false},
            {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), reason}}}};
}
} // namespace

BusinessFakeConversationVisibility::BusinessFakeConversationVisibility(const QString &host, Subject subject)
    : m_host(host)
    , m_subject(subject) {}

void BusinessFakeConversationVisibility::reset() {
    m_hidden.clear();
    m_answers.clear();
    m_scripts.clear();
    m_held.clear();
    m_received.clear();
    m_repeats = 0;
}

void BusinessFakeConversationVisibility::setHidden(const QString &channel, const QStringList &ids) {
    m_hidden.insert(channel, QSet<QString>(ids.begin(), ids.end()));
}

QList<BusinessFakeConversationVisibility::Received>
BusinessFakeConversationVisibility::received(const QString &channel) const {
    QList<Received> found;
    for (const Received &request : m_received)
        if (channel.isEmpty() || request.channel == channel)
            found.append(request);
    return found;
}

// The handlers keep a pointer to this object, so it must live as long as the server can call them.
void BusinessFakeConversationVisibility::install(BusinessFakeServer &server) {
    for (const QString &channel : {QStringLiteral("team"), QStringLiteral("sms")})
        server.setHandler(m_host, QLatin1String(m_subject == Subject::Messages ? kMessagePath : kPath) + channel,
                          [this, channel](const BusinessFakeServer::Request &request) {
                              int status = 200;
                              QJsonObject reply;
                              // Stays false for a request refused for its token or method, so a
                              // script limited to hiding waits on, while an unlimited one is spent
                              // even on a refusal.
                              bool hides = false;
                              const QByteArray bearer = request.header("Authorization");
                              if (bearer != QByteArray("Bearer ") + BusinessFakeMessaging::kToken &&
                                  bearer != QByteArrayLiteral("Bearer renewed-token")) {
                                  reply = refusal(status, 401, QStringLiteral("unauthorized"));
                              } else if (request.method != "POST") {
                                  reply = refusal(status, 405, QStringLiteral("method_not_allowed"));
                              } else {
                                  const Received received{channel, QJsonDocument::fromJson(request.body).object()};
                                  // Recorded before answer() validates the body, so received()
                                  // also lists requests that end in a 400, but not those refused
                                  // with 401 or 405.
                                  m_received.append(received);
                                  hides = received.hide();
                                  reply = answer(received, status);
                              }
                              const auto applies = [hides](const Script &script) { return hides || !script.hidingOnly; };
                              // Takes the oldest script that fits, not simply the first: with a
                              // hiding-only loss queued before an alteration, a query gets the
                              // alteration and the loss stays for the next hide.
                              const auto found = std::find_if(m_scripts.begin(), m_scripts.end(), applies);
                              if (found == m_scripts.end())
                                  return BusinessFakeServer::json(status, reply);
                              const Script script = *found;
                              m_scripts.erase(found);
                              // Changes only this reply; the copy that answer() stored for repeats
                              // keeps its content.
                              if (script.alteration)
                                  script.alteration(reply);
                              HttpResponse response = BusinessFakeServer::json(status, reply);
                              // answer() has already run, so a conversation hide retried with the
                              // same request id counts as a repeat and gets the stored answer.
                              if (script.lose) {
                                  HttpResponse lost;
                                  lost.status = 502;
                                  return lost;
                              }
                              return script.hold ? m_held.hold(response) : response;
                          });
}

QJsonObject BusinessFakeConversationVisibility::answer(const Received &request, int &status) {
    const bool messages = m_subject == Subject::Messages;
    const QJsonValue ids =
        request.body.value(messages ? QLatin1String("messageIds") : QLatin1String("conversationIds"));
    const QJsonValue hide = request.body.value(QLatin1String("hide"));
    // One to 200 ids are accepted. A missing or non-array value fails here, and the loop below
    // then has nothing to visit.
    bool strings = ids.isArray() && !ids.toArray().isEmpty() && ids.toArray().size() <= 200;
    for (const QJsonValue &id : ids.toArray())
        strings = strings && id.isString() && !id.toString().isEmpty();
    if (!strings || !hide.isBool() ||
        (!messages && hide.toBool() && !request.body.value(QLatin1String("requestId")).isString()))
        return refusal(status, 400, QStringLiteral("invalid_request"));

    const QString requestId = request.requestId();
    // The key joins channel and request id, so "team/r1" and "sms/r1" are separate. The ids in a
    // repeated request aren't compared with the first ones.
    if (!messages && hide.toBool() && m_answers.contains(request.channel + QLatin1Char('/') + requestId)) {
        ++m_repeats;
        return m_answers.value(request.channel + QLatin1Char('/') + requestId);
    }
    QSet<QString> &hidden = m_hidden[request.channel];
    QJsonArray listed;
    for (const QJsonValue &id : ids.toArray()) {
        // Inserting before the lookup makes a hide list every id it was given, while a query lists
        // only those hidden earlier: with "a" hidden, querying a and b gives a, hiding both gives
        // a and b.
        if (hide.toBool())
            hidden.insert(id.toString());
        if (hidden.contains(id.toString()))
            listed.append(id);
    }
    if (messages)
        return {{QStringLiteral("success"), true},
                {QStringLiteral("data"), QJsonObject{{QStringLiteral("scope"), QStringLiteral("user")},
                                                     {QStringLiteral("channel"), request.channel},
                                                     {QStringLiteral("state"), QStringLiteral("succeeded")},
                                                     {QStringLiteral("messageIds"), ids},
                                                     {QStringLiteral("hiddenIds"), listed}}}};
    QJsonObject data{
        {QStringLiteral("scope"), QStringLiteral("user")},      {QStringLiteral("channel"), request.channel},
        {QStringLiteral("state"), QStringLiteral("succeeded")}, {QStringLiteral("conversationIds"), ids},
        {QStringLiteral("hiddenConversationIds"), listed},      {QStringLiteral("clearedConversationIds"), listed}};
    if (hide.toBool())
        data.insert(QStringLiteral("requestId"), requestId);
    const QJsonObject reply{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
    // Queries aren't stored, because their result has to follow the set as it changes.
    if (hide.toBool())
        m_answers.insert(request.channel + QLatin1Char('/') + requestId, reply);
    return reply;
}
