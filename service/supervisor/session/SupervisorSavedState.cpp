/*
 * Keeps the supervisor's state as one JSON document in the context's key-value store, under a key
 * hashed from API base and identity. persist gathers the document from the parts; load reads it
 * and restore spreads it back, then starts history, notifications and polling. Store answers come
 * through callbacks, so each checks a guarded pointer, and most compare the context epoch, before
 * touching a part. A conversation deleted on the server is replaced in three steps,
 * recoverDeleted, finishDeletedRecovery and adoptRecoveredConversation, with m_recovery written to
 * the store first so that a restart resumes with the same ids.
 */
#include "service/supervisor/session/SupervisorSavedState.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include "service/supervisor/SupervisorVoiceStart.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/conversation/SupervisorConversation.hpp"
#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "service/supervisor/conversation/SupervisorDeletion.hpp"
#include "service/supervisor/conversation/SupervisorHistory.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"
#include "service/supervisor/conversation/ZarnithSupervisorMessages.hpp"
#include "service/supervisor/sending/SupervisorDrafts.hpp"
#include "service/supervisor/sending/SupervisorOutbox.hpp"
#include "service/supervisor/sending/ZarnithAssistantDraftRecovery.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"
#include "service/supervisor/session/SupervisorContext.hpp"
#include "service/supervisor/session/SupervisorNotifications.hpp"

namespace {
// The version written. restore also accepts 1, so raising this number means extending the check
// there too.
constexpr int kSavedVersion = 2;
constexpr int kSavedMessages = 120;
// Counted in bytes of compact JSON, while the two limits below count QString units, that is UTF-16
// code units.
constexpr qsizetype kSavedMessageBytes = 240000;
constexpr int kSavedMessageId = 200;
constexpr int kSavedMessageText = 80000;
// restore compares the whole string: a document with any other mark comes back as not consented,
// so a new value here makes users consent again.
const QString kSavedConsentMark = QStringLiteral("zarnith-supervisor-1");

const QString kSavedHistoryRefused =
    QStringLiteral("Saved Assistant history needs recovery. No request was sent again.");

QByteArray savedArrayBytes(const QJsonArray &array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// restore skips a row that fails here and keeps the others; one bad message does not refuse the
// document. A missing or non-string role becomes an empty string and fails the comparison.
bool isSavedMessage(const QJsonObject &message) {
    const QJsonValue id = message.value(QLatin1String("id"));
    const QJsonValue text = message.value(QLatin1String("text"));
    const QString role = message.value(QLatin1String("role")).toString();
    return id.isString() && id.toString().size() <= kSavedMessageId &&
           (role == QLatin1String("user") || role == QLatin1String("assistant")) && text.isString() &&
           text.toString().size() <= kSavedMessageText;
}
} // namespace

SupervisorSavedState::SupervisorSavedState(SupervisorParts &parts, const QString &mediaFolder, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_mediaFolder(mediaFolder) {
    // Starting a running single-shot timer restarts it, so a burst of scheduleSave calls ends in
    // one write, one interval after the last of them.
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { persist(); });
}

// The line break keeps the two parts apart: without it, "ab" with "c" and "a" with "bc" would
// share a key. A change to the prefix, the order or the separator leaves documents already stored
// out of reach.
QString SupervisorSavedState::stateKey() const {
    const QByteArray source =
        (m_parts.context->apiBase().toString() + QLatin1Char('\n') + m_parts.context->identity()).toUtf8();
    return QStringLiteral("assistant-v1-") +
           QString::fromLatin1(QCryptographicHash::hash(source, QCryptographicHash::Sha256).toHex());
}

// Empty when there is no media folder; otherwise a subfolder named after the state key, so that
// each API base and identity has its own.
QString SupervisorSavedState::mediaFolderOfState() const {
    return m_mediaFolder.isEmpty() ? QString() : QDir(m_mediaFolder).filePath(stateKey());
}

// Clears memory only; the stored document stays. m_recovering has to be cleared here because
// persist drops its completion once the epoch has changed, and the recovery steps would then never
// clear it.
void SupervisorSavedState::reset() {
    m_recovery = QJsonObject();
    m_recovering = false;
    m_saveTimer.stop();
}

// --- Writing --------------------------------------------------------------------------------------------

void SupervisorSavedState::persist(const std::function<void(bool ok)> &completion) {
    const SupervisorContext &context = *m_parts.context;
    // Before restore has run to its end the parts are incomplete, and a write would replace the
    // good document with them. The completion is then called at once, inside persist, which
    // saveForQuit allows for.
    if (!m_parts.access->isLoaded() || !context.write() || !context.isAvailable()) {
        if (completion)
            completion(false);
        return;
    }
    QJsonArray messages;
    const QVariantList &rows = m_parts.messages->rows();
    // Only the newest rows are written: with 130 rows the loop starts at index 10 and takes 120.
    for (qsizetype index = qMax<qsizetype>(0, rows.size() - kSavedMessages); index < rows.size(); ++index)
        messages.append(QJsonValue::fromVariant(rows.at(index)));
    // Drops the oldest until the array fits. Three messages of about 100000 bytes exceed 240000,
    // so one goes and two stay. The last message is kept even when it alone is over the limit.
    while (messages.size() >= 2 && savedArrayBytes(messages).size() > kSavedMessageBytes)
        messages.removeFirst();
    QJsonArray deleted;
    for (const QString &id : m_parts.deleted->ids())
        deleted.append(id);
    const SupervisorOutbox &outbox = *m_parts.outbox;
    // The recovery is part of the document: if the application ends between two recovery steps,
    // restore finds the ids and the queue again.
    const QJsonObject document{
        {QStringLiteral("version"), kSavedVersion},
        {QStringLiteral("conversationId"), m_parts.conversation->id()},
        {QStringLiteral("messages"), messages},
        {QStringLiteral("drafts"), m_parts.drafts->all()},
        {QStringLiteral("pending"), outbox.pendingEntry()},
        {QStringLiteral("outbox"), outbox.queue()},
        {QStringLiteral("parked"), outbox.parked()},
        {QStringLiteral("outboxPaused"), outbox.isPaused()},
        {QStringLiteral("consent"), m_parts.access->hasConsent() ? kSavedConsentMark : QString()},
        {QStringLiteral("deleted"), deleted},
        {QStringLiteral("recovery"), m_recovery}};
    // Taken before the write, to recognise an answer that belongs to an earlier context.
    const quint64 epoch = context.epoch();
    QPointer<SupervisorSavedState> self(this);
    context.write()(stateKey(), QJsonDocument(document).toJson(QJsonDocument::Compact),
                    [self, epoch, completion](bool ok) {
                        // Neither the error nor the completion reaches a new context. A caller
                        // must therefore not count on the completion being called.
                        if (!self || self->m_parts.context->epoch() != epoch)
                            return;
                        // The error is set before the completion runs, so a completion that places
                        // its own message has the last word.
                        if (!ok)
                            self->m_parts.access->setError(
                                QStringLiteral("Assistant could not save securely. Your draft has been kept."),
                                SupervisorAccess::GeneralError);
                        if (completion)
                            completion(ok);
                    });
}

void SupervisorSavedState::flushScheduled() {
    // Without a scheduled save there is nothing new to write. The timer is stopped first, or it
    // would write the same state a second time.
    if (!m_saveTimer.isActive())
        return;
    m_saveTimer.stop();
    persist();
}

// The timers and polls stop first because the nested loop below still delivers events, which could
// otherwise change the state or start another write during the wait.
void SupervisorSavedState::saveForQuit(int waitMs) {
    m_saveTimer.stop();
    m_parts.conversation->stopPolling();
    m_parts.access->stopStatusPoll();
    m_parts.outbox->stopWatching();
    if (m_parts.access->isLoaded()) {
        // The application's loop has stopped: the store's completion is awaited here, within a bound.
        auto written = std::make_shared<bool>(false);
        // The store may answer after the wait has run out and this function has returned: the flag
        // is therefore shared with the callback, and the loop is reached through a guarded
        // pointer.
        QEventLoop loop;
        QPointer<QEventLoop> waiting(&loop);
        persist([written, waiting](bool) {
            *written = true;
            if (waiting)
                waiting->quit();
        });
        // The completion may already have run inside persist. A quit before exec has no effect, so
        // without this check the loop would wait the full waitMs for nothing.
        if (!*written) {
            QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // Done whether or not the write was made or finished in time. The document was built before
    // this, so it does not show the shutdown.
    m_parts.access->setAuthorized(false);
    m_parts.voiceStart->stopSession();
    m_parts.transfer->pause();
    m_parts.builder->close();
}

// --- Restore --------------------------------------------------------------------------------------------

void SupervisorSavedState::load() {
    const SupervisorContext &context = *m_parts.context;
    // A context without a reader counts as a failed read: restore refuses and nothing is marked as
    // loaded.
    if (!context.read()) {
        restore(false, QByteArray());
        return;
    }
    const quint64 epoch = context.epoch();
    QPointer<SupervisorSavedState> self(this);
    context.read()(stateKey(), [self, epoch](bool ok, const QByteArray &data) {
        QByteArray bytes = data;
        // The key was made from the context at the time of the call; data that arrives after a
        // change belongs to another identity and must not reach restore.
        if (!self || self->m_parts.context->epoch() != epoch) {
            bytes.fill('\0');
            return;
        }
        self->restore(ok, std::move(bytes));
    });
}

// Does not mark the access as loaded, so persist keeps off the stored document and a later load
// can still read it.
void SupervisorSavedState::refuseRestore(const QString &text) {
    m_parts.access->setAuthorized(false);
    m_parts.access->setError(text, SupervisorAccess::GeneralError);
}

// Version, conversation id and messages are checked before a part takes anything from the
// document; the outbox checks its own entries later. An ok read with no bytes is a first start:
// nothing is restored, but the access is marked as loaded and the requests go out.
void SupervisorSavedState::restore(bool ok, QByteArray data) {
    SupervisorAccess &access = *m_parts.access;
    SupervisorConversation &conversation = *m_parts.conversation;
    SupervisorOutbox &outbox = *m_parts.outbox;
    access.setBusy(false);
    if (!ok) {
        data.fill('\0');
        refuseRestore(QStringLiteral("Check secure storage to restore Assistant safely."));
        return;
    }
    const QJsonObject document = QJsonDocument::fromJson(data).object();
    data.fill('\0');
    if (!document.isEmpty()) {
        // JSON numbers are doubles, so a version saved as the text "2" is refused, as are 0 and 3.
        const QJsonValue version = document.value(QLatin1String("version"));
        if (!version.isDouble() || (version.toDouble() != 1 && version.toDouble() != 2) ||
            !validUuid(document.value(QLatin1String("conversationId")).toString()) ||
            !document.value(QLatin1String("messages")).isArray()) {
            refuseRestore(kSavedHistoryRefused);
            return;
        }
    }
    // Emptied in both cases, so a first start does not inherit entries or a pause from before.
    outbox.setQueue(QJsonArray());
    outbox.setPending(QJsonObject());
    outbox.setPaused(false);
    if (!document.isEmpty()) {
        conversation.setId(document.value(QLatin1String("conversationId")).toString());
        // The deleted ids come first, since the recovery and the open conversation are checked
        // against them below. Ids are compared in lower case; invalid ones are skipped.
        for (const QJsonValue &value : document.value(QLatin1String("deleted")).toArray()) {
            const QString id = value.toString().toLower();
            if (validUuid(id))
                m_parts.deleted->restore(id);
        }
        // Either end may be the open conversation: "from" if the application ended before the new
        // one was adopted, "to" if it was adopted but that write failed and the recovery was kept.
        // Any other combination is ignored.
        const QJsonObject recovery = document.value(QLatin1String("recovery")).toObject();
        const QString from = recovery.value(QLatin1String("from")).toString();
        const QString to = recovery.value(QLatin1String("to")).toString();
        if (m_parts.deleted->contains(from) && validUuid(to) && to != from &&
            (from == conversation.id() || to == conversation.id()))
            m_recovery = recovery;
        access.setConsent(document.value(QLatin1String("consent")).toString() == kSavedConsentMark);
        QVariantList messages;
        for (const QJsonValue &value : document.value(QLatin1String("messages")).toArray())
            if (isSavedMessage(value.toObject()))
                messages.append(value.toObject().toVariantMap());
        // Invalid rows are dropped before the limit is applied, so they do not use up places: of
        // 130 valid ones, the first 10 go.
        m_parts.messages->replace(messages.mid(qMax<qsizetype>(0, messages.size() - kSavedMessages)));
        const QJsonObject drafts = document.value(QLatin1String("drafts")).toObject();
        for (auto entry = drafts.begin(); entry != drafts.end(); ++entry)
            if (validUuid(entry.key()) && entry.value().isString())
                m_parts.drafts->restore(entry.key(), entry.value().toString());
        // An empty text means the outbox took its entries; otherwise the text is the reason shown,
        // and the restore ends before anything is marked as loaded or requested.
        const QString refused = outbox.restore(document);
        if (!refused.isEmpty()) {
            refuseRestore(refused);
            return;
        }
        outbox.setPaused(document.value(QLatin1String("outboxPaused")).toBool());
        outbox.rebuildRows();
    }
    // From here on persist may write, and recoverDeleted below gets past its own check for a
    // loaded state.
    access.setLoaded(true);
    m_parts.drafts->open(conversation.id());
    // The open conversation is gone or its replacement is not finished: its messages and pending
    // delivery are not shown, and marking it unavailable leads to recoverDeleted instead of a
    // refresh.
    if (m_parts.deleted->contains(conversation.id()) || !m_recovery.isEmpty()) {
        m_parts.messages->replace({});
        outbox.setPending(QJsonObject());
        conversation.setUnavailable(true);
    }
    outbox.announceDraft();
    emit changed();
    m_parts.history->load(QString(), QStringLiteral("all"));
    if (conversation.isUnavailable()) {
        recoverDeleted();
    } else {
        conversation.refresh(false);
        outbox.watchUnconfirmed();
    }
    m_parts.notifications->request({{QStringLiteral("action"), QStringLiteral("status")}});
    access.startStatusPoll();
    conversation.pollIfVisible();
}

// --- A deleted open conversation --------------------------------------------------------------------------

void SupervisorSavedState::recoverDeleted() {
    SupervisorAccess &access = *m_parts.access;
    SupervisorConversation &conversation = *m_parts.conversation;
    SupervisorOutbox &outbox = *m_parts.outbox;
    // One recovery at a time: a second call while the store is still answering would repeat steps
    // under way. Without loading, persist would refuse the first write anyway.
    if (m_recovering || !access.isAuthorized() || !access.isLoaded())
        return;
    outbox.advance();
    outbox.setSending(false);
    outbox.setAccepting(false);
    // A recovery left from an earlier attempt keeps its target id and queue. A new id for each
    // attempt would lose a draft already moved to the first one. The queue is copied here because
    // it is emptied just below.
    if (m_recovery.isEmpty()) {
        m_recovery = {{QStringLiteral("from"), conversation.id()},
                      {QStringLiteral("to"), newConversationUuid()},
                      {QStringLiteral("outbox"), outbox.queue()}};
        // The delivery under way stays with the deleted conversation, paused: it is never sent again by
        // itself.
        outbox.parkPending(conversation.id());
    }
    outbox.setQueue(QJsonArray());
    outbox.setPaused(false);
    m_recovering = true;
    conversation.setReady(false);
    access.setBusy(true);
    conversation.setUnavailable(true);
    conversation.dropRead(false);
    conversation.stopPolling();
    // The persist below writes the whole state now, so a scheduled write has nothing to add.
    m_saveTimer.stop();
    m_parts.transfer->pause();
    m_parts.voiceStart->stopSession();
    emit changed();
    m_parts.builder->close();
    m_parts.messages->replace({});
    outbox.setPending(QJsonObject());
    conversation.forgetProgress();
    access.clearError();
    // Comes before the write: restore takes up a recovery only if its "from" id is among the saved
    // deleted ids.
    m_parts.deletion->remember(recoveryFrom());
    QPointer<SupervisorSavedState> self(this);
    // The plan is stored before the draft moves, so a restart in between continues towards the
    // same new id.
    persist([self](bool ok) {
        if (!self)
            return;
        if (ok) {
            self->finishDeletedRecovery();
            return;
        }
        // m_recovery stays, so the next call resumes this attempt instead of starting another.
        self->m_parts.access->setBusy(false);
        self->m_recovering = false;
        emit self->changed();
    });
}

void SupervisorSavedState::finishDeletedRecovery() {
    // The attachment selection saved for the deleted conversation moves first; the new conversation is
    // adopted only once it is stored under the new id.
    const SupervisorContext &context = *m_parts.context;
    const QString from = recoveryFrom();
    const QString to = m_recovery.value(QLatin1String("to")).toString();
    QPointer<SupervisorSavedState> self(this);
    const quint64 epoch = context.epoch();
    // The first callback lets the move ask whether this object and its context are still those it
    // began with.
    ZarnithAssistantDraftRecovery::move(
        stateKey(), context.apiBase(), mediaFolderOfState(), from, to, context.read(), context.write(),
        [self, epoch] { return self && self->m_parts.context->epoch() == epoch; },
        [self](bool ok) {
            // On failure the recovery is kept: the conversation stays unavailable and a later
            // attempt uses the same two ids.
            if (ok) {
                self->adoptRecoveredConversation();
                return;
            }
            self->m_parts.access->setBusy(false);
            self->m_recovering = false;
            self->m_parts.access->setError(
                QStringLiteral("Your draft could not be restored securely. Try connecting again."),
                SupervisorAccess::GeneralError);
        });
}

// Switches the parts to the new id, then stores the result without the recovery. The conversation
// becomes available only after that write succeeds.
void SupervisorSavedState::adoptRecoveredConversation() {
    SupervisorOutbox &outbox = *m_parts.outbox;
    const QString from = recoveryFrom();
    const QString to = m_recovery.value(QLatin1String("to")).toString();
    m_parts.drafts->move(from, to);
    m_parts.conversation->setId(to);
    QJsonArray queue;
    // Each waiting entry still names the deleted conversation; only that field is replaced, the
    // rest goes over unchanged.
    for (const QJsonValue &value : m_recovery.value(QLatin1String("outbox")).toArray()) {
        QJsonObject entry = value.toObject();
        entry.insert(QStringLiteral("conversationId"), to);
        queue.append(entry);
    }
    outbox.setQueue(queue);
    // Moved messages wait for the user: nothing goes out by itself in the new chat, and the notice
    // below names the menu entry that sends them.
    outbox.setPaused(!queue.isEmpty());
    outbox.rebuildRows();
    // Cleared before the write so that the stored document has no recovery, and put back if the
    // write fails, so that hasRecovery stays true and the steps can be repeated.
    const QJsonObject kept = m_recovery;
    m_recovery = QJsonObject();
    QPointer<SupervisorSavedState> self(this);
    persist([self, kept](bool ok) {
        if (!self)
            return;
        SupervisorParts &parts = self->m_parts;
        parts.access->setBusy(false);
        self->m_recovering = false;
        if (!ok) {
            self->m_recovery = kept;
            emit self->changed();
            return;
        }
        parts.conversation->setUnavailable(false);
        parts.conversation->setReady(true);
        // With nothing waiting, an empty text is placed instead of the notice.
        parts.access->placeError(parts.outbox->isPaused() ? QStringLiteral("Your unsent messages are saved in this new "
                                                                           "chat. Use Retry unsent in the chat menu "
                                                                           "when ready.")
                                                          : QString());
        // The remembered read request belongs to the deleted conversation and must not hold back
        // one for the new conversation.
        parts.notifications->forgetAcknowledgedRead();
        parts.conversation->pollIfVisible();
        parts.outbox->announceDraft();
        emit self->changed();
    });
}

// --- The transfer's context -------------------------------------------------------------------------------

void SupervisorSavedState::handToTransfer() {
    const SupervisorAccess &access = *m_parts.access;
    const SupervisorConversation &conversation = *m_parts.conversation;
    // If one of these fails, the transfer still gets a context, but with an empty key. Call this
    // again after any of them changes, since the key is worked out only here.
    const bool usable = access.isAuthorized() && access.isLoaded() && conversation.isReady() &&
                        !conversation.isUnavailable() && !m_mediaFolder.isEmpty();
    const QString key = usable ? stateKey() + QStringLiteral("-transport-") + conversation.id() : QString();
    QPointer<SupervisorSavedState> self(this);
    const SupervisorTransport transport = [self](const QString &path, const QJsonObject &body, bool post,
                                                 JsonCompletion done) {
        // The actions that need consent; requests with any other action pass without it.
        static const QStringList uploadSteps{QStringLiteral("start"), QStringLiteral("parts"),
                                             QStringLiteral("complete"), QStringLiteral("attach")};
        // Checked at each request, not when the transport is handed over, so a lost authorization
        // takes effect on a transport already in use. The 403 is answered locally, without a
        // request.
        if (!self || !self->m_parts.access->isAuthorized()) {
            done(403, {});
            return;
        }
        const SupervisorAccess &current = *self->m_parts.access;
        // Consent that is still being saved does not count yet.
        if ((!current.hasConsent() || current.isConsentSaving()) &&
            uploadSteps.contains(body.value(QLatin1String("action")).toString())) {
            done(403, {});
            return;
        }
        self->m_parts.context->send(path, body, post, std::move(done));
    };
    const SupervisorContext &context = *m_parts.context;
    m_parts.transfer->context(key, context.apiBase(), conversation.id(), mediaFolderOfState(), transport,
                              context.read(), context.write());
}
