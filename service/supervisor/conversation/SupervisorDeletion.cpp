/*
 * Deletes conversations and clears their local traces. A single deletion marks the access busy,
 * sends one request and, once the server confirms it, remembers the id, recovers or saves the
 * state, and asks for the list and the notification status again. A selection is handed to the
 * batch, whose runner carries out the items. Both ways return silently when access is missing or
 * busy, or the conversation is pending.
 */
#include "service/supervisor/conversation/SupervisorDeletion.hpp"

#include <QPointer>

#include "service/supervisor/SupervisorVoiceStart.hpp"
#include "service/supervisor/conversation/SupervisorConversation.hpp"
#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "service/supervisor/conversation/SupervisorHistory.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"
#include "service/supervisor/session/SupervisorContext.hpp"
#include "service/supervisor/session/SupervisorNotifications.hpp"
#include "service/supervisor/session/SupervisorSavedState.hpp"

namespace {
const QString kAction = QStringLiteral("action");
} // namespace

SupervisorDeletion::SupervisorDeletion(SupervisorParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts) {}

void SupervisorDeletion::remove(const QString &id) {
    SupervisorAccess &access = *m_parts.access;
    if (!access.isAuthorized() || access.isBusy() || m_parts.conversation->pending() || !validUuid(id))
        return;
    access.setBusy(true);
    emit changed();
    QPointer<SupervisorDeletion> self(this);
    m_parts.context->send(QStringLiteral("history"),
                          {{kAction, QStringLiteral("delete")}, {QStringLiteral("conversationId"), id}}, true,
                          [self, id](int status, const QJsonObject &reply) {
                              if (self)
                                  self->removeAnswered(id, status, reply);
                          });
}

void SupervisorDeletion::removeAnswered(const QString &id, int status, const QJsonObject &reply) {
    // Released whatever the outcome, so a failed deletion does not leave the access locked.
    m_parts.access->setBusy(false);
    const bool confirmed = isSupervisorSuccess(status) && reply.value(QLatin1String("deleted")) == QJsonValue(true) &&
                           reply.value(QLatin1String("id")) == QJsonValue(id);
    if (confirmed) {
        remember(id);
        if (id == m_parts.conversation->id())
            m_parts.saved->recoverDeleted();
        else
            m_parts.saved->persist();
        // Access may have been lost by now, so it is asked again. The list restarts at its first
        // page with an empty search, replacing the one set before.
        if (m_parts.access->isAuthorized())
            m_parts.history->load(QString(), QStringLiteral("all"));
        m_parts.notifications->request({{kAction, QStringLiteral("status")}});
    } else {
        m_parts.access->setError(QStringLiteral("Deletion was not confirmed. Try again."),
                                 SupervisorAccess::GeneralError);
    }
    emit changed();
}

void SupervisorDeletion::runOnSelection(const QVariantList &ids, const QString &action,
                                        const ConversationActionRunner &runner) {
    const SupervisorAccess &access = *m_parts.access;
    if (!access.isAuthorized() || access.isBusy() || m_parts.conversation->pending() || !m_parts.voiceStart->isIdle())
        return;
    m_parts.batch->start(ids, action, runner, action == QLatin1String("delete") ? kParallelDeletes : 1);
}

void SupervisorDeletion::remember(const QString &conversationId) {
    const QString id = conversationId.toLower();
    // The id is stored before its row is dropped, so a page answered afterwards leaves it out. The
    // open conversation is passed along to protect it from eviction.
    m_parts.deleted->remember(id, m_parts.conversation->id());
    m_parts.notifications->forgetConversation(conversationId);
    m_parts.history->forget(id);
    emit changed();
}
