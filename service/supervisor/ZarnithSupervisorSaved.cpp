// The supervisor's saved state: writing it, the strict restore, the write at quit, and moving the queue
// of a conversation deleted on the server to a new one.
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QPointer>

#include "service/supervisor/SupervisorMessage.hpp"
#include "service/supervisor/SupervisorNotifications.hpp"
#include "service/supervisor/SupervisorOutboxEntry.hpp"
#include "service/supervisor/ZarnithAssistantDraftRecovery.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"

namespace {
// persist() stamps this number on what it writes. restore() accepts 1 as well as 2, so a non-empty
// state that says 3 is refused whole rather than read in part.
constexpr int kSavedVersion = 2;
// Applied when writing and again when restoring, each time keeping the newest messages.
constexpr int kSavedMessages = 120;
// Counted in bytes of compact JSON, so text outside ASCII uses it up faster than its length in
// characters suggests.
constexpr qsizetype kSavedMessageBytes = 240000;
// This limit and the next one count QString units (UTF-16), not bytes.
constexpr int kSavedMessageId = 200;
constexpr int kSavedMessageText = 80000;
constexpr int kSavedParked = 20;
// Consent is saved as this text instead of a plain true. restore() needs an exact match, so
// changing the mark makes every consent saved earlier count as not given.
const QString kSavedConsentMark = QStringLiteral("zarnith-supervisor-1");

const QString kSavedHistoryRefused =
    QStringLiteral("Saved Assistant history needs recovery. No request was sent again.");
const QString kSavedPendingRefused = QStringLiteral("The previous request needs recovery. It has not been sent again.");
const QString kSavedOutboxRefused = QStringLiteral("Saved outgoing messages need recovery.");
const QString kSavedOutboxEntryRefused =
    QStringLiteral("Saved outgoing messages need recovery. Nothing was sent again.");
const QString kSavedQueuesRefused = QStringLiteral("Saved conversation queues need recovery.");

// The compact form is also the one persist() writes, so the size measured here is the size the
// messages take up in the saved document.
QByteArray savedArrayBytes(const QJsonArray &array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Decides on a single row: restore() leaves out a row that fails and keeps the others, whereas a
// bad queue entry refuses the whole state. A missing role reads as an empty string and fails.
bool isSavedMessage(const QJsonObject &message) {
    const QJsonValue id = message.value(QLatin1String("id"));
    const QJsonValue text = message.value(QLatin1String("text"));
    const QString role = message.value(QLatin1String("role")).toString();
    return id.isString() && id.toString().size() <= kSavedMessageId &&
           (role == QLatin1String("user") || role == QLatin1String("assistant")) && text.isString() &&
           text.toString().size() <= kSavedMessageText;
}
} // namespace

// Gives each pair of API address and identity its own saved state. The newline keeps the two parts
// apart, so that "ab" with "c" and "a" with "bc" do not hash alike. The key also names the media
// subfolder in finishDeletedRecovery(), so changing its form would lose sight of both the saved
// state and that folder.
QString ZarnithSupervisor::stateKey() const {
    const QByteArray source = (m_context.apiBase().toString() + QLatin1Char('\n') + m_context.identity()).toUtf8();
    return QStringLiteral("assistant-v1-") +
           QString::fromLatin1(QCryptographicHash::hash(source, QCryptographicHash::Sha256).toHex());
}

// To be called after m_outbox, m_pendingRequest or m_outboxPaused changes, so that the rows follow
// the queue.
void ZarnithSupervisor::rebuildRows() {
    m_messages.replace(withDeliveryStates(m_messages.rows()));
}

// --- Writing --------------------------------------------------------------------------------------------

void ZarnithSupervisor::persist(const std::function<void(bool ok)> &completion) {
    // Before a restore has succeeded, a write would replace the stored state with an empty one.
    // The completion then runs before persist() returns, so callers must set their flags before
    // they call.
    if (!m_loaded || !m_context.write() || !m_context.isAvailable()) {
        if (completion)
            completion(false);
        return;
    }
    QJsonArray messages;
    const QVariantList &rows = m_messages.rows();
    // Starts at the newest 120 rows: with 150 rows the index begins at 30, with 50 rows at 0.
    for (qsizetype index = qMax<qsizetype>(0, rows.size() - kSavedMessages); index < rows.size(); ++index)
        messages.append(QJsonValue::fromVariant(rows.at(index)));
    // Drops the oldest message until the array fits. The last one stays even when it alone exceeds
    // the limit, so the newest message is not lost from the saved history.
    while (messages.size() >= 2 && savedArrayBytes(messages).size() > kSavedMessageBytes)
        messages.removeFirst();
    QJsonArray deleted;
    for (const QString &id : m_deleted.ids())
        deleted.append(id);
    // The queue, the pending request, the drafts and the recovery record go into one document, so
    // a message that moves from the outbox to pending is never stored in both places or in
    // neither.
    const QJsonObject document{{QStringLiteral("version"), kSavedVersion},
                               {QStringLiteral("conversationId"), m_conversationId},
                               {QStringLiteral("messages"), messages},
                               {QStringLiteral("drafts"), m_drafts.all()},
                               {QStringLiteral("pending"), m_pendingRequest},
                               {QStringLiteral("outbox"), m_outbox},
                               {QStringLiteral("parked"), m_parked},
                               {QStringLiteral("outboxPaused"), m_outboxPaused},
                               {QStringLiteral("consent"), m_consent ? kSavedConsentMark : QString()},
                               {QStringLiteral("deleted"), deleted},
                               {QStringLiteral("recovery"), m_recovery}};
    // Remembered so that the answer can be matched to the context the write was made for.
    const quint64 epoch = m_context.epoch();
    QPointer<ZarnithSupervisor> self(this);
    m_context.write()(
        stateKey(), QJsonDocument(document).toJson(QJsonDocument::Compact), [self, epoch, completion](bool ok) {
            // A late answer is dropped whole: the completion is not called, so a caller cannot
            // count on hearing back after the context has changed.
            if (!self || self->m_context.epoch() != epoch)
                return;
            // Set before the completion runs, so an error text set by the completion is the one
            // that stays.
            if (!ok)
                self->setError(QStringLiteral("Assistant could not save securely. Your draft has been kept."),
                               GeneralError);
            if (completion)
                completion(ok);
        });
}

void ZarnithSupervisor::saveForQuit(int waitMs) {
    // The timers stop first, since the local loop below would still fire them during the wait.
    m_saveTimer.stop();
    m_replyPollTimer.stop();
    m_statusTimer.stop();
    m_unconfirmedTimer.stop();
    if (m_loaded) {
        // The application's loop has stopped: the store's completion is awaited here, within a bound.
        auto written = std::make_shared<bool>(false);
        // After the time limit the loop is gone while the store may still answer. That is why the
        // flag is shared and the loop is reached through a QPointer.
        QEventLoop loop;
        QPointer<QEventLoop> waiting(&loop);
        persist([written, waiting](bool) {
            *written = true;
            if (waiting)
                waiting->quit();
        });
        // persist() may already have completed, for instance when it cannot write. A quit() before
        // exec() has no effect, so the loop would then sit out the full waitMs for nothing.
        if (!*written) {
            QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // Cleared only after the write. From here canRequest(), drainOutbox() and recoverDeleted()
    // turn back.
    m_authorized = false;
    stopVoiceSession();
    m_transfer->pause();
    m_builder->close();
}

// --- Restore --------------------------------------------------------------------------------------------

void ZarnithSupervisor::refuseRestore(const QString &text) {
    // m_loaded is not set on a refusal, and persist() writes nothing while it is false, so the
    // refused data stays in the store as it was.
    m_authorized = false;
    setError(text, GeneralError);
}

// Works in stages: the header is checked before any conversation state changes, then the ids, the
// recovery record and the messages are taken over, then the queues are checked strictly. m_loaded
// is set only at the end. Empty data is no failure: it means a first start with the conversation
// id already held.
void ZarnithSupervisor::restore(bool ok, QByteArray data) {
    m_busy = false;
    if (!ok) {
        data.fill('\0');
        refuseRestore(QStringLiteral("Check secure storage to restore Assistant safely."));
        return;
    }
    const QJsonObject document = QJsonDocument::fromJson(data).object();
    // The parsed document is used from here on, so the raw bytes are overwritten early instead of
    // lasting until the method ends.
    data.fill('\0');
    if (!document.isEmpty()) {
        const QJsonValue version = document.value(QLatin1String("version"));
        // Compared as a double, so 1.5 is refused rather than rounded to a known version.
        if (!version.isDouble() || (version.toDouble() != 1 && version.toDouble() != 2) ||
            !validUuid(document.value(QLatin1String("conversationId")).toString()) ||
            !document.value(QLatin1String("messages")).isArray()) {
            refuseRestore(kSavedHistoryRefused);
            return;
        }
    }
    // restoreQueues() appends to the outbox, so it must start out empty.
    m_outbox = QJsonArray();
    m_pendingRequest = QJsonObject();
    m_outboxPaused = false;
    if (!document.isEmpty()) {
        m_conversationId = document.value(QLatin1String("conversationId")).toString();
        // The deleted ids come first because both the recovery check below and restoreParked() ask
        // isDeleted().
        for (const QJsonValue &value : document.value(QLatin1String("deleted")).toArray()) {
            const QString id = value.toString().toLower();
            if (validUuid(id))
                m_deleted.restore(id);
        }
        const QJsonObject recovery = document.value(QLatin1String("recovery")).toObject();
        const QString from = recovery.value(QLatin1String("from")).toString();
        const QString to = recovery.value(QLatin1String("to")).toString();
        // A recovery counts only when its source is known as deleted and one end is the open
        // conversation: "from" when the move stopped before the new conversation was adopted, "to"
        // when the adoption was made but could not be saved.
        if (isDeleted(from) && validUuid(to) && to != from && (from == m_conversationId || to == m_conversationId))
            m_recovery = recovery;
        m_consent = document.value(QLatin1String("consent")).toString() == kSavedConsentMark;
        QVariantList messages;
        for (const QJsonValue &value : document.value(QLatin1String("messages")).toArray())
            if (isSavedMessage(value.toObject()))
                messages.append(value.toObject().toVariantMap());
        // Cut after the filter, so rows that were left out do not use up places among the 120.
        m_messages.replace(messages.mid(qMax<qsizetype>(0, messages.size() - kSavedMessages)));
        const QJsonObject drafts = document.value(QLatin1String("drafts")).toObject();
        for (auto entry = drafts.begin(); entry != drafts.end(); ++entry)
            if (validUuid(entry.key()) && entry.value().isString())
                m_drafts.restore(entry.key(), entry.value().toString());
        // The order matters: restoreParked() compares its ids with the outbox and the pending
        // request that restoreQueues() has just filled.
        if (!restoreQueues(document) || !restoreParked(document))
            return;
        m_outboxPaused = document.value(QLatin1String("outboxPaused")).toBool();
        rebuildRows();
    }
    // Must come before recoverDeleted() below, which returns at once while this is false.
    m_loaded = true;
    m_drafts.open(m_conversationId);
    // A conversation known as deleted, or one whose move was cut short, is not shown again. It is
    // marked unavailable, and recoverDeleted() takes up the move below.
    if (isDeleted(m_conversationId) || !m_recovery.isEmpty()) {
        m_messages.replace({});
        m_pendingRequest = QJsonObject();
        m_conversationUnavailable = true;
    }
    emit draftChanged();
    emit changed();
    history();
    if (m_conversationUnavailable) {
        recoverDeleted();
    } else {
        refresh(false);
        // A request still pending from the last run is not sent again. Either a read settles it or
        // the timer returns it to the queue.
        watchUnconfirmed();
    }
    notificationRequest({{QStringLiteral("action"), QStringLiteral("status")}});
    m_statusTimer.start();
    if (m_visible)
        m_replyPollTimer.start();
}

bool ZarnithSupervisor::restoreQueues(const QJsonObject &document) {
    // One set serves the pending request and the outbox, so an id found in one is known when the
    // other is checked.
    QSet<QString> seen;
    const QJsonObject pending = document.value(QLatin1String("pending")).toObject();
    if (!pending.isEmpty()) {
        if (!SupervisorOutboxEntry::accept(pending, m_conversationId, false, seen)) {
            refuseRestore(kSavedPendingRefused);
            return false;
        }
        m_pendingRequest = pending;
    }
    const QJsonValue outbox = document.value(QLatin1String("outbox"));
    // A state without this key is valid and simply has no queue. Any other value that is not an
    // array is refused.
    if (outbox.isUndefined())
        return true;
    if (!outbox.isArray() || outbox.toArray().size() > kMaxQueued) {
        refuseRestore(kSavedOutboxRefused);
        return false;
    }
    // One bad entry refuses the whole state, since leaving it out would silently lose a message
    // the user wrote.
    for (const QJsonValue &value : outbox.toArray()) {
        if (!SupervisorOutboxEntry::accept(value.toObject(), m_conversationId, true, seen)) {
            refuseRestore(kSavedOutboxEntryRefused);
            return false;
        }
        m_outbox.append(value);
    }
    return true;
}

bool ZarnithSupervisor::restoreParked(const QJsonObject &document) {
    m_parked = document.value(QLatin1String("parked")).toObject();
    // Ids of the open conversation's queue may not come back in a parked one.
    QSet<QString> seen;
    QJsonArray open = m_outbox;
    if (!m_pendingRequest.isEmpty())
        open.append(m_pendingRequest);
    for (const QJsonValue &value : std::as_const(open))
        seen.unite(
            {SupervisorOutboxEntry::requestId(value.toObject()), SupervisorOutboxEntry::messageId(value.toObject())});
    // Twenty parked conversations pass and twenty-one do not. The loops below stop at the first
    // failure through this flag.
    bool valid = m_parked.size() <= kSavedParked;
    for (auto parked = m_parked.begin(); valid && parked != m_parked.end(); ++parked) {
        const QString id = parked.key();
        // The open conversation may appear among the parked ones in one case only:
        // recoverDeleted() has parked its pending delivery under the old id and the move to the
        // new id is not finished.
        valid = validUuid(id) && parked.value().isObject() &&
                (id != m_conversationId || (isDeleted(id) && m_recovery.value(QLatin1String("from")).toString() == id));
        const QJsonObject queue = parked.value().toObject();
        // The parked pending request is checked along with the waiting entries, under the id of
        // its own conversation.
        QJsonArray items = queue.value(QLatin1String("outbox")).toArray();
        if (!queue.value(QLatin1String("pending")).toObject().isEmpty())
            items.append(queue.value(QLatin1String("pending")));
        for (qsizetype index = 0; valid && index < items.size(); ++index)
            valid = SupervisorOutboxEntry::accept(items.at(index).toObject(), id, true, seen);
    }
    // The limit covers all conversations together, so queues that each fit can still be refused as
    // a whole.
    if (!valid || queuedTotal() > kMaxQueued) {
        refuseRestore(kSavedQueuesRefused);
        return false;
    }
    return true;
}

// --- A deleted open conversation --------------------------------------------------------------------------

void ZarnithSupervisor::recoverDeleted() {
    // m_recovering makes a second call harmless while a move is under way, for example when
    // several answers report the deletion.
    if (m_recovering || !m_authorized || !m_loaded)
        return;
    // Callbacks of send(), drainOutbox() and chatAnswered() compare this number and now drop out,
    // so the flags they would have cleared are reset here.
    ++m_conversationEpoch;
    m_textSending = false;
    m_acceptingMessage = false;
    // A move that is taken up again keeps its record, and with it the same new id and queue. A
    // fresh record would create another conversation at each attempt.
    if (m_recovery.isEmpty()) {
        m_recovery = {{QStringLiteral("from"), m_conversationId},
                      {QStringLiteral("to"), newConversationUuid()},
                      {QStringLiteral("outbox"), m_outbox}};
        // The delivery under way stays with the deleted conversation, paused: it is never sent again by
        // itself.
        if (!m_pendingRequest.isEmpty())
            m_parked.insert(m_conversationId, QJsonObject{{QStringLiteral("pending"), m_pendingRequest},
                                                          {QStringLiteral("outbox"), QJsonArray()},
                                                          {QStringLiteral("paused"), true}});
    }
    // The waiting entries now live in the recovery record, which was filled from the outbox just
    // above, so emptying it loses nothing.
    m_outbox = QJsonArray();
    m_outboxPaused = false;
    m_recovering = true;
    m_conversationReady = false;
    m_busy = true;
    m_conversationUnavailable = true;
    // An answer to a read begun for the old conversation no longer counts.
    ++m_readEpoch;
    m_readInFlight = false;
    m_replyPollTimer.stop();
    m_saveTimer.stop();
    m_transfer->pause();
    stopVoiceSession();
    emit changed();
    m_builder->close();
    m_messages.replace({});
    m_pendingRequest = QJsonObject();
    m_serverPending = false;
    m_workPhase = QStringLiteral("idle");
    m_idleHoldUntil = 0;
    m_olderCursor.clear();
    m_error.clear();
    // Taken from the record and not from m_conversationId, which may already be the new id when a
    // move is resumed.
    rememberDeleted(m_recovery.value(QLatin1String("from")).toString());
    QPointer<ZarnithSupervisor> self(this);
    // The record is stored before anything is moved, so after a stop restore() finds it and
    // continues. If the save fails the record stays in memory and the conversation stays
    // unavailable, and a later call can try again.
    persist([self](bool ok) {
        if (!self)
            return;
        if (ok) {
            self->finishDeletedRecovery();
            return;
        }
        self->m_busy = false;
        self->m_recovering = false;
        emit self->changed();
    });
}

void ZarnithSupervisor::finishDeletedRecovery() {
    // The attachment selection saved for the deleted conversation moves first; the new conversation is
    // adopted only once it is stored under the new id.
    const QString from = m_recovery.value(QLatin1String("from")).toString();
    const QString to = m_recovery.value(QLatin1String("to")).toString();
    const QString folder = mediaFolder.isEmpty() ? QString() : QDir(mediaFolder).filePath(stateKey());
    QPointer<ZarnithSupervisor> self(this);
    const quint64 epoch = m_context.epoch();
    // The predicate tells the move whether the supervisor and its context are still the ones it
    // began with.
    ZarnithAssistantDraftRecovery::move(
        stateKey(), m_context.apiBase(), folder, from, to, m_context.read(), m_context.write(),
        [self, epoch] { return self && self->m_context.epoch() == epoch; },
        [self](bool ok) {
            if (ok) {
                self->adoptRecoveredConversation();
                return;
            }
            // m_recovery is kept, so the next attempt moves to the same new id.
            self->m_busy = false;
            self->m_recovering = false;
            self->setError(QStringLiteral("Your draft could not be restored securely. Try connecting again."),
                           GeneralError);
        });
}

void ZarnithSupervisor::adoptRecoveredConversation() {
    const QString from = m_recovery.value(QLatin1String("from")).toString();
    const QString to = m_recovery.value(QLatin1String("to")).toString();
    m_drafts.move(from, to);
    m_conversationId = to;
    m_outbox = QJsonArray();
    // Entries keep their request ids and change only their conversation id, which restoreQueues()
    // checks against the open conversation.
    for (const QJsonValue &value : m_recovery.value(QLatin1String("outbox")).toArray()) {
        QJsonObject entry = value.toObject();
        entry.insert(QStringLiteral("conversationId"), to);
        m_outbox.append(entry);
    }
    // Nothing goes out in the new conversation by itself: waiting messages need
    // retryQueuedMessages().
    m_outboxPaused = !m_outbox.isEmpty();
    rebuildRows();
    // The record is cleared before the save, so the stored state shows a finished move. The copy
    // puts it back if that save fails.
    const QJsonObject kept = m_recovery;
    m_recovery = QJsonObject();
    QPointer<ZarnithSupervisor> self(this);
    persist([self, kept](bool ok) {
        if (!self)
            return;
        self->m_busy = false;
        self->m_recovering = false;
        if (!ok) {
            self->m_recovery = kept;
            emit self->changed();
            return;
        }
        // Sending opens only now, once the new conversation is stored. After a failed save it
        // stays closed.
        self->m_conversationUnavailable = false;
        self->m_conversationReady = true;
        self->m_error = self->m_outboxPaused ? QStringLiteral("Your unsent messages are saved in this new chat. Use "
                                                              "Retry unsent in the chat menu when ready.")
                                             : QString();
        self->m_errorKind = GeneralError;
        self->m_notifications->forgetAcknowledgedRead();
        if (self->m_visible)
            self->m_replyPollTimer.start();
        emit self->draftChanged();
        emit self->changed();
    });
}
