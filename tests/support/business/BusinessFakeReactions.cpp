/*
 * Serves message reactions over HTTP and keeps them in one map keyed by channel and message id.
 * The installed handler checks the token, logs the request, tells the observer and looks the
 * message up; a GET answers with its current state, and a POST goes through post(), which applies
 * the change and remembers the reply under its request id. withReactions() writes the same state
 * into message rows, so both views agree. The handler holds a pointer to this object, which must
 * outlive its use by the server.
 */
#include "support/business/BusinessFakeReactions.hpp"

#include <QJsonArray>
#include <QJsonDocument>

#include "support/business/BusinessFakeChatHistory.hpp"
#include "support/business/BusinessFakeMessaging.hpp"
#include "support/business/BusinessFakeServer.hpp"

namespace {
// Sets the caller's status and returns the matching error body, so that a refusal fits in one
// return statement.
QJsonObject refused(int &status, int code, const QString &reason) {
    status = code;
    return {{QStringLiteral("success"), false},
            {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), reason}}}};
}

// Builds the map key, such as "team/17". saved() writes these keys out and restore() takes them
// back unchanged, so a new format would no longer match states saved earlier.
QString messageSlot(const QString &channel, const QString &id) {
    return channel + QLatin1Char('/') + id;
}
} // namespace

BusinessFakeReactions::BusinessFakeReactions(const QString &host)
    : m_host(host) {}

void BusinessFakeReactions::reset() {
    m_messages.clear();
    m_defaultCapabilities.clear();
    m_answers.clear();
    m_statuses.clear();
    m_failNext = false;
    m_observer = {};
    m_received.clear();
}

void BusinessFakeReactions::setMessage(const QString &channel, const QString &id, const QJsonObject &reactions,
                                       int version, const QJsonObject &capabilities) {
    m_messages.insert(messageSlot(channel, id), {reactions, version, capabilities});
}

void BusinessFakeReactions::setDefaultCapabilities(const QString &channel, const QJsonObject &capabilities) {
    m_defaultCapabilities.insert(channel, capabilities);
}

// Finds a message or, where the channel has default capabilities, creates it with no reactions and
// version 0. Even a GET can therefore add an entry. An empty id is never created. The pointer
// leads into the map, so use it before the map changes again.
BusinessFakeReactions::Message *BusinessFakeReactions::find(const QString &channel, const QString &id) {
    const QString slot = messageSlot(channel, id);
    if (auto found = m_messages.find(slot); found != m_messages.end())
        return &found.value();
    const auto capabilities = m_defaultCapabilities.constFind(channel);
    if (id.isEmpty() || capabilities == m_defaultCapabilities.cend())
        return nullptr;
    return &m_messages.insert(slot, {QJsonObject(), 0, *capabilities}).value();
}

QJsonObject BusinessFakeReactions::withReactions(const QString &channel, const QJsonObject &row) const {
    const QJsonValue idValue = row.value(QLatin1String("id"));
    // Rows carry the id as a string or a number; both must end up as the same text to match the
    // key.
    const QString id = idValue.isString() ? idValue.toString() : idValue.toVariant().toString();
    QJsonObject shown = row;
    const auto found = m_messages.constFind(messageSlot(channel, id));
    // The lookup does not create an entry. For a known message the stored reactions and version
    // replace those of the row; for an unknown one only the channel's default capabilities are
    // added, and only if the row has none of its own.
    if (found != m_messages.cend()) {
        shown.insert(QStringLiteral("reactions"), found->reactions);
        shown.insert(QStringLiteral("reactionVersion"), found->version);
        if (!found->capabilities.isEmpty())
            shown.insert(QStringLiteral("reactionCapabilities"), found->capabilities);
    } else if (const auto capabilities = m_defaultCapabilities.constFind(channel);
               capabilities != m_defaultCapabilities.cend() && !row.contains(QLatin1String("reactionCapabilities"))) {
        shown.insert(QStringLiteral("reactionCapabilities"), *capabilities);
    }
    return shown;
}

// Saves the messages alone; default capabilities, scripted statuses and remembered replies are not
// part of the state.
QJsonObject BusinessFakeReactions::saved() const {
    QJsonObject messages;
    for (auto entry = m_messages.cbegin(); entry != m_messages.cend(); ++entry)
        messages.insert(entry.key(), QJsonObject{{QStringLiteral("reactions"), entry->reactions},
                                                 {QStringLiteral("version"), entry->version},
                                                 {QStringLiteral("capabilities"), entry->capabilities}});
    return {{QStringLiteral("messages"), messages}};
}

bool BusinessFakeReactions::restore(const QJsonObject &state) {
    const QJsonValue messages = state.value(QLatin1String("messages"));
    // Checked before clearing, so a state without a "messages" object returns false and leaves the
    // current messages in place. Members missing from an entry read as empty reactions, version 0
    // and no capabilities.
    if (!messages.isObject())
        return false;
    m_messages.clear();
    const QJsonObject entries = messages.toObject();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        const QJsonObject message = entry.value().toObject();
        m_messages.insert(entry.key(), {message.value(QLatin1String("reactions")).toObject(),
                                        message.value(QLatin1String("version")).toInt(),
                                        message.value(QLatin1String("capabilities")).toObject()});
    }
    return true;
}

QJsonObject BusinessFakeReactions::update(const QString &channel, const QString &id) const {
    // An unknown message gives a default one here and is not added to the map.
    const Message message = m_messages.value(messageSlot(channel, id));
    QJsonObject data{{QStringLiteral("messageId"), id},
                     {QStringLiteral("channel"), channel},
                     {QStringLiteral("reactions"), message.reactions},
                     {QStringLiteral("reactionVersion"), message.version}};
    if (!message.capabilities.isEmpty())
        data.insert(QStringLiteral("reactionCapabilities"), message.capabilities);
    return data;
}

QList<BusinessFakeReactions::Received> BusinessFakeReactions::received(const QByteArray &method) const {
    QList<Received> found;
    for (const Received &request : m_received)
        if (method.isEmpty() || request.method == method)
            found.append(request);
    return found;
}

void BusinessFakeReactions::install(BusinessFakeServer &server) {
    server.setPrefixHandler(m_host, QLatin1String(kPrefix), [this](const BusinessFakeServer::Request &request) {
        const QString rest = request.path.mid(qsizetype(qstrlen(kPrefix)));
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        // "team/17" splits into channel "team" and id "17". Without a slash, left(-1) returns the
        // whole rest as the channel and the id stays empty.
        const Received received{rest.left(slash), slash < 0 ? QString() : rest.mid(slash + 1), request.method,
                                QJsonDocument::fromJson(request.body).object()};
        int status = 200;
        const QByteArray bearer = request.header("Authorization");
        if (bearer != QByteArray("Bearer ") + BusinessFakeMessaging::kToken &&
            bearer != QByteArrayLiteral("Bearer renewed-token"))
            return BusinessFakeServer::json(401, refused(status, 401, QStringLiteral("unauthorized")));
        m_received.append(received);
        // Runs before the lookup, so an observer can add or change the message that this same
        // request is about to use.
        if (m_observer)
            m_observer(received);
        // find() is called for its side effect too: a message allowed by the channel's defaults
        // exists from here on, so post() works on a stored entry.
        if ((received.channel != QLatin1String("team") && received.channel != QLatin1String("sms")) ||
            !find(received.channel, received.messageId))
            return BusinessFakeServer::json(404, refused(status, 404, QStringLiteral("not_found")));
        if (request.method == "GET")
            return BusinessFakeServer::json(200,
                                            {{QStringLiteral("success"), true},
                                             {QStringLiteral("data"), update(received.channel, received.messageId)}});
        if (request.method != "POST")
            return BusinessFakeServer::json(405, refused(status, 405, QStringLiteral("method_not_allowed")));
        // A statement of its own because post() may change the status; inside one call the order
        // in which the arguments are evaluated would not be fixed.
        const QJsonObject reply = post(received, status);
        return BusinessFakeServer::json(status, reply);
    });
}

QJsonObject BusinessFakeReactions::post(const Received &request, int &status) {
    // A scripted status comes before any check and is used up by one POST. Nothing is changed or
    // remembered, so a retry with the same request id can still take effect.
    if (!m_statuses.isEmpty()) {
        const int scripted = m_statuses.takeFirst();
        return refused(status, scripted, QStringLiteral("scripted"));
    }
    const QString requestId = request.body.value(QLatin1String("requestId")).toString();
    const QString emoji = request.body.value(QLatin1String("emoji")).toString();
    if (requestId.isEmpty() || emoji.isEmpty() || !request.body.value(QLatin1String("remove")).isBool() ||
        !request.body.value(QLatin1String("version")).isDouble())
        return refused(status, 400, QStringLiteral("invalid_request"));
    const QString slot = messageSlot(request.channel, request.messageId);
    // A repeated request id gets its first reply again, ahead of the version check. If a request
    // with version 3 raised the message to 4, its repeat still carries 3 and would otherwise end
    // in a conflict.
    if (const auto answered = m_answers.constFind(slot + QLatin1Char('/') + requestId); answered != m_answers.cend())
        return *answered;
    Message &message = m_messages[slot];
    // The client must name the version it last saw; a different one gets 409 and changes nothing.
    // The refusal is not remembered, so the same request id may be sent again with the right
    // version.
    if (request.body.value(QLatin1String("version")).toInt() != message.version)
        return refused(status, 409, QStringLiteral("version_conflict"));

    QString state = QStringLiteral("succeeded");
    // The flag clears itself, so one POST fails. That reply still has status 200 and "success"
    // true, with only the state saying "failed"; the version stays the same, and repeating the
    // request id returns the failure again.
    if (std::exchange(m_failNext, false)) {
        state = QStringLiteral("failed");
    } else {
        QJsonArray users = message.reactions.value(emoji).toArray();
        const QJsonValue self(BusinessFakeChatHistory::kCurrentUser);
        if (request.body.value(QLatin1String("remove")).toBool()) {
            // Walks backwards so that removing an entry does not shift the ones still to be
            // checked.
            for (qsizetype i = users.size() - 1; i >= 0; --i)
                if (users.at(i).toInt() == BusinessFakeChatHistory::kCurrentUser)
                    users.removeAt(i);
        } else if (!users.contains(self)) {
            users.append(self);
        }
        // An emoji without users is dropped from the object instead of staying with an empty
        // array.
        if (users.isEmpty())
            message.reactions.remove(emoji);
        else
            message.reactions.insert(emoji, users);
        // Rises for each applied request, even if the user list came out the same, as when a
        // reaction is added twice under different request ids.
        ++message.version;
    }
    // Built after the change, so the reply carries the new reactions and the version to send with
    // the next request.
    QJsonObject data = update(request.channel, request.messageId);
    data.insert(QStringLiteral("state"), state);
    data.insert(QStringLiteral("requestId"), requestId);
    const QJsonObject reply{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
    m_answers.insert(slot + QLatin1Char('/') + requestId, reply);
    return reply;
}
