/*
 * Gates each request of the social inbox on a signed-in scope and drops replies that outlive it.
 * setContext() takes the transport and counts a new generation when the scope differs. request()
 * notes the generation when it sends and passes the reply on only while that number is still
 * current.
 */
#include "service/social/SocialChannel.hpp"

#include <QJsonObject>
#include <QPointer>

namespace {
// Posts that may pass the read-only validation, and only with "hide" false.
bool isReadOnlyVisibilityCheck(const QString &operation, const QJsonObject &body) {
    return (operation == QLatin1String("inbox-message-visibility") ||
            operation == QLatin1String("inbox-conversation-visibility")) &&
           body.value(QLatin1String("hide")) == QJsonValue(false);
}
} // namespace

void SocialChannel::setContext(const QString &scope, const QString &dataFolder, ChannelTransport transport) {
    m_transport = std::move(transport);
    if (scope == m_scope)
        return;
    // Generation, scope and folder all change before the signal, so a listener that sends from
    // scopeChanged() already runs in the new context.
    ++m_generation;
    m_scope = scope;
    m_dataFolder = dataFolder;
    emit scopeChanged();
}

void SocialChannel::request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                            JsonCompletion callback) {
    if (m_scope.isEmpty() || !m_transport) {
        callback(401, QJsonObject());
        return;
    }
    if (post && isReadOnly() && !isReadOnlyVisibilityCheck(operation, body)) {
        callback(405, QJsonObject());
        return;
    }
    const QPointer<SocialChannel> guard(this);
    const int generation = m_generation;
    m_transport(operation, query, body, post,
                [guard, generation, callback = std::move(callback)](int status, const QJsonObject &reply) {
                    // The callback stays uncalled here, so a caller can't rely on it to end a busy
                    // state across a change of scope.
                    if (!guard || guard->m_generation != generation)
                        return;
                    callback(status, reply);
                });
}
