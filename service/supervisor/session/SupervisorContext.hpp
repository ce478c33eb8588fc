#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include "service/TolvarServiceFunctions.hpp"

// The supervisor's server context as the business service installs it: the API base, the identity, whether the
// user owns the account, and the callables that reach the server and the secure store; the road of its requests,
// which drops answers for an older context. The context is available only on one of the maker's portal hosts.
class SupervisorContext : public QObject {
    Q_OBJECT
public:
    // An API base with its trailing slashes cut, and whether the context it makes is available.
    struct Check {
        QUrl base;
        bool available = false;
    };
    [[nodiscard]] static Check check(const QUrl &apiBase, const QString &identity, bool owner,
                                     const QStringList &portalHosts);

    SupervisorContext() = default;

    void setOwner(bool owner) { m_owner = owner; }
    // Whether `check` and `identity` make the context installed now.
    [[nodiscard]] bool matches(const Check &check, const QString &identity) const;
    void install(const Check &check, const QString &identity, SupervisorTransport transport, SecureReadFunction read,
                 SecureWriteFunction write);
    // Answers asked for before now are dropped.
    void advance() { ++m_epoch; }
    [[nodiscard]] quint64 epoch() const { return m_epoch; }

    [[nodiscard]] QUrl apiBase() const { return m_apiBase; }
    [[nodiscard]] QString identity() const { return m_identity; }
    [[nodiscard]] bool isOwner() const { return m_owner; }
    [[nodiscard]] bool isAvailable() const { return m_available; }
    [[nodiscard]] const SecureReadFunction &read() const { return m_read; }
    [[nodiscard]] const SecureWriteFunction &write() const { return m_write; }

    // 403 at once when unavailable; a 401 or 403 answer announces `unauthorized` before the completion; an
    // answer for an older context is dropped.
    void send(const QString &path, const QJsonObject &body, bool post, JsonCompletion completion);

signals:
    void unauthorized();

private:
    QUrl m_apiBase;
    QString m_identity;
    bool m_owner = false;
    bool m_available = false;
    SupervisorTransport m_transport;
    SecureReadFunction m_read;
    SecureWriteFunction m_write;
    quint64 m_epoch = 0;
};
