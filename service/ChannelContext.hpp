#pragma once

#include <QString>

#include "service/TolvarServiceFunctions.hpp"

class QObject;

// The account scope and transport through which a channel service (social inbox, live chat) reaches
// the server. Replies for an earlier scope, or for an owner that is gone, are dropped.
class ChannelContext {
public:
    // Installs the transport; true when the scope changed, so that the owner resets its state.
    bool set(const QString &scope, ChannelTransport transport);
    [[nodiscard]] const QString &scope() const { return m_scope; }
    [[nodiscard]] bool isReady() const { return !m_scope.isEmpty() && m_transport != nullptr; }
    // One call through the transport; 401 with an empty reply at once without scope or transport.
    void request(QObject *owner, const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                 JsonCompletion callback);

private:
    QString m_scope;
    ChannelTransport m_transport;
    quint64 m_generation = 0;
};
