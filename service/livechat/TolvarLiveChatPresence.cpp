// The operator's presence, the site's availability, transfer and resolve of the open conversation,
// muting on this device and the per-site notification preferences.
#include <QDir>
#include <QSettings>
#include <QTimer>

#include "service/livechat/LiveChatJson.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"

using namespace livechatjson;

void TolvarLiveChatService::heartbeat() {
    // Only one heartbeat is in flight at a time. A change of status made meanwhile is not lost:
    // heartbeatReply compares again and sends what is then wanted.
    if (!permits(QStringLiteral("presence")) || m_heartbeatBusy || qEnvironmentVariableIsSet(kReadOnlyVariable))
        return;
    const QString status = m_active && !m_away ? QStringLiteral("available") : QStringLiteral("away");
    // "available" is sent again at each heartbeat, while "away" is skipped once m_presence says
    // the portal has accepted it. After a failed "away", m_presence keeps its old value, so the
    // next heartbeat tries again.
    if (status == QLatin1String("away") && m_presence == QLatin1String("away"))
        return;
    m_heartbeatBusy = true;
    request(QStringLiteral("presence"), {},
            {{QStringLiteral("deviceId"), m_deviceId}, {QStringLiteral("status"), status}}, true,
            [this, status](int answered, const QJsonObject &reply) { heartbeatReply(status, answered, reply); });
}

// The parameter `sent` carries the status that was posted, because m_active and m_away may have
// changed before the answer arrived.
void TolvarLiveChatService::heartbeatReply(const QString &sent, int status, const QJsonObject &reply) {
    m_heartbeatBusy = false;
    if (replySucceeded(status, reply)) {
        m_presence = sent;
        // An accepted presence also refreshes the agents that assign() checks against.
        availability();
    } else if (status == 401 || status == 403) {
        // Returning here keeps a refused session from posting a follow-up heartbeat below.
        fail(status, QString(), false);
        return;
    }
    const QString wanted = m_active && !m_away ? QStringLiteral("available") : QStringLiteral("away");
    // If the operator goes away while "available" is in flight, `sent` is "available" and `wanted`
    // is "away", so a second heartbeat follows at once. The busy flag must already be cleared, or
    // heartbeat() would return without sending. When both are equal, even after a failure, nothing
    // is resent here.
    if (wanted != sent)
        heartbeat();
    updateState();
}

void TolvarLiveChatService::leave() {
    if (!m_context.isReady() || !m_ready)
        return;
    // Set before heartbeat(), which derives "away" from it even while the application is still
    // active.
    m_away = true;
    heartbeat();
    m_heartbeatTimer->stop();
    m_pollTimer->stop();
}

void TolvarLiveChatService::setAway(bool away) {
    m_away = away;
    heartbeat();
    updateState();
}

void TolvarLiveChatService::availability() {
    const QString siteId = text(site().value(QLatin1String("id")));
    if (siteId.isEmpty() || !permits(QStringLiteral("availability")))
        return;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("siteId"), siteId);
    // Both generations are captured with the request, so an answer that arrives after either has
    // moved on is dropped in availabilityReply instead of describing another conversation's site.
    const int threadGeneration = m_threadGeneration;
    const int listGeneration = m_listGeneration;
    request(QStringLiteral("availability"), query, {}, false,
            [this, threadGeneration, listGeneration](int status, const QJsonObject &reply) {
                availabilityReply(threadGeneration, listGeneration, status, reply);
            });
}

void TolvarLiveChatService::availabilityReply(int threadGeneration, int listGeneration, int status,
                                              const QJsonObject &reply) {
    if (threadGeneration != m_threadGeneration || listGeneration != m_listGeneration)
        return;
    if (replySucceeded(status, reply)) {
        m_availability = data(reply);
    } else if (status == 401 || status == 403 || status == 404) {
        // Lost access empties the agents, so assign() finds no one to transfer to. Other failures
        // keep the last known availability.
        m_availability = {};
        // The failure concerns a conversation only if one is open.
        fail(status, QString(), !threadId().isEmpty());
    }
    updateState();
}

// Common path of assign() and setStatus(): one change at a time, on the open conversation, whose
// id is added to the body here.
void TolvarLiveChatService::action(const QString &operation, QJsonObject body) {
    const QString id = threadId();
    if (id.isEmpty() || m_actionBusy || !permits(operation))
        return;
    body.insert(QStringLiteral("id"), id);
    m_actionBusy = true;
    const int generation = m_threadGeneration;
    request(operation, {}, body, true, [this, generation](int status, const QJsonObject &reply) {
        if (generation != m_threadGeneration)
            return;
        m_actionBusy = false;
        if (replySucceeded(status, reply)) {
            // The new state is read back from the portal by reloading messages and list, not
            // patched in locally.
            loadMessages(false);
            inbox(false);
        } else {
            fail(status, reply.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toString(), true);
        }
        updateState();
    });
    updateState();
}

void TolvarLiveChatService::assign(const QVariant &actor) {
    // Null, invalid and empty values all mean "unassign", sent as an explicit JSON null.
    if (actor.isNull() || !actor.isValid() || actor.toString().isEmpty()) {
        action(QStringLiteral("assign"), {{QStringLiteral("actorId"), QJsonValue::Null}});
        return;
    }
    bool numeric = false;
    const qint64 wanted = actor.toLongLong(&numeric);
    if (!numeric)
        return;
    // Only an agent in the last availability is accepted; another number is ignored without an
    // error. Ids are compared as integers, so "12" from the page matches 12 in the reply.
    for (const QJsonValue &agent : m_availability.value(QLatin1String("agents")).toArray())
        if (jsonInteger(agent.toObject().value(QLatin1String("id"))) == wanted) {
            action(QStringLiteral("assign"), {{QStringLiteral("actorId"), wanted}});
            return;
        }
}

void TolvarLiveChatService::setStatus(const QString &status) {
    if (status == QLatin1String("open") || status == QLatin1String("resolved"))
        action(QStringLiteral("status"), {{QStringLiteral("status"), status}});
}

void TolvarLiveChatService::setMuted(bool muted) {
    const QString id = threadId();
    const QString folder = scopeFolder();
    if (!validUuid(id) || folder.isEmpty())
        return;
    QSet<QString> wanted = m_muted;
    if (muted)
        wanted.insert(id);
    else
        wanted.remove(id);
    // The set changes only once it is on disk, so a mute never silently lasts for this run alone.
    QSettings file(folder + QStringLiteral("/preferences.ini"), QSettings::IniFormat);
    // The folder is created first, so that it exists when the file is tested for writing.
    if (!QDir().mkpath(folder) || !file.isWritable()) {
        showError(QStringLiteral("Could not save this setting on this computer."));
        return;
    }
    file.setValue(QStringLiteral("muted"), QStringList(wanted.cbegin(), wanted.cend()));
    // Forces the write now, since status() can report a failed write only after it was tried.
    file.sync();
    if (file.status() != QSettings::NoError) {
        showError(QStringLiteral("Could not save this setting on this computer."));
        return;
    }
    m_muted = wanted;
    updateState();
}

void TolvarLiveChatService::preferences(const QString &site, bool push, bool email) {
    const bool known = std::any_of(m_sites.begin(), m_sites.end(), [&site](const QJsonValue &row) {
        // Compared as JSON strings, so a row whose id is a number would not match.
        return row.toObject().value(QLatin1String("id")) == QJsonValue(site);
    });
    if (!known || !permits(QStringLiteral("preferences")))
        return;
    request(QStringLiteral("preferences"), {},
            {{QStringLiteral("siteId"), site}, {QStringLiteral("push"), push}, {QStringLiteral("email"), email}}, true,
            [this](int status, const QJsonObject &reply) {
                // The site list is loaded again so the page shows the preferences as the portal
                // holds them.
                if (replySucceeded(status, reply))
                    sites();
                else
                    fail(status, QString(), false);
            });
}
