/*
 * Carries a text message from the composer to the server, saving it before each step that could
 * lose it. An entry moves from m_queue to m_pending and leaves m_pending only when its reply
 * arrives, it is refused, or it goes unconfirmed for too long. The steps run as callbacks: send
 * saves and calls drain, drain saves and posts, and the answer is saved before the next drain.
 * m_accepting, m_sending, m_paused and a non-empty m_pending keep two deliveries from overlapping.
 * Callbacks compare m_epoch with the value they captured and do nothing once it has moved on.
 */
#include "service/supervisor/sending/SupervisorOutbox.hpp"

#include <QDateTime>
#include <QPointer>
#include <QSet>

#include "service/ZarnithConversationBatch.hpp"
#include "service/supervisor/SupervisorVoiceStart.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/conversation/SupervisorConversation.hpp"
#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "service/supervisor/conversation/SupervisorHistory.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"
#include "service/supervisor/conversation/ZarnithSupervisorMessages.hpp"
#include "service/supervisor/sending/SupervisorDrafts.hpp"
#include "service/supervisor/sending/SupervisorOutboxEntry.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"
#include "service/supervisor/session/SupervisorContext.hpp"
#include "service/supervisor/session/SupervisorSavedState.hpp"

namespace {
// Most conversations a saved document may have parked queues for. The messages inside them are
// limited separately, through queuedTotal.
constexpr int kSavedParked = 20;

const QString kRowId = QStringLiteral("id");
const QString kRowCreatedAt = QStringLiteral("createdAt");
const QString kRowDeliveryState = QStringLiteral("deliveryState");

// The first text is used when the entry is back at the head of a paused queue, the second while it
// stays in m_pending with its outcome unknown.
const QString kSendingNotSent =
    QStringLiteral("Message was not sent. It is saved here; use Retry unsent in the chat menu.");
const QString kSendingNotConfirmed = QStringLiteral(
    "Delivery is not confirmed yet. Your messages are saved; checking automatically without sending duplicates.");
const QString kSavedPendingRefused = QStringLiteral("The previous request needs recovery. It has not been sent again.");
const QString kSavedOutboxRefused = QStringLiteral("Saved outgoing messages need recovery.");
const QString kSavedOutboxEntryRefused =
    QStringLiteral("Saved outgoing messages need recovery. Nothing was sent again.");
const QString kSavedQueuesRefused = QStringLiteral("Saved conversation queues need recovery.");

// Refusals of the server after which the message was surely not taken: it waits for the user's retry.
bool isRejection(int status, const QString &error) {
    // A status outside this list, such as 500 or 0, leaves the outcome open, and so does a 409
    // with another error. Adding a status here puts the message back in the queue, so it must be
    // one that rules out delivery.
    static const QList<int> refused{400, 401, 402, 403, 413, 422, 429};
    return refused.contains(status) || (status == 409 && error == QLatin1String("support_pilot_busy"));
}

// Shows a pending or queued entry: marks its row, or adds its message when the row is not there.
void applyDeliveryState(QVariantList &rows, const QJsonObject &entry, const QString &state) {
    QVariantMap message = normalizeMessage(entry.value(QLatin1String("message")).toObject());
    if (message.isEmpty())
        return;
    // The queue time stands in for a missing createdAt, so that the row can be sorted by time. A
    // time the row already has is kept.
    const QString queuedAt = entry.value(QLatin1String("queuedAt")).toString();
    for (QVariant &value : rows) {
        QVariantMap row = value.toMap();
        if (row.value(kRowId).toString() != message.value(kRowId).toString())
            continue;
        row.insert(kRowDeliveryState, state);
        if (row.value(kRowCreatedAt).toString().isEmpty())
            row.insert(kRowCreatedAt, queuedAt);
        // toMap gave a copy, so the changed row has to be written back into the list.
        value = row;
        return;
    }
    message.insert(kRowCreatedAt, queuedAt);
    message.insert(kRowDeliveryState, state);
    rows.append(message);
}
} // namespace

SupervisorOutbox::SupervisorOutbox(SupervisorParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts) {
    // Each watch expires once. The id is read when the timer fires, so it is that of the latest
    // watch.
    m_unconfirmedTimer.setSingleShot(true);
    connect(&m_unconfirmedTimer, &QTimer::timeout, this, [this] { unconfirmedExpired(m_unconfirmedRequestId); });
}

int SupervisorOutbox::queuedTotal() const {
    // The entry being delivered has left m_queue but still counts. With one pending, three queued
    // and a parked conversation holding two queued and one pending, the total is 1 + 3 + 2 + 1 =
    // 7.
    qsizetype total = m_queue.size() + (m_pending.isEmpty() ? 0 : 1);
    for (const QJsonValue &value : m_parked) {
        const QJsonObject parked = value.toObject();
        total += parked.value(QLatin1String("outbox")).toArray().size();
        total += parked.value(QLatin1String("pending")).toObject().isEmpty() ? 0 : 1;
    }
    return int(total);
}

void SupervisorOutbox::setDraft(const QString &value) {
    // Before the saved state is loaded, or when the drafts refuse the text, nothing is announced
    // and no save is scheduled.
    if (!m_parts.access->isLoaded() || !m_parts.drafts->set(m_parts.conversation->id(), value))
        return;
    emit draftChanged();
    m_parts.saved->scheduleSave();
}

// --- Rows -----------------------------------------------------------------------------------------------

QVariantList SupervisorOutbox::withDeliveryStates(QVariantList rows) const {
    // Old marks are stripped first, so a message that has since been delivered loses its mark and
    // the method can run repeatedly over its own result.
    for (QVariant &value : rows) {
        QVariantMap row = value.toMap();
        if (row.remove(kRowDeliveryState) > 0)
            value = row;
    }
    if (!m_pending.isEmpty())
        applyDeliveryState(rows, m_pending,
                           m_sending ? QStringLiteral("Sending…") : QStringLiteral("Checking delivery…"));
    // Only the head shows as not sent. With three messages in a paused queue the rows read "Not
    // sent", "Queued", "Queued", because the head is the one that holds up the others.
    for (qsizetype index = 0; index < m_queue.size(); ++index)
        applyDeliveryState(rows, m_queue.at(index).toObject(),
                           index == 0 && m_paused ? QStringLiteral("Not sent") : QStringLiteral("Queued"));
    if (rows.isEmpty())
        return rows;
    QList<std::pair<QDateTime, QVariant>> timed;
    timed.reserve(rows.size());
    for (const QVariant &row : std::as_const(rows)) {
        const QDateTime time = QDateTime::fromString(row.toMap().value(kRowCreatedAt).toString(), Qt::ISODateWithMs);
        // One row without a readable time leaves the whole list in its present order, as that row
        // could not be placed among the others.
        if (!time.isValid())
            return rows;
        timed.append({time, row});
    }
    // The sort is stable, so messages with the same time keep their order: the pending one was
    // added before the queued ones, and those in queue order.
    std::stable_sort(timed.begin(), timed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QVariantList sorted;
    sorted.reserve(timed.size());
    for (const auto &entry : std::as_const(timed))
        sorted.append(entry.second);
    return sorted;
}

void SupervisorOutbox::rebuildRows() {
    m_parts.messages->replace(withDeliveryStates(m_parts.messages->rows()));
}

// --- Sending --------------------------------------------------------------------------------------------

void SupervisorOutbox::send() {
    // m_accepting refuses a second message until the first one's save has answered.
    if (m_parts.batch->isBusy() || m_accepting || !m_parts.access->canRequest(true))
        return;
    // With files selected the draft is their caption; the transfer's signals carry the rest.
    if (m_parts.transfer->isSelected()) {
        m_parts.transfer->send(m_parts.drafts->text());
        return;
    }
    const QString draftText = m_parts.drafts->text();
    const QString text = draftText.trimmed();
    // The limit counts UTF-8 bytes, not characters: 5,000 letters "é" take 10,000 bytes. The
    // drafts limit QString::size() instead, so a draft they accept can still be refused here.
    if (text.isEmpty() || SupervisorOutboxEntry::utf8Bytes(text) > SupervisorOutboxEntry::kMaxTextBytes) {
        m_parts.access->setError(QStringLiteral("Write a message of up to 8,000 bytes."),
                                 SupervisorAccess::GeneralError);
        return;
    }
    if (queuedTotal() >= kMaxQueued) {
        m_parts.access->setError(
            QStringLiteral("Your outgoing queue is full. Let a message finish sending before adding more."),
            SupervisorAccess::GeneralError);
        return;
    }
    const QJsonObject entry = SupervisorOutboxEntry::create(m_parts.conversation->id(), text);
    // Set before the entry joins the queue, so that drain cannot deliver it until queuedSaved
    // clears the flag.
    m_accepting = true;
    m_queue.append(entry);
    rebuildRows();
    // The composer empties at once, before the save is known to have worked. draftText keeps the
    // untrimmed text so that queuedSaved can give it back.
    setDraft(QString());
    m_parts.access->placeError(QString());
    m_parts.conversation->pickReplyLabel();
    emit changed();
    const quint64 epoch = m_epoch;
    // The callback may run after this object is gone or after the epoch has moved on; in either
    // case it must not touch the queue.
    QPointer<SupervisorOutbox> self(this);
    m_parts.saved->persist([self, epoch, entry, draftText](bool ok) {
        if (self && self->m_epoch == epoch)
            self->queuedSaved(entry, draftText, ok);
    });
}

void SupervisorOutbox::queuedSaved(const QJsonObject &entry, const QString &draftText, bool ok) {
    m_accepting = false;
    if (ok) {
        emit sent();
        emit changed();
        drain();
        return;
    }
    // Not saved, so not sent: the message is taken back and its text returns to the composer.
    const QString requestId = SupervisorOutboxEntry::requestId(entry);
    const QString messageId = SupervisorOutboxEntry::messageId(entry);
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (qsizetype index = m_queue.size() - 1; index >= 0; --index)
        if (SupervisorOutboxEntry::requestId(m_queue.at(index).toObject()) == requestId)
            m_queue.removeAt(index);
    QVariantList rows = m_parts.messages->rows();
    // The row must be taken out explicitly. withDeliveryStates would only strip its mark, and the
    // message would then look delivered.
    rows.removeIf([&messageId](const QVariant &row) { return row.toMap().value(kRowId) == messageId; });
    m_parts.messages->replace(withDeliveryStates(rows));
    const QString current = m_parts.drafts->text();
    // The user may have typed on while the save was running. The unsent text goes first: "one"
    // followed by a newly typed "two" gives "one", an empty line and "two".
    const QString text = current.isEmpty() ? draftText : draftText + QStringLiteral("\n\n") + current;
    if (SupervisorOutboxEntry::utf8Bytes(text) > SupervisorOutboxEntry::kMaxTextBytes) {
        // Joined, the texts would be too long to send, so the new text stays in the composer and
        // the entry returns to the head of the queue, paused until the user retries.
        m_queue.prepend(entry);
        m_paused = true;
        rebuildRows();
    } else {
        setDraft(text);
    }
    m_parts.saved->persist();
    emit changed();
}

void SupervisorOutbox::drain() {
    const SupervisorAccess &access = *m_parts.access;
    const SupervisorConversation &conversation = *m_parts.conversation;
    // Any failing condition simply leaves the queue as it is; a later call tries again. The check
    // on m_pending means that a delivery of unknown outcome holds back all messages behind it,
    // which keeps them in order.
    if (!access.isAuthorized() || !access.isLoaded() || !access.hasConsent() || access.isConsentSaving() ||
        !conversation.isReady() || conversation.isUnavailable() || access.isBusy() || m_accepting || m_paused ||
        !m_pending.isEmpty() || m_queue.isEmpty() || !m_parts.voiceStart->isIdle())
        return;
    // A read still in flight is disregarded when it returns.
    m_parts.conversation->dropRead();
    const QJsonObject entry = m_queue.takeAt(0).toObject();
    // The entry becomes pending before the save, so the saved state already names it as under way
    // when the request leaves. Restored after a crash, it is then a delivery to be checked and not
    // one to be sent afresh.
    m_pending = entry;
    m_sending = true;
    m_parts.access->setBusy(true);
    rebuildRows();
    emit changed();
    const quint64 epoch = m_epoch;
    // Consent can change while the save runs, so its epoch is captured now and compared just
    // before sending.
    const quint64 consentEpoch = access.consentEpoch();
    QPointer<SupervisorOutbox> self(this);
    m_parts.saved->persist([self, epoch, consentEpoch, entry](bool ok) {
        if (self && self->m_epoch == epoch)
            self->sendSaved(entry, consentEpoch, ok);
    });
}

void SupervisorOutbox::sendSaved(const QJsonObject &entry, quint64 consentEpoch, bool ok) {
    if (ok && m_parts.access->consentHolds(consentEpoch)) {
        const quint64 epoch = m_epoch;
        QPointer<SupervisorOutbox> self(this);
        m_parts.context->send(QStringLiteral("chat"), SupervisorOutboxEntry::body(entry), true,
                              [self, epoch, entry](int status, const QJsonObject &reply) {
                                  if (self && self->m_epoch == epoch)
                                      self->chatAnswered(entry, status, reply);
                              });
        return;
    }
    // Abandoned before anything was sent.
    m_pending = QJsonObject();
    m_queue.prepend(entry);
    // The entry is back at the head, so the order is kept. Only a failed save pauses the queue;
    // after a change of consent a later drain may take the entry up again.
    m_paused = !ok;
    m_sending = false;
    m_parts.access->setBusy(false);
    rebuildRows();
    m_parts.saved->persist();
    emit changed();
}

void SupervisorOutbox::chatAnswered(const QJsonObject &entry, int status, const QJsonObject &reply) {
    const QString requestId = SupervisorOutboxEntry::requestId(entry);
    // The pending entry is no longer the one this answer belongs to, so the answer must not alter
    // rows or queue. It only ends the sending state and lets the next message go.
    if (requestId != SupervisorOutboxEntry::requestId(m_pending)) {
        // Settled meanwhile, by a read.
        m_sending = false;
        m_parts.access->setBusy(false);
        emit changed();
        drain();
        return;
    }
    const QVariantMap message = normalizeMessage(reply);
    const QJsonObject metadata = reply.value(QLatin1String("metadata")).toObject();
    // Success needs an assistant message that names both this request and the open conversation. A
    // successful status with any other content is handled below as unconfirmed, so the entry is
    // not lost.
    if (isSupervisorSuccess(status) && !message.isEmpty() &&
        message.value(QStringLiteral("role")).toString() == QLatin1String("assistant") &&
        metadata.value(QLatin1String("requestId")).toString() == requestId &&
        metadata.value(QLatin1String("conversationId")).toString() == m_parts.conversation->id()) {
        QVariantList rows = m_parts.messages->rows();
        // A read may have brought the same reply already; replacing that row avoids showing it
        // twice.
        const auto same = std::find_if(rows.begin(), rows.end(), [&message](const QVariant &row) {
            return row.toMap().value(kRowId) == message.value(kRowId);
        });
        if (same != rows.end())
            *same = message;
        else
            rows.append(message);
        // Cleared before the rows are marked again, otherwise the user's message would still show
        // as sending. m_sending and the busy state last until replySaved, so no other delivery
        // starts while the reply is being saved.
        m_pending = QJsonObject();
        m_parts.messages->replace(withDeliveryStates(rows));
        m_parts.access->placeError(QString());
        const quint64 epoch = m_epoch;
        QPointer<SupervisorOutbox> self(this);
        m_parts.saved->persist([self, epoch](bool ok) {
            if (self && self->m_epoch == epoch)
                self->replySaved(ok);
        });
        return;
    }
    const QString serverError = reply.value(QLatin1String("error")).toString();
    if (status == 404 && serverError == QLatin1String("conversation_deleted")) {
        m_parts.saved->recoverDeleted();
        return;
    }
    m_sending = false;
    m_parts.access->setBusy(false);
    const bool rejected = isRejection(status, serverError);
    // A refused entry goes back to the head and pauses the queue. After a 500, for example, it
    // stays in m_pending instead, shown as "Checking delivery…", and drain sends nothing until it
    // is settled.
    if (rejected) {
        m_pending = QJsonObject();
        m_queue.prepend(entry);
        m_paused = true;
    }
    rebuildRows();
    m_parts.saved->persist();
    m_parts.access->setError(rejected ? kSendingNotSent : kSendingNotConfirmed, SupervisorAccess::DeliveryError);
    // Lost in transport: the request may never have reached the server.
    if (status == 0)
        watchUnconfirmed();
    m_parts.conversation->pollIfVisible();
}

void SupervisorOutbox::replySaved(bool ok) {
    m_sending = false;
    m_parts.access->setBusy(false);
    // The reply did arrive, so nothing is sent again, but the messages behind it wait for a retry
    // because the state could not be saved.
    if (!ok)
        m_paused = true;
    rebuildRows();
    emit changed();
    emit sent();
    if (m_parts.access->isAuthorized())
        m_parts.history->load(QString(), QStringLiteral("all"));
    // Comes last because drain needs the busy state cleared above and may set it again for the
    // next message.
    if (ok)
        drain();
}

void SupervisorOutbox::watchUnconfirmed() {
    if (m_pending.isEmpty() || m_sending)
        return;
    // The id is remembered so that an expiry cannot act on a later delivery. Starting a running
    // timer begins its interval anew.
    m_unconfirmedRequestId = SupervisorOutboxEntry::requestId(m_pending);
    m_unconfirmedTimer.start();
}

void SupervisorOutbox::unconfirmedExpired(const QString &requestId) {
    // Does nothing if the delivery was settled meanwhile or another one has taken its place.
    if (m_pending.isEmpty() || m_sending || SupervisorOutboxEntry::requestId(m_pending) != requestId)
        return;
    // No read has seen it: it is treated as refused, and a retry sends it under the same request id so
    // that the server drops it should it have arrived after all.
    m_queue.prepend(m_pending);
    m_pending = QJsonObject();
    m_paused = true;
    rebuildRows();
    m_parts.saved->persist();
    m_parts.access->setError(kSendingNotSent, SupervisorAccess::DeliveryError);
}

void SupervisorOutbox::retry() {
    const SupervisorAccess &access = *m_parts.access;
    // A pending entry rules out a retry, because its outcome is still unknown. It first has to be
    // confirmed or come back to the queue.
    if (!access.isAuthorized() || access.isBusy() || m_accepting || !access.hasConsent() || !m_pending.isEmpty() ||
        m_queue.isEmpty() || m_parts.conversation->isUnavailable())
        return;
    m_paused = false;
    m_parts.access->placeError(QString());
    // Holds back drain until the unpaused state is saved. If the save fails, the pause returns and
    // nothing is sent.
    m_accepting = true;
    rebuildRows();
    emit changed();
    const quint64 epoch = m_epoch;
    QPointer<SupervisorOutbox> self(this);
    m_parts.saved->persist([self, epoch](bool ok) {
        if (!self || self->m_epoch != epoch)
            return;
        self->m_accepting = false;
        if (!ok) {
            self->m_paused = true;
            self->rebuildRows();
            emit self->changed();
            return;
        }
        emit self->changed();
        self->drain();
    });
}

// --- Queues of other conversations ------------------------------------------------------------------------

void SupervisorOutbox::park(const QString &conversation) {
    // An idle conversation keeps no record, so it takes no place among the parked ones. The open
    // members are left as they are; unpark or reset replaces them.
    if (m_pending.isEmpty() && m_queue.isEmpty())
        m_parked.remove(conversation);
    else
        m_parked.insert(conversation, QJsonObject{{QStringLiteral("pending"), m_pending},
                                                  {QStringLiteral("outbox"), m_queue},
                                                  {QStringLiteral("paused"), m_paused}});
}

void SupervisorOutbox::unpark(const QString &conversation) {
    // Without a parked record all three members become empty or false, which is the state of a
    // fresh conversation. The open queue is overwritten, so it must be parked first if it is still
    // needed.
    const QJsonObject parked = m_parked.take(conversation).toObject();
    m_pending = parked.value(QLatin1String("pending")).toObject();
    m_queue = parked.value(QLatin1String("outbox")).toArray();
    m_paused = parked.value(QLatin1String("paused")).toBool();
}

void SupervisorOutbox::parkPending(const QString &conversation) {
    // The queued messages are not included, and a record already parked under `conversation` is
    // replaced. m_pending itself stays set.
    if (!m_pending.isEmpty())
        m_parked.insert(conversation, QJsonObject{{QStringLiteral("pending"), m_pending},
                                                  {QStringLiteral("outbox"), QJsonArray()},
                                                  {QStringLiteral("paused"), true}});
}

void SupervisorOutbox::reset() {
    // Makes the callbacks still under way return without effect, so they cannot write into the
    // emptied state.
    ++m_epoch;
    m_accepting = false;
    m_paused = false;
    m_sending = false;
    m_queue = QJsonArray();
    m_parked = QJsonObject();
    m_unconfirmedTimer.stop();
    m_pending = QJsonObject();
}

// --- Restore --------------------------------------------------------------------------------------------

QString SupervisorOutbox::restore(const QJsonObject &document) {
    // The open queue comes first, because restoreParked checks the parked ids and the total
    // against it.
    QString refused = restoreQueue(document);
    return refused.isEmpty() ? restoreParked(document) : refused;
}

QString SupervisorOutbox::restoreQueue(const QJsonObject &document) {
    const QString conversation = m_parts.conversation->id();
    // Shared by the pending entry and the queue, so an id that occurs in both is refused.
    QSet<QString> seen;
    const QJsonObject pending = document.value(QLatin1String("pending")).toObject();
    if (!pending.isEmpty()) {
        // Unlike a queued entry, the pending one may have no text.
        if (!SupervisorOutboxEntry::accept(pending, conversation, false, seen))
            return kSavedPendingRefused;
        m_pending = pending;
    }
    const QJsonValue outbox = document.value(QLatin1String("outbox"));
    // A document without an outbox is valid and adds no queued messages; one whose outbox is not
    // an array is refused.
    if (outbox.isUndefined())
        return {};
    if (!outbox.isArray() || outbox.toArray().size() > kMaxQueued)
        return kSavedOutboxRefused;
    for (const QJsonValue &value : outbox.toArray()) {
        if (!SupervisorOutboxEntry::accept(value.toObject(), conversation, true, seen))
            return kSavedOutboxEntryRefused;
        // Entries are appended to what is there, so the queue must be empty before a restore.
        m_queue.append(value);
    }
    return {};
}

QString SupervisorOutbox::restoreParked(const QJsonObject &document) {
    const QString conversation = m_parts.conversation->id();
    const QString recoveryFrom = m_parts.saved->recoveryFrom();
    m_parked = document.value(QLatin1String("parked")).toObject();
    // Ids of the open conversation's queue may not come back in a parked one.
    QSet<QString> seen;
    QJsonArray open = m_queue;
    if (!m_pending.isEmpty())
        open.append(m_pending);
    for (const QJsonValue &value : std::as_const(open))
        seen.unite(
            {SupervisorOutboxEntry::requestId(value.toObject()), SupervisorOutboxEntry::messageId(value.toObject())});
    bool valid = m_parked.size() <= kSavedParked;
    for (auto parked = m_parked.begin(); valid && parked != m_parked.end(); ++parked) {
        const QString id = parked.key();
        // The open conversation's queue belongs in the open members, so a parked one under its id
        // is accepted only while that conversation is deleted and being recovered from.
        valid = validUuid(id) && parked.value().isObject() &&
                (id != conversation || (m_parts.deleted->contains(id) && recoveryFrom == id));
        const QJsonObject queue = parked.value().toObject();
        QJsonArray items = queue.value(QLatin1String("outbox")).toArray();
        // The parked pending entry goes through the same checks as the queued ones, including the
        // need for text and for ids not seen in another queue.
        if (!queue.value(QLatin1String("pending")).toObject().isEmpty())
            items.append(queue.value(QLatin1String("pending")));
        for (qsizetype index = 0; valid && index < items.size(); ++index)
            valid = SupervisorOutboxEntry::accept(items.at(index).toObject(), id, true, seen);
    }
    // The limit covers all conversations together: 15 open messages and 6 parked ones make 21, one
    // over the limit, and the saved queues are refused.
    if (!valid || queuedTotal() > kMaxQueued)
        return kSavedQueuesRefused;
    return {};
}
