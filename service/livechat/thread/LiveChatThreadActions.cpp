/*
 * Loads a site's availability, whose "agents" list says who a conversation may be transferred to,
 * and sends transfers and status changes for the open conversation. The load replaces
 * m_availability, and assign() checks its actor against that list, so a transfer needs a finished
 * load first. assign() and setStatus() both go through post(), which adds the conversation id and
 * lets one action run at a time. Replies are matched against the generations of the thread and the
 * inbox. A reply dropped that way leaves m_busy set, so clear() has to run when the conversation
 * changes.
 */
#include "service/livechat/thread/LiveChatThreadActions.hpp"

#include <QJsonArray>
#include <QUrlQuery>

#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatJson.hpp"
#include "service/livechat/list/LiveChatInbox.hpp"
#include "service/livechat/thread/LiveChatThread.hpp"

using namespace livechatjson;

LiveChatThreadActions::LiveChatThreadActions(Links links)
    : m_links(std::move(links)) {}

void LiveChatThreadActions::load() {
    const QString siteId = m_links.siteId();
    if (siteId.isEmpty() || !m_links.channel.permits(QStringLiteral("availability")))
        return;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("siteId"), siteId);
    const int threadGeneration = m_links.thread.generation();
    const int listGeneration = m_links.inbox.generation();
    m_links.channel.request(QStringLiteral("availability"), query, {}, false,
                            [this, threadGeneration, listGeneration](int status, const QJsonObject &reply) {
                                // Site and conversation may both have changed while the request
                                // ran, so a move in either generation drops the reply, without a
                                // changed() call.
                                if (threadGeneration != m_links.thread.generation() ||
                                    listGeneration != m_links.inbox.generation())
                                    return;
                                if (replySucceeded(status, reply)) {
                                    // A refused or unknown site empties the agents, which also
                                    // stops transfers. Other failures, such as a 500, keep the
                                    // last loaded list.
                                    m_availability = data(reply);
                                } else if (status == 401 || status == 403 || status == 404) {
                                    m_availability = {};
                                    m_links.failed(status, QString(), !m_links.thread.id().isEmpty());
                                }
                                m_links.changed();
                            });
}

void LiveChatThreadActions::post(const QString &operation, QJsonObject body) {
    const QString id = m_links.thread.id();
    if (id.isEmpty() || m_busy || !m_links.channel.permits(operation))
        return;
    body.insert(QStringLiteral("id"), id);
    m_busy = true;
    const int generation = m_links.thread.generation();
    m_links.channel.request(operation, {}, body, true, [this, generation](int status, const QJsonObject &reply) {
        if (generation != m_links.thread.generation())
            return;
        m_busy = false;
        if (replySucceeded(status, reply))
            m_links.done();
        else
            m_links.failed(status, errorCode(reply), true);
        m_links.changed();
    });
    m_links.changed();
}

// An empty actor unassigns by sending a JSON null. Otherwise "42" is posted as the number 42 if a
// loaded agent has that id; "abc" or an id not in the list sends nothing.
void LiveChatThreadActions::assign(const QVariant &actor) {
    if (actor.isNull() || !actor.isValid() || actor.toString().isEmpty()) {
        post(QStringLiteral("assign"), {{QStringLiteral("actorId"), QJsonValue::Null}});
        return;
    }
    bool numeric = false;
    const qint64 wanted = actor.toLongLong(&numeric);
    if (!numeric)
        return;
    for (const QJsonValue &agent : m_availability.value(QLatin1String("agents")).toArray())
        if (integer(agent.toObject().value(QLatin1String("id"))) == wanted) {
            post(QStringLiteral("assign"), {{QStringLiteral("actorId"), wanted}});
            return;
        }
}

void LiveChatThreadActions::setStatus(const QString &status) {
    if (status == QLatin1String("open") || status == QLatin1String("resolved"))
        post(QStringLiteral("status"), {{QStringLiteral("status"), status}});
}

void LiveChatThreadActions::clear() {
    m_availability = {};
    m_busy = false;
}
