/*
 * Decides whether an API base may be used and sends requests only through an installed, available
 * context. check() and matches() let the caller see whether anything would change before install()
 * replaces the values. Each request remembers the epoch it was sent in, so advance() cuts off all
 * earlier answers. install() does not advance the epoch itself; SupervisorAccess does that in its
 * reset beforehand.
 */
#include "service/supervisor/session/SupervisorContext.hpp"

#include <QJsonObject>
#include <QPointer>

SupervisorContext::Check SupervisorContext::check(const QUrl &apiBase, const QString &identity, bool owner,
                                                  const QStringList &portalHosts) {
    QUrl base = apiBase;
    QString path = base.path();
    // "/api/v2//" becomes "/api/v2", so bases that differ only in trailing slashes compare equal
    // in matches().
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    base.setPath(path);
    const QString host = base.host();
    // Each part has to fit exactly: a subdomain of a listed host fails, and port -1 means that the
    // URL names none.
    const bool available = owner && !identity.isEmpty() && base.scheme() == QLatin1String("https") && !host.isEmpty() &&
                           portalHosts.contains(host) &&
                           (path == QLatin1String("/app/api/v2") || path == QLatin1String("/api/v2")) &&
                           (base.port() == -1 || base.port() == 443) && base.userInfo().isEmpty() && !base.hasQuery() &&
                           !base.hasFragment();
    return {base, available};
}

// The callables are not compared, so new ones alone do not count as a new context.
bool SupervisorContext::matches(const Check &check, const QString &identity) const {
    return check.base == m_apiBase && identity == m_identity && check.available == m_available;
}

void SupervisorContext::install(const Check &check, const QString &identity, SupervisorTransport transport,
                                SecureReadFunction read, SecureWriteFunction write) {
    m_apiBase = check.base;
    m_identity = identity;
    m_available = check.available;
    m_transport = std::move(transport);
    m_read = std::move(read);
    m_write = std::move(write);
}

void SupervisorContext::send(const QString &path, const QJsonObject &body, bool post, JsonCompletion completion) {
    if (!m_available || !m_transport) {
        // Answers before send() returns and without the unauthorized signal, so callers must set
        // their own state first.
        completion(403, {});
        return;
    }
    const quint64 epoch = m_epoch;
    const QPointer<SupervisorContext> self(this);
    m_transport(path, body, post,
                [self, epoch, completion = std::move(completion)](int status, const QJsonObject &reply) {
                    // The completion is never run for an older epoch; a caller waiting for it must
                    // clear its busy state when it advances.
                    if (!self || self->m_epoch != epoch)
                        return;
                    if (status == 401 || status == 403)
                        emit self->unauthorized();
                    completion(status, reply);
                });
}
