/*
 * Passes a channel service's calls to a replaceable transport and filters late replies. A scope
 * change raises a generation number; a request remembers the number it started with, and its reply
 * gets through only while that number is current.
 */
#include "service/ChannelContext.hpp"

#include <QPointer>

bool ChannelContext::set(const QString &scope, ChannelTransport transport) {
    // Replaced even for an unchanged scope, which keeps the generation, so replies still pending
    // are delivered.
    m_transport = std::move(transport);
    if (scope == m_scope)
        return false;
    m_scope = scope;
    ++m_generation;
    return true;
}

void ChannelContext::request(QObject *owner, const QString &operation, const QUrlQuery &query, const QJsonObject &body,
                             bool post, JsonCompletion callback) {
    if (!isReady()) {
        callback(401, {});
        return;
    }
    QPointer<QObject> guard(owner);
    const quint64 generation = m_generation;
    m_transport(operation, query, body, post,
                [guard, this, generation, callback = std::move(callback)](int status, const QJsonObject &reply) {
                    if (guard && m_generation == generation)
                        callback(status, reply);
                });
}
