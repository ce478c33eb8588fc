#pragma once

#include <QObject>
#include <QString>

#include "service/TolvarServiceFunctions.hpp"

// The social inbox's road to the server: the signed-in scope, its data folder and the transport of the
// business service's context. A reply of an earlier context never reaches its caller.
class SocialChannel : public QObject {
    Q_OBJECT
public:
    static constexpr auto kReadOnlyVariable = "TOLVAR_SOCIAL_VALIDATE_READ_ONLY";

    using QObject::QObject;

    // The same scope only replaces the transport; another scope (empty: signed out) makes replies of the
    // old one stale and announces scopeChanged() before it returns.
    void setContext(const QString &scope, const QString &dataFolder, ChannelTransport transport);
    // Signed out: (401, {}) before it returns; a post refused by the read-only validation: (405, {}) likewise.
    void request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                 JsonCompletion callback);

    [[nodiscard]] QString scope() const { return m_scope; }
    [[nodiscard]] QString dataFolder() const { return m_dataFolder; }
    [[nodiscard]] bool isSignedIn() const { return !m_scope.isEmpty(); }
    // Counts the contexts; a reply or transfer of an older one is stale.
    [[nodiscard]] int generation() const { return m_generation; }
    [[nodiscard]] static bool isReadOnly() { return qEnvironmentVariableIsSet(kReadOnlyVariable); }

signals:
    void scopeChanged();

private:
    ChannelTransport m_transport;
    QString m_scope;
    QString m_dataFolder;
    int m_generation = 0;
};
