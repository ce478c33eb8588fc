// The supervisor's conversation list: pages under a search and channel, switching, deleting, and the
// selection actions.
#include <QPointer>

#include "service/supervisor/SupervisorConversationActions.hpp"
#include "service/supervisor/SupervisorHistory.hpp"
#include "service/supervisor/SupervisorMessage.hpp"
#include "service/supervisor/SupervisorNotifications.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"

namespace {
// Deletions of a selection in flight at once; reads go one at a time.
constexpr int kHistoryParallelDeletes = 4;

const QString kHistoryAction = QStringLiteral("action");
const QString kHistoryConversationId = QStringLiteral("conversationId");
} // namespace

void ZarnithSupervisor::history(const QString &query, const QString &channel) {
    if (m_authorized)
        m_history->load(query, channel);
}

void ZarnithSupervisor::moreHistory() {
    if (m_authorized)
        m_history->more();
}

bool ZarnithSupervisor::getHistoryMore() const {
    return m_history->hasMore();
}

bool ZarnithSupervisor::getHistoryBusy() const {
    return m_history->isBusy();
}

QVariantList ZarnithSupervisor::getConversations() const {
    return m_history->rows();
}

void ZarnithSupervisor::openConversation(const QString &id) {
    // Choosing the open conversation again must not reset its rows, cursor and state, which a
    // switch would do.
    if (id != m_conversationId)
        switchConversation(id);
}

void ZarnithSupervisor::newConversation() {
    switchConversation(newConversationUuid());
}

// Moves the per-conversation state from the old id to the new one, saves it, and only then reads
// from the server. A running text send does not block the switch, because its request is parked
// with the old conversation; any other busy work does.
void ZarnithSupervisor::switchConversation(const QString &id) {
    const auto *voice = qobject_cast<ZarnithSupervisorVoice *>(getVoice());
    if (!m_authorized || !m_loaded || m_acceptingMessage || m_recovering || (m_busy && !m_textSending) ||
        m_batch.isBusy() || m_voiceStarting || voice->phase() != QLatin1String("idle") || !validUuid(id) ||
        isDeleted(id))
        return;
    // An unconfirmed request or unsent queue is parked under the old id, to be restored on return.
    // With neither, an earlier parked entry is removed so that it cannot come back later.
    if (m_pendingRequest.isEmpty() && m_outbox.isEmpty())
        m_parked.remove(m_conversationId);
    else
        m_parked.insert(m_conversationId, QJsonObject{{QStringLiteral("pending"), m_pendingRequest},
                                                      {QStringLiteral("outbox"), m_outbox},
                                                      {QStringLiteral("paused"), m_outboxPaused}});
    // Both epochs make late callbacks harmless: `persist` below compares the conversation epoch,
    // and `readConversation` drops answers of an older read epoch. A dropped answer no longer
    // clears `m_readInFlight`, so that flag must be reset here or the new conversation could not
    // be read.
    const quint64 epoch = ++m_conversationEpoch;
    ++m_readEpoch;
    m_readInFlight = false;
    m_rereadWanted = false;
    m_textSending = false;
    // With `m_textSending` false, this keeps `readConversation` from starting until the new state
    // is saved.
    m_busy = true;
    // `take` removes the entry, so the state lives either in `m_parked` or in the members, not in
    // both. An id without an entry gives an empty request, an empty queue and no pause.
    const QJsonObject parked = m_parked.take(id).toObject();
    m_pendingRequest = parked.value(QLatin1String("pending")).toObject();
    m_outbox = parked.value(QLatin1String("outbox")).toArray();
    m_outboxPaused = parked.value(QLatin1String("paused")).toBool();
    m_conversationId = id;
    m_conversationReady = false;
    m_conversationUnavailable = false;
    m_serverPending = false;
    m_olderCursor.clear();
    m_workPhase = QStringLiteral("idle");
    m_idleHoldUntil = 0;
    m_error.clear();
    // Runs after the pending request and queue are restored, because these are the only rows known
    // before the server answers. One pending and two queued messages, with no pause, give three
    // rows: one "Checking delivery…" and two "Queued".
    m_messages.replace(withDeliveryStates({}));
    m_drafts.open(id);
    emit draftChanged();
    emit changed();
    watchUnconfirmed();
    QPointer<ZarnithSupervisor> self(this);
    persist([self, epoch](bool ok) {
        if (!self || self->m_conversationEpoch != epoch)
            return;
        self->m_busy = false;
        if (!ok) {
            // If the state could not be saved, the queue is paused and the read is skipped, since
            // `readAnswered` may drain the queue.
            self->m_outboxPaused = true;
            emit self->changed();
            return;
        }
        emit self->changed();
        self->readLatest();
    });
}

void ZarnithSupervisor::deleteConversation(const QString &id) {
    if (!m_authorized || m_busy || pending() || !validUuid(id))
        return;
    m_busy = true;
    emit changed();
    QPointer<ZarnithSupervisor> self(this);
    request(QStringLiteral("history"), {{kHistoryAction, QStringLiteral("delete")}, {kHistoryConversationId, id}}, true,
            [self, id](int status, const QJsonObject &reply) {
                if (!self)
                    return;
                self->m_busy = false;
                // A successful status is not enough: the reply must hold the boolean true and
                // repeat the requested id. The string "true" or another id leaves the conversation
                // in place and shows the error.
                const bool confirmed = isSupervisorSuccess(status) &&
                                       reply.value(QLatin1String("deleted")) == QJsonValue(true) &&
                                       reply.value(QLatin1String("id")) == QJsonValue(id);
                if (confirmed) {
                    // Recorded before `history` loads the list again. If the deleted conversation
                    // is the open one, `recoverDeleted` takes over; otherwise saving the record is
                    // enough.
                    self->rememberDeleted(id);
                    if (id == self->m_conversationId)
                        self->recoverDeleted();
                    else
                        self->persist();
                    self->history();
                    self->notificationRequest({{kHistoryAction, QStringLiteral("status")}});
                } else {
                    self->setError(QStringLiteral("Deletion was not confirmed. Try again."), GeneralError);
                }
                emit self->changed();
            });
}

void ZarnithSupervisor::rememberDeleted(const QString &conversationId) {
    // Lower case gives one key for ids that differ only in letter case.
    const QString id = conversationId.toLower();
    m_deleted.remember(id, m_conversationId);
    m_notifications->forgetConversation(conversationId);
    m_history->forget(id);
    emit changed();
}

void ZarnithSupervisor::conversationAction(const QVariantList &ids, const QString &action) {
    const auto *voice = qobject_cast<ZarnithSupervisorVoice *>(getVoice());
    if (!m_authorized || m_busy || pending() || m_voiceStarting || voice->phase() != QLatin1String("idle"))
        return;
    // Deletions may overlap because each concerns its own conversation; any other action gets a
    // limit of one.
    m_batch.start(ids, action, SupervisorConversationActions::runner(this),
                  action == QLatin1String("delete") ? kHistoryParallelDeletes : 1);
}

KeyedRowModel *ZarnithSupervisor::getConversationModel() {
    return m_history->model();
}
