/*
 * Plays two hosts that share one set of state: the portal, which hands out passes and takes
 * heartbeats, and the tool host, which answers JSON-RPC on "/mcp". A test queues an owner's
 * message, which is announced over the messaging fake. The client then calls the take tool with a
 * pass or login token, receives the message under a lease, and answers it through the reply tool
 * with that lease. Passes, logins, calls, heartbeats and replies are kept until reset(), except
 * that ending a pass drops all passes.
 */
#include "support/business/BusinessFakeToolServer.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include "support/business/BusinessFakeMessaging.hpp"
#include "support/business/BusinessFakeServer.hpp"

namespace {
const QString kTake = QStringLiteral("crm-app-chat-take");
const QString kReply = QStringLiteral("crm-app-chat-reply");

QByteArray compact(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject bodyOf(const BusinessFakeServer::Request &request) {
    // A body that isn't a JSON object gives an empty one, so the handlers meet missing fields and
    // answer accordingly.
    return QJsonDocument::fromJson(request.body).object();
}

// A tool's answer: its JSON as the one text content of the result.
QJsonObject toolResult(const QJsonObject &answer) {
    // The answer is JSON written as a string inside the JSON result, so the client has to parse
    // twice.
    return {{QStringLiteral("content"),
             QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                    {QStringLiteral("text"), QString::fromUtf8(compact(answer))}}}}};
}
} // namespace

BusinessFakeToolServer::BusinessFakeToolServer(const TolvarServiceConfig &config, BusinessFakeMessaging &messaging,
                                               QObject *parent)
    : QObject(parent)
    , m_url(config.toolServerUrl())
    , m_portalHost(config.portalHosts.value(0))
    , m_toolHost(config.toolServerHost)
    , m_messaging(messaging) {}

void BusinessFakeToolServer::install(BusinessFakeServer &server) {
    server.setHandler(m_portalHost, QString::fromLatin1(kPassPath),
                      [this](const BusinessFakeServer::Request &request) { return pass(bodyOf(request)); });
    // Ends all passes at once, whatever the request says, so later tool calls with any of them get
    // 401. Login tokens stay valid.
    server.setHandler(m_portalHost, QString::fromLatin1(kPassEndPath), [this](const BusinessFakeServer::Request &) {
        ++m_passEnds;
        m_passes.clear();
        return BusinessFakeServer::json(200, {{QStringLiteral("success"), true}});
    });
    server.setHandler(m_toolHost, QStringLiteral("/mcp"), [this](const BusinessFakeServer::Request &request) {
        return mcp(request.header("Authorization"), bodyOf(request));
    });
    server.setHandler(m_toolHost, QStringLiteral("/login"), [this](const BusinessFakeServer::Request &) {
        // Any request to this path gets a token. It goes into a set separate from the passes, so
        // that mcp() can record which kind a tool call came with.
        const QString token = newToken();
        m_logins.insert(token);
        return BusinessFakeServer::json(200, {{QStringLiteral("token"), token}});
    });
}

// Status 0 means that passes are granted, which is how reset() lifts a refusal. Heartbeats are
// answered either way.
void BusinessFakeToolServer::refusePasses(int status, const QString &code) {
    m_refusalStatus = status;
    m_refusalCode = code;
}

// The counter m_asked is left alone, so "wanted-" ids go on rising and an id from before the reset
// isn't used again.
void BusinessFakeToolServer::reset() {
    refusePasses(0);
    m_passes.clear();
    m_logins.clear();
    m_queue.clear();
    m_leases.clear();
    m_replies.clear();
    m_heartbeats.clear();
    m_toolCalls.clear();
    m_passEnds = 0;
}

QString BusinessFakeToolServer::newToken() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    QString token = QStringLiteral("k7mcp_");
    // The alphabet has 64 characters (26 + 26 + 10 + 2), so bounded(64) reaches each of them and
    // stops short of the closing null. With the 6 characters of the prefix a token is 49 long.
    for (int i = 0; i < 43; ++i)
        token += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(64)]);
    return token;
}

QString BusinessFakeToolServer::queueOwnerMessage(const QString &text) {
    const QString id = QStringLiteral("owner-message-%1").arg(m_queue.size() + m_replies.size() + 1);
    // Queued before the announcement goes out, so a client that reacts to it at once already finds
    // the message.
    m_queue.append({id, text});
    const QString wanted = QStringLiteral("wanted-%1").arg(++m_asked);
    // The frame carries no text, only the wish for an assistant; the client has to fetch the
    // message with the take tool. The returned id lets a test match the client's answer to this
    // request.
    m_messaging.send(QString::fromUtf8(compact({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                                {QStringLiteral("id"), wanted},
                                                {QStringLiteral("method"), QStringLiteral("assistantWanted")},
                                                {QStringLiteral("params"), QJsonArray{}}})));
    return wanted;
}

HttpResponse BusinessFakeToolServer::pass(const QJsonObject &body) {
    // Heartbeats share the path with pass requests and are handled first, so they are recorded
    // even while passes are being refused, and they hand out no token.
    if (body.value(QLatin1String("action")).toString() == QLatin1String("heartbeat")) {
        m_heartbeats.append(
            {body.value(QLatin1String("listenerId")).toString(), body.value(QLatin1String("active")).toBool()});
        return BusinessFakeServer::json(200, {{QStringLiteral("success"), true}});
    }
    if (m_refusalStatus != 0)
        return BusinessFakeServer::json(
            m_refusalStatus, {{QStringLiteral("success"), false},
                              {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), m_refusalCode}}}});
    const QString token = newToken();
    // Earlier passes stay valid beside the new one. The lifetime in the answer is only announced:
    // nothing here lets a token run out with time.
    m_passes.append(token);
    return BusinessFakeServer::json(
        200, {{QStringLiteral("success"), true},
              {QStringLiteral("data"), QJsonObject{{QStringLiteral("url"), m_url},
                                                   {QStringLiteral("token"), token},
                                                   {QStringLiteral("expiresInSeconds"), 3600}}}});
}

HttpResponse BusinessFakeToolServer::mcp(const QByteArray &authorization, const QJsonObject &request) {
    // Kept as a JSON value so that the answer repeats the id with the type it came in, number or
    // string.
    const QJsonValue id = request.value(QLatin1String("id"));
    const QString method = request.value(QLatin1String("method")).toString();
    const auto answer = [&id](const QJsonObject &result) {
        return BusinessFakeServer::json(200, {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                              {QStringLiteral("id"), id},
                                              {QStringLiteral("result"), result}});
    };
    // "Bearer " is 7 characters long. Any other scheme leaves an empty token, which is in neither
    // set because newToken() never returns an empty one.
    const QString bearer = authorization.startsWith("Bearer ") ? QString::fromUtf8(authorization.mid(7)) : QString();
    const QString credential = m_passes.contains(bearer) ? QStringLiteral("pass")
                               : m_logins.contains(bearer) ? QStringLiteral("login")
                                                           : QString();
    // This method and "tools/list" are answered without looking at the credential; only
    // "tools/call" demands one.
    if (method == QLatin1String("initialize"))
        return answer({{QStringLiteral("protocolVersion"), QStringLiteral("2025-06-18")},
                       {QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("tools"), QJsonObject{}}}},
                       {QStringLiteral("serverInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("crm")}}}});
    if (method == QLatin1String("tools/list"))
        return answer({{QStringLiteral("tools"), QJsonArray{QJsonObject{{QStringLiteral("name"), kTake}},
                                                            QJsonObject{{QStringLiteral("name"), kReply}}}}});
    // An unknown method is reported inside the JSON-RPC body with HTTP status 200, unlike the
    // missing credential below, which is an HTTP 401.
    if (method != QLatin1String("tools/call"))
        return BusinessFakeServer::json(
            200, {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                  {QStringLiteral("id"), id},
                  {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), -32601},
                                                        {QStringLiteral("message"), QStringLiteral("no method")}}}});
    const QJsonObject params = request.value(QLatin1String("params")).toObject();
    const QString name = params.value(QLatin1String("name")).toString();
    if (credential.isEmpty()) {
        // The log reads "crm-app-chat-take refused" here, and "crm-app-chat-take pass" or
        // "crm-app-chat-take login" for accepted calls.
        m_toolCalls.append(name + QStringLiteral(" refused"));
        return BusinessFakeServer::json(401, {{QStringLiteral("error"), QStringLiteral("invalid_token")}});
    }
    // Logged before the tool runs, so calls that end in a tool error are listed too. Such an error
    // still travels as an ordinary result, with "status" set to "error" in its text.
    m_toolCalls.append(name + QLatin1Char(' ') + credential);
    return answer(toolResult(callTool(name, params.value(QLatin1String("arguments")).toObject())));
}

QJsonObject BusinessFakeToolServer::callTool(const QString &name, const QJsonObject &arguments) {
    if (name == kTake) {
        // Checked first, so a stop needs no listenerId and takes no message from the queue.
        if (arguments.value(QLatin1String("stop")).toBool())
            return {{QStringLiteral("status"), QStringLiteral("stopped")}};
        if (arguments.value(QLatin1String("listenerId")).toString().isEmpty())
            return {{QStringLiteral("status"), QStringLiteral("error")},
                    {QStringLiteral("error"), QStringLiteral("listenerId missing")}};
        // An empty queue is answered at once; the call doesn't wait for a message to arrive.
        if (m_queue.isEmpty())
            return {{QStringLiteral("status"), QStringLiteral("no_message")}};
        // The message moves from the queue to the leases, so a second take gets the next one.
        // Nothing moves it back: an unanswered message stays under its lease, such as
        // "lease-owner-message-1", until reset().
        const Message message = m_queue.takeFirst();
        const QString lease = QStringLiteral("lease-") + message.id;
        m_leases.insert(lease, message);
        return {{QStringLiteral("status"), QStringLiteral("message")},
                {QStringLiteral("leaseId"), lease},
                {QStringLiteral("message"),
                 QJsonObject{{QStringLiteral("id"), message.id}, {QStringLiteral("text"), message.text}}},
                {QStringLiteral("how"), QStringLiteral("Answer the owner with crm-app-chat-reply and the leaseId.")}};
    }
    if (name == kReply) {
        const QString lease = arguments.value(QLatin1String("leaseId")).toString();
        if (!m_leases.contains(lease))
            return {{QStringLiteral("status"), QStringLiteral("error")},
                    {QStringLiteral("error"), QStringLiteral("unknown leaseId")}};
        // A lease serves for one reply. Repeating the call with the same leaseId gets "unknown
        // leaseId" and adds no second entry to m_replies.
        m_leases.remove(lease);
        m_replies.append(arguments.value(QLatin1String("text")).toString());
        return {{QStringLiteral("status"), QStringLiteral("replied")}};
    }
    return {{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("error"), QStringLiteral("no tool")}};
}
