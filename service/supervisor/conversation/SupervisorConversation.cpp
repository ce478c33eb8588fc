/*
 * Keeps the open conversation in step with the server. A read is sent with an epoch, and its
 * answer is merged with the local rows, settles the outbox's pending entry, and is saved before
 * the outbox drains. The poll timer, a received caption and a conversation switch all lead back
 * into the same read path, which allows one read at a time and remembers a latest-page request
 * made meanwhile. Raising the read epoch discards an answer still on its way, which switching
 * relies on. The outbox, access state and message rows are shared through `SupervisorParts`.
 */
#include "service/supervisor/conversation/SupervisorConversation.hpp"

#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>

#include "framework/time/WallClock.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/supervisor/SupervisorVoiceStart.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "service/supervisor/conversation/SupervisorDeletion.hpp"
#include "service/supervisor/conversation/SupervisorHistory.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"
#include "service/supervisor/conversation/ZarnithSupervisorMessages.hpp"
#include "service/supervisor/replies/WorkflowPlan.hpp"
#include "service/supervisor/sending/SupervisorDrafts.hpp"
#include "service/supervisor/sending/SupervisorOutbox.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"
#include "service/supervisor/session/SupervisorContext.hpp"
#include "service/supervisor/session/SupervisorNotifications.hpp"
#include "service/supervisor/session/SupervisorSavedState.hpp"

namespace {
// How long after a caption an "idle" phase is ignored: a caption at 100000 ms holds it back until
// 115000 ms.
constexpr int kCaptionHoldMs = 15000;

const QString kRowId = QStringLiteral("id");
const QString kRowRole = QStringLiteral("role");

QString rowIdOf(const QVariant &row) {
    return row.toMap().value(kRowId).toString();
}

// Gives an empty string when the entry or its message is missing, so callers can pass an empty
// pending entry.
QString entryMessageId(const QJsonObject &entry) {
    return entry.value(QLatin1String("message")).toObject().value(QLatin1String("id")).toString();
}

const QStringList &replyLabels() {
    static const QStringList labels{QStringLiteral("Thinking…"),
                                    QStringLiteral("Thinkerizing…"),
                                    QStringLiteral("Pondering…"),
                                    QStringLiteral("Mulling it over…"),
                                    QStringLiteral("Connecting the dots…"),
                                    QStringLiteral("Cogitating…"),
                                    QStringLiteral("Noodling…"),
                                    QStringLiteral("Percolating…"),
                                    QStringLiteral("Brewing ideas…"),
                                    QStringLiteral("Brainstorming…"),
                                    QStringLiteral("Puzzling it out…"),
                                    QStringLiteral("Letting ideas simmer…"),
                                    QStringLiteral("Stirring thoughts…"),
                                    QStringLiteral("Untangling thoughts…"),
                                    QStringLiteral("Turning the gears…"),
                                    QStringLiteral("Thought bubbling…"),
                                    QStringLiteral("Wondering away…"),
                                    QStringLiteral("Giving it a think…")};
    return labels;
}
} // namespace

// Begins with a fresh id, so there is a conversation to write into before anything is read. The
// poll timer is only connected here; `startPolling` or `pollIfVisible` starts it.
SupervisorConversation::SupervisorConversation(SupervisorParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_id(newConversationUuid()) {
    connect(&m_pollTimer, &QTimer::timeout, this, &SupervisorConversation::pollReplies);
}

bool SupervisorConversation::isApplicationActive() {
    // Without a GUI application nothing is ever on screen.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
           QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// Combines the local side (an entry being delivered or queued) with the server's own flag from the
// last latest-page read and the transfer's phase. Any one of them is enough.
bool SupervisorConversation::pending() const {
    const SupervisorOutbox &outbox = *m_parts.outbox;
    return !outbox.pendingEntry().isEmpty() || !outbox.queue().isEmpty() || m_serverPending ||
           m_workPhase == QLatin1String("waiting") || m_workPhase == QLatin1String("thinking");
}

QVariantList SupervisorConversation::reportableMessages() const {
    QVariantList reportable;
    if (!m_ready)
        return reportable;
    for (const QVariant &value : m_parts.messages->rows()) {
        const QVariantMap row = value.toMap();
        if (row.value(kRowRole).toString() != QLatin1String("assistant"))
            continue;
        const QString text = row.value(QStringLiteral("text")).toString();
        // `left` makes a copy, so a 200-character reply gives an 80-character title with line
        // breaks turned into spaces, while `text` stays whole.
        const QString title = text.isEmpty() ? QStringLiteral("Assistant attachment")
                                             : text.left(80).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Prepending turns the oldest-first rows into a newest-first list.
        reportable.prepend(
            QVariantMap{{kRowId, row.value(kRowId)}, {QStringLiteral("text"), text}, {QStringLiteral("title"), title}});
    }
    return reportable;
}

// Later rows overwrite earlier ones, so the last plan that `normalisePlan` accepts is returned. A
// row whose plan normalises to nothing is passed over.
std::pair<QString, QJsonObject> SupervisorConversation::latestPlan() const {
    std::pair<QString, QJsonObject> latest;
    for (const QVariant &value : m_parts.messages->rows()) {
        const QVariantMap row = value.toMap();
        const QJsonObject plan =
            normalisePlan(QJsonObject::fromVariantMap(row.value(QStringLiteral("workflow")).toMap()));
        if (!plan.isEmpty())
            latest = {row.value(kRowId).toString(), plan};
    }
    return latest;
}

// Searches from the end and looks only at whether the map is empty. Unlike `latestPlan`, it also
// counts a map that would not normalise.
QString SupervisorConversation::latestRowWithPlan() const {
    const QVariantList &rows = m_parts.messages->rows();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const QVariantMap row = it->toMap();
        if (!row.value(QStringLiteral("workflow")).toMap().isEmpty())
            return row.value(kRowId).toString();
    }
    return {};
}

// --- Reading --------------------------------------------------------------------------------------------

void SupervisorConversation::refresh(bool older) {
    // A recovery comes before any read, and the request for a page is not remembered.
    if (m_parts.saved->hasRecovery()) {
        m_parts.saved->recoverDeleted();
        return;
    }
    // While a read is in flight, a request for an older page is dropped, but one for the latest
    // page is noted and repeated by `readAnswered`.
    if (!m_readInFlight)
        read(m_id, older);
    else if (!older)
        m_rereadWanted = true;
}

// Decides as `refresh(false)` does, but takes no argument, so `readAnswered` can queue it by its
// member pointer.
void SupervisorConversation::readLatest() {
    if (m_parts.saved->hasRecovery())
        m_parts.saved->recoverDeleted();
    else if (m_readInFlight)
        m_rereadWanted = true;
    else
        read(m_id, false);
}

void SupervisorConversation::read(const QString &id, bool older) {
    const SupervisorAccess &access = *m_parts.access;
    // Busy blocks a read except while the outbox is sending, when reading is how a delivery can be
    // confirmed. An older page also needs a cursor; without one there is nothing before the loaded
    // rows.
    if (!access.isAuthorized() || (access.isBusy() && !m_parts.outbox->isSending()) || m_readInFlight ||
        !validUuid(id) || m_parts.deleted->contains(id) || (older && m_olderCursor.isEmpty()))
        return;
    m_readInFlight = true;
    // The answer carries this number back. `dropRead` and `reset` raise the counter, so an answer
    // to an earlier read no longer matches.
    const quint64 epoch = ++m_readEpoch;
    QJsonObject body{{QStringLiteral("action"), QStringLiteral("read")}, {QStringLiteral("conversationId"), id}};
    if (older)
        body.insert(QStringLiteral("before"), m_olderCursor);
    else
        body.insert(QStringLiteral("latest"), true);
    // Names the request awaiting confirmation, which the reply can repeat as `confirmedRequestId`.
    const QJsonObject pendingEntry = m_parts.outbox->pendingEntry();
    if (!pendingEntry.isEmpty())
        body.insert(QStringLiteral("requestId"), pendingEntry.value(QLatin1String("requestId")));
    QPointer<SupervisorConversation> self(this);
    m_parts.context->send(QStringLiteral("history"), body, true,
                          [self, epoch, id, older](int status, const QJsonObject &reply) {
                              if (self && self->m_readEpoch == epoch)
                                  self->readAnswered(id, older, status, reply);
                          });
}

// Sorts a 404 by what is known locally: deleted, not yet sent, new and empty, or lost. The order
// matters, as the last case starts a recovery and may only be reached once the harmless reasons
// for a 404 are ruled out.
bool SupervisorConversation::missingAnswered(const QString &id, const QString &serverError) {
    SupervisorAccess &access = *m_parts.access;
    SupervisorOutbox &outbox = *m_parts.outbox;
    const QVariantList &current = m_parts.messages->rows();
    if (serverError == QLatin1String("conversation_deleted")) {
        // Only the open conversation needs recovering; another one is just recorded as deleted and
        // saved.
        if (id == m_id) {
            m_parts.saved->recoverDeleted();
        } else {
            m_parts.deletion->remember(id);
            m_parts.saved->persist();
        }
        return true;
    }
    QSet<QString> queued;
    for (const QJsonValue &entry : outbox.queue())
        queued.insert(entryMessageId(entry.toObject()));
    // True for an empty list as well, so a queue without any rows on screen also counts as not yet
    // sent.
    const bool onlyQueued = std::all_of(current.begin(), current.end(),
                                        [&queued](const QVariant &row) { return queued.contains(rowIdOf(row)); });
    // The server cannot know a conversation whose messages are all still queued here. It is
    // therefore ready, and draining the queue can go ahead.
    if (outbox.pendingEntry().isEmpty() && !outbox.queue().isEmpty() && onlyQueued) {
        m_ready = true;
        access.clearErrorOf(SupervisorAccess::ConversationError);
        emit changed();
        outbox.drain();
        return true;
    }
    // A conversation with no rows and nothing outstanding is simply new, so the 404 is no error.
    if (current.isEmpty() && !pending()) {
        m_ready = true;
        access.clearErrorOf(SupervisorAccess::ConversationError);
        emit changed();
        return true;
    }
    // Rows that are not merely queued, with no delivery under way, mean the server no longer has
    // what it once had.
    if (outbox.pendingEntry().isEmpty()) {
        m_parts.saved->recoverDeleted();
        return true;
    }
    // A delivery is still unconfirmed, so `readAnswered` treats the 404 as a failed refresh and
    // keeps the rows.
    return false;
}

// Any of three signs will do, since the reply may hold only one page and the sent message may lie
// outside it.
bool SupervisorConversation::pendingConfirmed(const QJsonObject &entry, const QJsonObject &reply,
                                              const QVariantList &fetched, const QSet<QString> &fetchedIds) {
    const QString requestId = entry.value(QLatin1String("requestId")).toString();
    if (reply.value(QLatin1String("confirmedRequestId")) == entry.value(QLatin1String("requestId")) ||
        fetchedIds.contains(entryMessageId(entry)))
        return true;
    return std::any_of(fetched.begin(), fetched.end(), [&requestId](const QVariant &row) {
        const QVariantMap message = row.toMap();
        return message.value(kRowRole).toString() == QLatin1String("assistant") &&
               message.value(QStringLiteral("requestId")).toString() == requestId;
    });
}

// Validates the whole answer before touching the rows, then merges, settles the pending entry,
// updates the state and replaces the rows. An early return therefore leaves the conversation as it
// was, apart from the read flags and what `missingAnswered` does.
void SupervisorConversation::readAnswered(const QString &id, bool older, int status, const QJsonObject &reply) {
    SupervisorAccess &access = *m_parts.access;
    SupervisorOutbox &outbox = *m_parts.outbox;
    // Cleared ahead of the early returns, as a flag left set would block later reads.
    m_readInFlight = false;
    if (m_rereadWanted) {
        m_rereadWanted = false;
        // Queued, so that the next read starts from the event loop after this answer has been
        // merged and its pending entry settled.
        QMetaObject::invokeMethod(this, &SupervisorConversation::readLatest, Qt::QueuedConnection);
    }
    const QVariantList &current = m_parts.messages->rows();
    if (status == 404 && missingAnswered(id, reply.value(QLatin1String("error")).toString()))
        return;
    const QJsonValue messages = reply.value(QLatin1String("messages"));
    // The reply must name the conversation that was asked for, or its messages could be merged
    // into another one.
    if (!isSupervisorSuccess(status) || reply.value(QLatin1String("id")) != QJsonValue(id) || !messages.isArray()) {
        access.setError(QStringLiteral("Assistant could not refresh. Your saved conversation is kept."),
                        SupervisorAccess::ConversationError);
        return;
    }

    QVariantList fetched;
    QSet<QString> fetchedIds;
    for (const QJsonValue &value : messages.toArray()) {
        const QVariantMap message = normalizeMessage(value.toObject());
        // One unreadable message or repeated id rejects the whole page, before any row has
        // changed.
        if (message.isEmpty() || fetchedIds.contains(message.value(kRowId).toString())) {
            access.setError(QStringLiteral("The saved reply could not be read."), SupervisorAccess::ConversationError);
            return;
        }
        fetchedIds.insert(message.value(kRowId).toString());
        fetched.append(message);
    }
    const QString next = reply.value(QLatin1String("olderCursor")).toString().left(kMaxReadCursor);
    const QJsonObject previousPending = outbox.pendingEntry();
    const QString pendingMessageId = entryMessageId(previousPending);
    QVariantList kept;
    QSet<QString> currentIds;
    for (const QVariant &row : current) {
        const QString rowIdText = rowIdOf(row);
        currentIds.insert(rowIdText);
        // Keeps the rows the page does not contain. The pending message is left out because it is
        // added again at the end if it is still unconfirmed.
        if (!fetchedIds.contains(rowIdText) && (previousPending.isEmpty() || rowIdText != pendingMessageId))
            kept.append(row);
    }
    QVariantList merged;
    // With rows 1 to 50 loaded and a latest page of 41 to 60 that has older ones before it, rows 1
    // to 40 stay in front and the result is 1 to 60. An empty cursor means the page reaches back
    // to the start, so it replaces the rows outright.
    const bool keptInFront = !older && !next.isEmpty() && !kept.isEmpty();
    // An older page goes in front: 21 to 40 fetched before 41 to 60 kept.
    if (older)
        merged = fetched + kept;
    else if (keptInFront)
        merged = kept + fetched;
    else
        merged = fetched;

    // An assistant message that was not on screen before is the awaited reply, so "idle" no longer
    // has to be held back. Older pages do not count, as their replies are unseen but not new.
    if (!older && m_idleHoldUntil > 0) {
        for (const QVariant &row : std::as_const(fetched)) {
            const QVariantMap message = row.toMap();
            if (message.value(kRowRole).toString() == QLatin1String("assistant") &&
                (current.isEmpty() || !currentIds.contains(message.value(kRowId).toString()))) {
                m_idleHoldUntil = 0;
                break;
            }
        }
    }
    const QString previousCursor = m_olderCursor;
    const bool previousServerPending = m_serverPending;
    // When earlier rows were kept, the old cursor still points before the first of them. The new
    // one would point into the middle and fetch loaded rows again.
    if (!keptInFront)
        m_olderCursor = next;

    if (!previousPending.isEmpty()) {
        if (pendingConfirmed(previousPending, reply, fetched, fetchedIds)) {
            // Emptied before `withDeliveryStates` and `drain` run below, so both see the delivery
            // as done.
            outbox.setPending(QJsonObject());
            access.clearErrorOf(SupervisorAccess::DeliveryError);
            emit delivered();
        } else {
            const QVariantMap pendingMessage =
                normalizeMessage(previousPending.value(QLatin1String("message")).toObject());
            // An unconfirmed message goes back on as the last row, so it does not vanish while its
            // delivery is open.
            if (!pendingMessage.isEmpty())
                merged.append(pendingMessage);
        }
    }
    m_ready = true;
    m_unavailable = false;
    // Only a latest page tells whether a reply is under way. A missing value or one that is not
    // the boolean true counts as no.
    if (!older)
        m_serverPending = reply.value(QLatin1String("pending")) == QJsonValue(true);
    // Reading another conversation makes it the open one once its answer is accepted, and the
    // reply phase of the previous one ends.
    if (id != m_id) {
        m_workPhase = QStringLiteral("idle");
        m_idleHoldUntil = 0;
        m_id = id;
    }
    // `current` may refer to the model's own list, which `replace` changes, so the comparison
    // below needs a separate copy.
    const QVariantList before = current;
    m_parts.messages->replace(outbox.withDeliveryStates(merged));
    pollIfVisible();
    access.clearErrorOf(SupervisorAccess::ConversationError);
    // An unchanged poll skips the save and drains at once. Otherwise the queue waits until the
    // merged state is saved, and a failed save leaves it undrained here.
    if (m_parts.messages->rows() == before && outbox.pendingEntry() == previousPending &&
        m_serverPending == previousServerPending && m_olderCursor == previousCursor) {
        outbox.drain();
    } else {
        QPointer<SupervisorConversation> self(this);
        m_parts.saved->persist([self](bool ok) {
            if (self && ok)
                self->m_parts.outbox->drain();
        });
    }
    emit changed();
    if (!older)
        m_parts.transfer->checkReplyStatus();
}

void SupervisorConversation::markDisplayed(const QVariantList &visibleIds) {
    const SupervisorAccess &access = *m_parts.access;
    // A reply counts as seen only when the page is visible in the active application and the rows
    // are settled, not while a read may replace them.
    if (!access.isVisible() || !access.isAuthorized() || !m_ready || m_unavailable || m_readInFlight ||
        !isApplicationActive())
        return;
    QSet<QString> visible;
    for (const QVariant &id : visibleIds)
        visible.insert(id.toString());
    QJsonArray marked;
    // Goes through the rows instead of the given ids, which puts the marks in conversation order
    // and leaves out unknown ids and the user's own messages.
    for (const QVariant &value : m_parts.messages->rows()) {
        const QVariantMap row = value.toMap();
        const QString id = row.value(kRowId).toString();
        if (row.value(kRowRole).toString() == QLatin1String("assistant") && validUuid(id) && visible.contains(id))
            marked.append(id);
    }
    // Drops from the front, so of 130 marks the oldest 10 go and the latest 120 are sent.
    while (marked.size() > kMaxReadMarks)
        marked.removeFirst();
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("read")},
                           {QStringLiteral("conversationId"), m_id},
                           {QStringLiteral("messageIds"), marked}};
    // Skips the request when the same body was already acknowledged. `QJsonObject` keeps its keys
    // sorted, so equal content gives equal compact text.
    if (!marked.isEmpty() && QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)) !=
                                 m_parts.notifications->acknowledgedRead())
        m_parts.notifications->request(body);
}

// Runs on each timer tick and reads only when an answer could matter: the page is on screen, no
// read is in flight, and there are rows or something outstanding.
void SupervisorConversation::pollReplies() {
    const SupervisorAccess &access = *m_parts.access;
    if (access.isVisible() && access.isAuthorized() && !m_unavailable &&
        (!access.isBusy() || m_parts.outbox->isSending()) && !m_readInFlight &&
        (pending() || m_parts.messages->rowCount() > 0) && isApplicationActive())
        refresh(false);
}

void SupervisorConversation::pollIfVisible() {
    // Starting a running `QTimer` restarts it, so after an answer the next poll is a full interval
    // away.
    if (m_parts.access->isVisible())
        m_pollTimer.start();
}

// --- Replies under way ------------------------------------------------------------------------------------

void SupervisorConversation::captionReceived(const QString &caption) {
    if (m_parts.drafts->takeCaption(m_id, caption))
        m_parts.outbox->setDraft(QString());
    // Set before the phase becomes "waiting", so an "idle" reported by the transfer cannot end the
    // wait at once.
    m_idleHoldUntil = WallClock::msecsSinceEpoch() + kCaptionHoldMs;
    m_workPhase = QStringLiteral("waiting");
    pickReplyLabel();
    emit changed();
    readLatest();
    if (m_parts.access->isAuthorized())
        m_parts.history->load(QString(), QStringLiteral("all"));
}

// Removing the current label first means the new one always differs: 17 of the 18 remain, and
// `bounded` picks an index from 0 to 16.
void SupervisorConversation::pickReplyLabel() {
    QStringList choices = replyLabels();
    choices.removeAll(m_replyLabel);
    m_replyLabel = choices.at(QRandomGenerator::global()->bounded(int(choices.size())));
}

// Within the hold only "idle" is refused; "thinking", for example, is taken immediately. An "idle"
// 10 seconds after a caption is ignored, while one after 16 seconds is accepted.
void SupervisorConversation::takeTransferPhase(const QString &phase) {
    if (phase.isEmpty() || phase == m_workPhase ||
        (phase == QLatin1String("idle") && WallClock::msecsSinceEpoch() < m_idleHoldUntil))
        return;
    m_workPhase = phase;
    emit changed();
}

// Nothing is cancelled on the network: the raised epoch makes the answer a stale one, and clearing
// the flag lets a new read start without waiting for it.
void SupervisorConversation::dropRead(bool forgetReread) {
    ++m_readEpoch;
    m_readInFlight = false;
    if (forgetReread)
        m_rereadWanted = false;
}

// Clears what belongs to one conversation's replies and paging. Without this the next conversation
// could seem to be waiting, or page back with a foreign cursor.
void SupervisorConversation::forgetProgress() {
    m_serverPending = false;
    m_workPhase = QStringLiteral("idle");
    m_idleHoldUntil = 0;
    m_olderCursor.clear();
}

// Returns to the state of a new object, with a new id and the poll stopped. It emits nothing, so
// announcing the change is left to the caller.
void SupervisorConversation::reset() {
    m_workPhase = QStringLiteral("idle");
    m_idleHoldUntil = 0;
    m_rereadWanted = false;
    m_ready = false;
    m_unavailable = false;
    ++m_readEpoch;
    m_pollTimer.stop();
    m_serverPending = false;
    m_readInFlight = false;
    m_id = newConversationUuid();
    m_olderCursor.clear();
}

// --- Switching --------------------------------------------------------------------------------------------

void SupervisorConversation::open(const QString &id) {
    if (id != m_id)
        switchConversation(id);
}

// A new conversation is just a switch to an id the server has not seen; the 404 to its first read
// is handled by `missingAnswered`.
void SupervisorConversation::startNew() {
    switchConversation(newConversationUuid());
}

// Parks the old queue, opens the new conversation locally, saves, and only then reads from the
// server. Busy stays set until the save returns.
void SupervisorConversation::switchConversation(const QString &id) {
    SupervisorAccess &access = *m_parts.access;
    SupervisorOutbox &outbox = *m_parts.outbox;
    // Refuses while anything is tied to the present conversation, such as a message being
    // accepted, a recovery, a file batch or a voice start. A plain send does not block the switch.
    if (!access.isAuthorized() || !access.isLoaded() || outbox.isAccepting() || m_parts.saved->isRecovering() ||
        (access.isBusy() && !outbox.isSending()) || m_parts.batch->isBusy() || !m_parts.voiceStart->isIdle() ||
        !validUuid(id) || m_parts.deleted->contains(id))
        return;
    // Needs the old `m_id`, so it comes before the id changes.
    outbox.park(m_id);
    const quint64 epoch = outbox.advance();
    // An answer for the old conversation would otherwise set `m_id` back to it in `readAnswered`.
    dropRead();
    outbox.setSending(false);
    access.setBusy(true);
    outbox.unpark(id);
    m_id = id;
    m_ready = false;
    m_unavailable = false;
    forgetProgress();
    access.clearError();
    // After `unpark`, so the delivery states are worked out from the new conversation's queue.
    m_parts.messages->replace(outbox.withDeliveryStates({}));
    m_parts.drafts->open(id);
    outbox.announceDraft();
    emit changed();
    outbox.watchUnconfirmed();
    QPointer<SupervisorConversation> self(this);
    m_parts.saved->persist([self, epoch](bool ok) {
        // If the outbox epoch has moved on, the busy flag and the read belong to whatever advanced
        // it.
        if (!self || self->m_parts.outbox->epoch() != epoch)
            return;
        self->m_parts.access->setBusy(false);
        // A failed save pauses the outbox and skips the read, so the new conversation stays open
        // but not ready.
        if (!ok) {
            self->m_parts.outbox->setPaused(true);
            emit self->changed();
            return;
        }
        emit self->changed();
        self->readLatest();
    });
}
