// Action cards: loading an action the assistant proposed, and approving exactly the version the user saw.
#include <QPointer>

#include "service/supervisor/SupervisorActionCard.hpp"
#include "service/supervisor/SupervisorMessage.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"

namespace {
QString actionPath(const QString &id) {
    return QStringLiteral("actions/") + id;
}
} // namespace

// Loads the action's current card for display and changes nothing. A failed status and a reply
// that `build` turns into an empty card end in the same error, so `actionReady` never carries an
// empty card.
void ZarnithSupervisor::action(const QString &id) {
    if (!m_authorized || m_conversationUnavailable || !validUuid(id))
        return;
    QPointer<ZarnithSupervisor> self(this);
    request(actionPath(id), {}, false, [self, id](int status, const QJsonObject &reply) {
        if (!self)
            return;
        const QVariantMap card = SupervisorActionCard::build(reply, id);
        if (isSupervisorSuccess(status) && !card.isEmpty())
            emit self->actionReady(card);
        else
            self->setError(QStringLiteral("These settings could not be loaded. No changes were applied."),
                           GeneralError);
    });
}

void ZarnithSupervisor::approveAction(const QString &id, const QString &digest) {
    if (!validUuid(id) || !canRequest(false))
        return;
    m_busy = true;
    // Captured now and compared in `approvalChecked`: consent that was withdrawn and given again
    // while the request ran has another epoch, so the approval stops even though `m_consent` is
    // true again.
    const quint64 consentEpoch = m_consentEpoch;
    emit changed();
    QPointer<ZarnithSupervisor> self(this);
    // Reads the action again before approving, because the card on screen may be out of date. The
    // approval itself is sent only from `approvalChecked`.
    request(actionPath(id), {}, false, [self, id, digest, consentEpoch](int status, const QJsonObject &reply) {
        if (self)
            self->approvalChecked(id, digest, consentEpoch, status, reply);
    });
}

void ZarnithSupervisor::approvalChecked(const QString &id, const QString &digest, quint64 consentEpoch, int status,
                                        const QJsonObject &reply) {
    const QVariantMap card = SupervisorActionCard::build(reply, id);
    // The fresh card must still be applicable and carry the digest the user saw. If the user saw
    // digest A and the server now returns B, nothing is sent and the new card is emitted for
    // another look.
    if (!isSupervisorSuccess(status) || !card.value(QStringLiteral("canApply")).toBool() ||
        card.value(QStringLiteral("digest")).toString() != digest || !m_consent || m_consentEpoch != consentEpoch) {
        m_busy = false;
        setError(QStringLiteral("These settings changed. Review them again before applying."), GeneralError);
        if (!card.isEmpty())
            emit actionReady(card);
        return;
    }
    const QJsonObject body{{QStringLiteral("decision"), QStringLiteral("approve")},
                           {QStringLiteral("approvalDigest"), digest}};
    QPointer<ZarnithSupervisor> self(this);
    // The answer's status is not used. `decisionAnswered` loads the action again, so the card
    // shows what the server holds whether or not the decision was accepted.
    request(actionPath(id) + QStringLiteral("/decision"), body, true, [self, id](int, const QJsonObject &) {
        if (self)
            self->decisionAnswered(id);
    });
}

void ZarnithSupervisor::decisionAnswered(const QString &id) {
    m_busy = false;
    emit changed();
    if (m_authorized && !m_conversationUnavailable && validUuid(id))
        action(id);
    refresh(false);
}
