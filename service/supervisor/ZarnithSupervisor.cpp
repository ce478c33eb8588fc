#include "service/ZarnithSupervisor.hpp"

#include <QPointer>

#include "service/ZarnithConversationBatch.hpp"

namespace {
constexpr int kDeletedKept = 256;
} // namespace

ZarnithSupervisor::ZarnithSupervisor(QObject *parent)
    : QObject(parent)
    , m_batch(new ZarnithConversationBatch(this)) {}

QObject *ZarnithSupervisor::getConversationBatch() const {
    return m_batch;
}

void ZarnithSupervisor::context(const QUrl &apiBase, const QString &identity, bool owner, SupervisorTransport transport,
                                SecureReadFunction read, SecureWriteFunction write) {
    QUrl base = apiBase;
    QString path = base.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    base.setPath(path);
    m_transport = std::move(transport);
    m_read = std::move(read);
    m_write = std::move(write);
    if (base == m_apiBase && identity == m_identity && owner == m_owner)
        return;
    m_apiBase = base;
    m_identity = identity;
    m_owner = owner;
    ++m_contextGeneration;
    emit changed();
}

bool ZarnithSupervisor::isAvailable() const {
    const QString path = m_apiBase.path();
    return m_apiBase.isValid() && m_apiBase.scheme() == QLatin1String("https") &&
           portalHosts.contains(m_apiBase.host().toLower()) && m_apiBase.port(443) == 443 &&
           m_apiBase.userInfo().isEmpty() && !m_apiBase.hasQuery() && !m_apiBase.hasFragment() &&
           (path == QLatin1String("/app/api/v2") || path == QLatin1String("/api/v2"));
}

void ZarnithSupervisor::request(const QString &path, const QJsonObject &body, bool post, JsonCompletion completion) {
    if (!isAvailable() || !m_transport) {
        completion(403, {});
        return;
    }
    const quint64 generation = m_contextGeneration;
    QPointer<ZarnithSupervisor> self(this);
    m_transport(path, body, post,
                [self, generation, completion = std::move(completion)](int status, const QJsonObject &reply) {
                    if (!self || self->m_contextGeneration != generation)
                        return;
                    if (status == 401 || status == 403)
                        self->leaveAuthorized();
                    completion(status, reply);
                });
}

void ZarnithSupervisor::leaveAuthorized() {
    m_authorized = false;
    m_voiceStarting = false;
    emit changed();
}

void ZarnithSupervisor::rememberDeleted(const QString &conversationId) {
    const QString id = conversationId.toLower();
    if (id.isEmpty())
        return;
    if (!m_deleted.contains(id))
        m_deleted.append(id);
    // The oldest ids go first, never the open conversation.
    for (qsizetype index = 0; m_deleted.size() > kDeletedKept && index < m_deleted.size();) {
        if (m_deleted.at(index) == m_conversationId.toLower())
            ++index;
        else
            m_deleted.removeAt(index);
    }
    emit historyChanged();
    emit changed();
}

void ZarnithSupervisor::recoverDeleted() {
    // The outbox and the message model that a recovery keeps come with the conversations themselves.
}

void ZarnithSupervisor::persist(std::function<void(bool ok)> completion) {
    // Nothing is saved until conversations exist.
    if (completion)
        completion(true);
}

void ZarnithSupervisor::setCallActive(bool active) {
    if (m_callActive == active)
        return;
    m_callActive = active;
    if (active)
        m_voiceStarting = false;
    emit changed();
}
