// Reading the open conversation page by page, merging it with the messages that exist only here, and
// the read marks of replies the user has seen.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include "service/supervisor/SupervisorMessage.hpp"
#include "service/supervisor/SupervisorNotifications.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"

namespace {
const QString kRowId = QStringLiteral("id");
const QString kRowRole = QStringLiteral("role");
const QString kRowCreatedAt = QStringLiteral("createdAt");
const QString kRowDeliveryState = QStringLiteral("deliveryState");

QString rowIdOf(const QVariant &row) {
    return row.toMap().value(kRowId).toString();
}

// An entry without a message gives an empty string.
QString entryMessageId(const QJsonObject &entry) {
    return entry.value(QLatin1String("message")).toObject().value(QLatin1String("id")).toString();
}

// Shows a pending or queued entry: marks its row, or adds its message when the row is not there.
void applyDeliveryState(QVariantList &rows, const QJsonObject &entry, const QString &state) {
    QVariantMap message = normalizeMessage(entry.value(QLatin1String("message")).toObject());
    if (message.isEmpty())
        return;
    const QString queuedAt = entry.value(QLatin1String("queuedAt")).toString();
    for (QVariant &value : rows) {
        QVariantMap row = value.toMap();
        if (row.value(kRowId).toString() != message.value(kRowId).toString())
            continue;
        // The row's own time is kept; the queue time only fills an empty one, so a time from the
        // server is not overwritten. The row is a copy and must be written back to the list.
        row.insert(kRowDeliveryState, state);
        if (row.value(kRowCreatedAt).toString().isEmpty())
            row.insert(kRowCreatedAt, queuedAt);
        value = row;
        return;
    }
    message.insert(kRowCreatedAt, queuedAt);
    message.insert(kRowDeliveryState, state);
    rows.append(message);
}
} // namespace

// Rebuilds the delivery labels from the current request and queue rather than editing them. Old
// labels are removed first, so a message that has been confirmed loses its "Sending…" without
// further work. The rows are then put in time order.
QVariantList ZarnithSupervisor::withDeliveryStates(QVariantList rows) const {
    for (QVariant &value : rows) {
        QVariantMap row = value.toMap();
        if (row.remove(kRowDeliveryState) > 0)
            value = row;
    }
    if (!m_pendingRequest.isEmpty())
        applyDeliveryState(rows, m_pendingRequest,
                           m_textSending ? QStringLiteral("Sending…") : QStringLiteral("Checking delivery…"));
    // Only the head of a paused queue is marked as failed, since the others wait behind it. Three
    // paused entries show "Not sent", "Queued", "Queued".
    for (qsizetype index = 0; index < m_outbox.size(); ++index)
        applyDeliveryState(rows, m_outbox.at(index).toObject(),
                           index == 0 && m_outboxPaused ? QStringLiteral("Not sent") : QStringLiteral("Queued"));
    if (rows.isEmpty())
        return rows;
    QList<std::pair<QDateTime, QVariant>> timed;
    timed.reserve(rows.size());
    for (const QVariant &row : std::as_const(rows)) {
        const QDateTime time = QDateTime::fromString(row.toMap().value(kRowCreatedAt).toString(), Qt::ISODateWithMs);
        // One missing or unreadable time leaves the whole list in its given order, because such a
        // row has no place in a sort by time.
        if (!time.isValid())
            return rows;
        timed.append({time, row});
    }
    // A stable sort keeps messages with equal times in the order they had.
    std::stable_sort(timed.begin(), timed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QVariantList sorted;
    sorted.reserve(timed.size());
    for (const auto &entry : std::as_const(timed))
        sorted.append(entry.second);
    return sorted;
}

// A call during a running read only sets a flag, so five calls in that time lead to one further
// read, not five. An unfinished recovery comes before reading.
void ZarnithSupervisor::readLatest() {
    if (!m_recovery.isEmpty())
        recoverDeleted();
    else if (m_readInFlight)
        m_rereadWanted = true;
    else
        readConversation(m_conversationId, false);
}

void ZarnithSupervisor::readConversation(const QString &id, bool older) {
    // A busy state blocks reading unless it comes from a text send, whose reply may already be on
    // the server. An older page needs the cursor left by an earlier read.
    if (!m_authorized || (m_busy && !m_textSending) || m_readInFlight || !validUuid(id) || isDeleted(id) ||
        (older && m_olderCursor.isEmpty()))
        return;
    m_readInFlight = true;
    // `switchConversation` also raises this number, so an answer for the conversation just left is
    // dropped before it can touch the new one.
    const quint64 epoch = ++m_readEpoch;
    QJsonObject body{{QStringLiteral("action"), QStringLiteral("read")}, {QStringLiteral("conversationId"), id}};
    if (older)
        body.insert(QStringLiteral("before"), m_olderCursor);
    else
        body.insert(QStringLiteral("latest"), true);
    // Names the unconfirmed request, so that the reply can report it in `confirmedRequestId`,
    // which `readAnswered` compares.
    if (!m_pendingRequest.isEmpty())
        body.insert(QStringLiteral("requestId"), m_pendingRequest.value(QLatin1String("requestId")));
    QPointer<ZarnithSupervisor> self(this);
    request(QStringLiteral("history"), body, true, [self, epoch, id, older](int status, const QJsonObject &reply) {
        if (self && self->m_readEpoch == epoch)
            self->readAnswered(id, older, status, reply);
    });
}

void ZarnithSupervisor::readAnswered(const QString &id, bool older, int status, const QJsonObject &reply) {
    m_readInFlight = false;
    if (m_rereadWanted) {
        m_rereadWanted = false;
        // Queued, so that the next read starts after this answer has been merged completely and
        // not in the middle of it.
        QMetaObject::invokeMethod(this, &ZarnithSupervisor::readLatest, Qt::QueuedConnection);
    }
    const QString serverError = reply.value(QLatin1String("error")).toString();
    const QVariantList &current = m_messages.rows();
    if (status == 404 && serverError == QLatin1String("conversation_deleted")) {
        if (id == m_conversationId) {
            recoverDeleted();
        } else {
            rememberDeleted(id);
            persist();
        }
        return;
    }
    // Any other 404 means the server does not have this conversation, and what is held here
    // decides why. If only queued messages are shown, it has not started yet and sending the queue
    // may begin. If nothing is shown or waiting, it is new and empty. If other rows are shown and
    // no request is pending, it is treated as deleted. With a request pending, the code falls
    // through to the refresh error and the rows stay.
    if (status == 404) {
        QSet<QString> queued;
        for (const QJsonValue &entry : std::as_const(m_outbox))
            queued.insert(entryMessageId(entry.toObject()));
        const bool onlyQueued = std::all_of(current.begin(), current.end(),
                                            [&queued](const QVariant &row) { return queued.contains(rowIdOf(row)); });
        if (m_pendingRequest.isEmpty() && !m_outbox.isEmpty() && onlyQueued) {
            m_conversationReady = true;
            clearErrorOf(ConversationError);
            emit changed();
            drainOutbox();
            return;
        }
        if (current.isEmpty() && !pending()) {
            m_conversationReady = true;
            clearErrorOf(ConversationError);
            emit changed();
            return;
        }
        if (m_pendingRequest.isEmpty()) {
            recoverDeleted();
            return;
        }
    }
    const QJsonValue messages = reply.value(QLatin1String("messages"));
    // The reply must repeat the requested id, so that another conversation's messages are not
    // merged into this one.
    if (!isSupervisorSuccess(status) || reply.value(QLatin1String("id")) != QJsonValue(id) || !messages.isArray()) {
        setError(QStringLiteral("Assistant could not refresh. Your saved conversation is kept."), ConversationError);
        return;
    }

    QVariantList fetched;
    QSet<QString> fetchedIds;
    for (const QJsonValue &value : messages.toArray()) {
        const QVariantMap message = normalizeMessage(value.toObject());
        // One unreadable or repeated message rejects the whole page. Nothing has been merged at
        // this point, so the rows and the cursor stay as they were.
        if (message.isEmpty() || fetchedIds.contains(message.value(kRowId).toString())) {
            setError(QStringLiteral("The saved reply could not be read."), ConversationError);
            return;
        }
        fetchedIds.insert(message.value(kRowId).toString());
        fetched.append(message);
    }
    const QString next = reply.value(QLatin1String("olderCursor")).toString().left(kMaxReadCursor);
    const QString pendingMessageId = entryMessageId(m_pendingRequest);
    QVariantList kept;
    QSet<QString> currentIds;
    for (const QVariant &row : current) {
        const QString rowIdText = rowIdOf(row);
        currentIds.insert(rowIdText);
        // The pending message is left out here because it is added at the end below if still
        // unconfirmed; keeping it as well would show it twice.
        if (!fetchedIds.contains(rowIdText) && (m_pendingRequest.isEmpty() || rowIdText != pendingMessageId))
            kept.append(row);
    }
    QVariantList merged;
    // A latest page with an older cursor is only the tail of the conversation, so rows missing
    // from it are earlier pages and go in front. Example: m1 to m4 are shown and the page holds m3
    // to m5. With a cursor the result is m1 to m5; without one the page is the whole conversation
    // and the result is m3 to m5. Queued messages lost this way are put back by
    // `withDeliveryStates`.
    const bool keptInFront = !older && !next.isEmpty() && !kept.isEmpty();
    if (older)
        merged = fetched + kept;
    else if (keptInFront)
        merged = kept + fetched;
    else
        merged = fetched;

    // A reply from the assistant that was not shown before ends the hold at once. Older pages do
    // not count, since their messages are new only to this list.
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
    const QJsonObject previousPending = m_pendingRequest;
    const bool previousServerPending = m_serverPending;
    // When earlier rows stay in front, the old cursor still points before the first of them.
    // Taking the new one would load pages that are already shown.
    if (!keptInFront)
        m_olderCursor = next;

    // Three signs confirm delivery: the server names the request, the page holds the message
    // itself, or an assistant message refers to the request. Without any of them the message is
    // appended again, so that it stays visible with its delivery state.
    if (!m_pendingRequest.isEmpty()) {
        const QString requestId = m_pendingRequest.value(QLatin1String("requestId")).toString();
        bool confirmed =
            reply.value(QLatin1String("confirmedRequestId")) == m_pendingRequest.value(QLatin1String("requestId")) ||
            fetchedIds.contains(pendingMessageId);
        for (qsizetype index = 0; !confirmed && index < fetched.size(); ++index) {
            const QVariantMap message = fetched.at(index).toMap();
            confirmed = message.value(kRowRole).toString() == QLatin1String("assistant") &&
                        message.value(QStringLiteral("requestId")).toString() == requestId;
        }
        if (confirmed) {
            m_pendingRequest = QJsonObject();
            clearErrorOf(DeliveryError);
            emit sent();
        } else {
            const QVariantMap pendingMessage =
                normalizeMessage(previousPending.value(QLatin1String("message")).toObject());
            if (!pendingMessage.isEmpty())
                merged.append(pendingMessage);
        }
    }
    m_conversationReady = true;
    m_conversationUnavailable = false;
    // An older page leaves the flag alone; only the latest page updates it.
    if (!older)
        m_serverPending = reply.value(QLatin1String("pending")) == QJsonValue(true);
    if (id != m_conversationId) {
        m_workPhase = QStringLiteral("idle");
        m_idleHoldUntil = 0;
        m_conversationId = id;
    }
    // Must be a copy: `current` refers to the model's own list, which `replace` changes, so
    // comparing with it would never find a difference.
    const QVariantList before = current;
    m_messages.replace(withDeliveryStates(merged));
    if (m_visible)
        m_replyPollTimer.start();
    clearErrorOf(ConversationError);
    // If nothing changed there is nothing to save and the queue can go on at once. Otherwise the
    // new state is saved first, and the queue waits if saving fails, so that sending does not run
    // ahead of the stored state.
    if (m_messages.rows() == before && m_pendingRequest == previousPending &&
        m_serverPending == previousServerPending && m_olderCursor == previousCursor) {
        drainOutbox();
    } else {
        QPointer<ZarnithSupervisor> self(this);
        persist([self](bool ok) {
            if (self && ok)
                self->drainOutbox();
        });
    }
    emit changed();
    if (!older)
        m_transfer->checkReplyStatus();
}

// Marks replies as read only while the user can really see them: the view is visible, the
// application is active, the conversation is loaded and no read is running that may still change
// the rows.
void ZarnithSupervisor::markDisplayed(const QVariantList &visibleIds) {
    if (!m_visible || !m_authorized || !m_conversationReady || m_conversationUnavailable || m_readInFlight ||
        !isApplicationActive())
        return;
    QSet<QString> visible;
    for (const QVariant &id : visibleIds)
        visible.insert(id.toString());
    QJsonArray marked;
    // Walks the model rather than the given ids, so the marks follow the order of the conversation
    // and unknown ids, user messages and invalid ids drop out.
    for (const QVariant &value : m_messages.rows()) {
        const QVariantMap row = value.toMap();
        const QString id = row.value(kRowId).toString();
        if (row.value(kRowRole).toString() == QLatin1String("assistant") && validUuid(id) && visible.contains(id))
            marked.append(id);
    }
    // Over the limit, the earliest marks go first and the newest replies keep theirs; with two too
    // many, the first two are dropped.
    while (marked.size() > kMaxReadMarks)
        marked.removeFirst();
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("read")},
                           {QStringLiteral("conversationId"), m_conversationId},
                           {QStringLiteral("messageIds"), marked}};
    // Calls with the same replies in view build the same compact text, because a JSON object keeps
    // its keys sorted. A body equal to the acknowledged one is not sent again.
    if (!marked.isEmpty() &&
        QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)) != m_notifications->acknowledgedRead())
        notificationRequest(body);
}
