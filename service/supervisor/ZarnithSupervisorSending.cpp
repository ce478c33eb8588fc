// The supervisor's text path: the checks before a request, the outbox saved before anything leaves, one
// delivery at a time through "chat" confirmed by its request id, and retries under the same id.
#include <QJsonArray>
#include <QPointer>
#include <QRandomGenerator>

#include "service/supervisor/SupervisorMessage.hpp"
#include "service/supervisor/SupervisorOutboxEntry.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"

namespace {
const QString kSendingPreviousReply = QStringLiteral("Check the previous reply before sending another request.");
const QString kSendingNotSent =
    QStringLiteral("Message was not sent. It is saved here; use Retry unsent in the chat menu.");
// Shown while the request stays pending, in contrast to the text above, which goes with a message
// put back in the queue.
const QString kSendingNotConfirmed = QStringLiteral(
    "Delivery is not confirmed yet. Your messages are saved; checking automatically without sending duplicates.");

// pickReplyLabel() removes the current label before it draws, so the list needs at least two
// different entries.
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

// Refusals of the server after which the message was surely not taken: it waits for the user's retry.
bool isRejection(int status, const QString &error) {
    // Other failures, such as 500 or no answer at all, leave it open whether the message was
    // taken, so it must stay pending. A 409 counts as a refusal only with this one error.
    static const QList<int> refused{400, 401, 402, 403, 413, 422, 429};
    return refused.contains(status) || (status == 409 && error == QLatin1String("support_pilot_busy"));
}
} // namespace

// With text true a message may join the queue while another text delivery is running; false is the
// stricter check for other requests. Each refusal sets the error shown to the user, so call it
// only in answer to a user's action.
bool ZarnithSupervisor::canRequest(bool text) {
    if (m_conversationUnavailable) {
        setError(QStringLiteral("Choose another conversation or start a new one before sending."), ConversationError);
        return false;
    }
    if (!m_authorized || !m_loaded) {
        setError(QStringLiteral("Reconnect Assistant before continuing."), GeneralError);
        return false;
    }
    // During a text delivery both m_busy and m_textSending are set: canRequest(true) passes the
    // busy test and canRequest(false) fails it. Busy for another reason stops both.
    if (!m_conversationReady || (m_busy && !(text && m_textSending)) || (!text && m_readInFlight) || m_voiceStarting ||
        m_voice->phase() != QLatin1String("idle") || (!text && pending())) {
        setError(kSendingPreviousReply, GeneralError);
        return false;
    }
    // A consent still being saved does not count yet.
    if (!m_consent || m_consentSaving) {
        setError(QStringLiteral("Allow AI sharing before sending a message or starting voice."), GeneralError);
        return false;
    }
    return true;
}

// Counts the open queue, its pending request and the parked conversations. Three waiting, one
// pending and a parked conversation with two waiting and one pending make seven. send() and
// restoreParked() hold this sum to the same limit.
int ZarnithSupervisor::queuedTotal() const {
    qsizetype total = m_outbox.size() + (m_pendingRequest.isEmpty() ? 0 : 1);
    for (const QJsonValue &value : m_parked) {
        const QJsonObject parked = value.toObject();
        total += parked.value(QLatin1String("outbox")).toArray().size();
        total += parked.value(QLatin1String("pending")).toObject().isEmpty() ? 0 : 1;
    }
    return int(total);
}

void ZarnithSupervisor::pickReplyLabel() {
    QStringList choices = replyLabels();
    // Leaves out the label in use, so the text changes visibly with each message.
    choices.removeAll(m_replyLabel);
    m_replyLabel = choices.at(QRandomGenerator::global()->bounded(int(choices.size())));
}

void ZarnithSupervisor::send() {
    // canRequest() comes last because it sets an error, while a second press during a save is
    // ignored without one.
    if (m_batch.isBusy() || m_acceptingMessage || !canRequest(true))
        return;
    // With files selected the draft is their caption; the transfer's signals carry the rest.
    if (m_transfer->isSelected()) {
        m_transfer->send(m_drafts.text());
        return;
    }
    const QString draftText = m_drafts.text();
    const QString text = draftText.trimmed();
    // The limit is on UTF-8 bytes of the trimmed text: "é" counts as two, so a text can be too
    // long with far fewer characters than the number in the message.
    if (text.isEmpty() || SupervisorOutboxEntry::utf8Bytes(text) > SupervisorOutboxEntry::kMaxTextBytes) {
        setError(QStringLiteral("Write a message of up to 8,000 bytes."), GeneralError);
        return;
    }
    // Uses >= because the new entry still needs a place; a restored queue that is exactly full is
    // accepted.
    if (queuedTotal() >= kMaxQueued) {
        setError(QStringLiteral("Your outgoing queue is full. Let a message finish sending before adding more."),
                 GeneralError);
        return;
    }
    const QJsonObject entry = SupervisorOutboxEntry::create(m_conversationId, text);
    // Holds back drainOutbox() and further sends until the entry is stored, so no message leaves
    // before it is saved.
    m_acceptingMessage = true;
    m_outbox.append(entry);
    rebuildRows();
    // The composer empties at once. The untrimmed draft travels with the callback in case it has
    // to come back.
    setDraft(QString());
    m_error.clear();
    m_errorKind = GeneralError;
    pickReplyLabel();
    emit changed();
    // recoverDeleted() raises this number, after which the callback must not touch the queue of
    // the new conversation.
    const quint64 epoch = m_conversationEpoch;
    QPointer<ZarnithSupervisor> self(this);
    persist([self, epoch, entry, draftText](bool ok) {
        if (self && self->m_conversationEpoch == epoch)
            self->queuedSaved(entry, draftText, ok);
    });
}

void ZarnithSupervisor::queuedSaved(const QJsonObject &entry, const QString &draftText, bool ok) {
    // Cleared before drainOutbox(), which returns while it is set.
    m_acceptingMessage = false;
    if (ok) {
        emit sent();
        emit changed();
        drainOutbox();
        return;
    }
    // Not saved, so not sent: the message is taken back and its text returns to the composer.
    const QString requestId = SupervisorOutboxEntry::requestId(entry);
    const QString messageId = SupervisorOutboxEntry::messageId(entry);
    // Looked up by request id rather than by position, and from the end so that a removal does not
    // shift entries still to be visited.
    for (qsizetype index = m_outbox.size() - 1; index >= 0; --index)
        if (SupervisorOutboxEntry::requestId(m_outbox.at(index).toObject()) == requestId)
            m_outbox.removeAt(index);
    QVariantList rows = m_messages.rows();
    rows.removeIf([&messageId](const QVariant &row) { return row.toMap().value(QStringLiteral("id")) == messageId; });
    m_messages.replace(withDeliveryStates(rows));
    // Text typed during the save is kept after the returned text: "Hello" and a new draft "Bye"
    // become "Hello", a blank line and "Bye".
    const QString text = m_drafts.text().isEmpty() ? draftText : draftText + QStringLiteral("\n\n") + m_drafts.text();
    // Together the two texts may exceed the limit. Then the message goes back into the queue,
    // paused, and the new draft is left alone, so neither is lost.
    if (SupervisorOutboxEntry::utf8Bytes(text) > SupervisorOutboxEntry::kMaxTextBytes) {
        m_outbox.prepend(entry);
        m_outboxPaused = true;
        rebuildRows();
    } else {
        setDraft(text);
    }
    persist();
    emit changed();
}

// Starts one delivery at most and is called whenever something that blocked it may have ended. The
// guards are silent, since no user action need be behind the call.
void ZarnithSupervisor::drainOutbox() {
    if (!m_authorized || !m_loaded || !m_consent || m_consentSaving || !m_conversationReady ||
        m_conversationUnavailable || m_busy || m_acceptingMessage || m_outboxPaused || !m_pendingRequest.isEmpty() ||
        m_outbox.isEmpty() || m_voiceStarting || m_voice->phase() != QLatin1String("idle"))
        return;
    // A read still in flight is disregarded when it returns.
    ++m_readEpoch;
    m_readInFlight = false;
    m_rereadWanted = false;
    // The entry becomes the pending request before the save and before the request, so a restart
    // finds it as possibly sent and does not send it again by itself.
    const QJsonObject entry = m_outbox.takeAt(0).toObject();
    m_pendingRequest = entry;
    m_textSending = true;
    m_busy = true;
    rebuildRows();
    emit changed();
    const quint64 epoch = m_conversationEpoch;
    // Consent withdrawn and given again during the save would look unchanged by its flag alone;
    // the number shows it.
    const quint64 consentEpoch = m_consentEpoch;
    QPointer<ZarnithSupervisor> self(this);
    persist([self, epoch, consentEpoch, entry](bool ok) {
        if (self && self->m_conversationEpoch == epoch)
            self->sendSaved(entry, consentEpoch, ok);
    });
}

void ZarnithSupervisor::sendSaved(const QJsonObject &entry, quint64 consentEpoch, bool ok) {
    // Consent is checked again because it may have changed while the save ran.
    if (ok && m_consent && !m_consentSaving && m_consentEpoch == consentEpoch) {
        const quint64 epoch = m_conversationEpoch;
        QPointer<ZarnithSupervisor> self(this);
        request(QStringLiteral("chat"), SupervisorOutboxEntry::body(entry), true,
                [self, epoch, entry](int status, const QJsonObject &reply) {
                    if (self && self->m_conversationEpoch == epoch)
                        self->chatAnswered(entry, status, reply);
                });
        return;
    }
    // Abandoned before anything was sent.
    m_pendingRequest = QJsonObject();
    // Back to the front, so the order of the messages holds. The queue is paused only when the
    // save failed; after a change of consent, drainOutbox() decides by the consent itself.
    m_outbox.prepend(entry);
    m_outboxPaused = !ok;
    m_textSending = false;
    m_busy = false;
    rebuildRows();
    persist();
    emit changed();
}

// A matching reply settles the request, a clear refusal returns it to the queue, and anything else
// leaves it pending. Only a settled request lets the next message follow.
void ZarnithSupervisor::chatAnswered(const QJsonObject &entry, int status, const QJsonObject &reply) {
    const QString requestId = SupervisorOutboxEntry::requestId(entry);
    if (requestId != SupervisorOutboxEntry::requestId(m_pendingRequest)) {
        // Settled meanwhile, by a read.
        m_textSending = false;
        m_busy = false;
        emit changed();
        drainOutbox();
        return;
    }
    const QVariantMap message = normalizeMessage(reply);
    const QJsonObject metadata = reply.value(QLatin1String("metadata")).toObject();
    // The request id and the conversation id must both match. A success status with a reply to
    // some other request does not confirm this one and ends as unconfirmed below.
    if (isSupervisorSuccess(status) && !message.isEmpty() &&
        message.value(QStringLiteral("role")).toString() == QLatin1String("assistant") &&
        metadata.value(QLatin1String("requestId")).toString() == requestId &&
        metadata.value(QLatin1String("conversationId")).toString() == m_conversationId) {
        QVariantList rows = m_messages.rows();
        const auto same = std::find_if(rows.begin(), rows.end(), [&message](const QVariant &row) {
            return row.toMap().value(QStringLiteral("id")) == message.value(QStringLiteral("id"));
        });
        // A read may already have brought this reply. It is then replaced in place, so it does not
        // appear twice.
        if (same != rows.end())
            *same = message;
        else
            rows.append(message);
        // Cleared before the delivery states are worked out from it. m_busy stays set until
        // replySaved(), so the next message waits until this reply is stored.
        m_pendingRequest = QJsonObject();
        m_messages.replace(withDeliveryStates(rows));
        m_error.clear();
        m_errorKind = GeneralError;
        const quint64 epoch = m_conversationEpoch;
        QPointer<ZarnithSupervisor> self(this);
        persist([self, epoch](bool ok) {
            if (self && self->m_conversationEpoch == epoch)
                self->replySaved(ok);
        });
        return;
    }
    const QString serverError = reply.value(QLatin1String("error")).toString();
    // The sending flags need no reset here, as recoverDeleted() clears them and parks the pending
    // request.
    if (status == 404 && serverError == QLatin1String("conversation_deleted")) {
        recoverDeleted();
        return;
    }
    m_textSending = false;
    m_busy = false;
    const bool rejected = isRejection(status, serverError);
    // After 429 the message goes back to the front of a paused queue. After 500 it stays pending,
    // and that alone stops drainOutbox() until the request is settled.
    if (rejected) {
        m_pendingRequest = QJsonObject();
        m_outbox.prepend(entry);
        m_outboxPaused = true;
    }
    rebuildRows();
    persist();
    setError(rejected ? kSendingNotSent : kSendingNotConfirmed, DeliveryError);
    // Lost in transport: the request may never have reached the server.
    if (status == 0)
        watchUnconfirmed();
    if (m_visible)
        m_replyPollTimer.start();
}

void ZarnithSupervisor::replySaved(bool ok) {
    m_textSending = false;
    m_busy = false;
    // If the reply could not be stored, further messages wait for the user instead of going out
    // with a failing store.
    if (!ok)
        m_outboxPaused = true;
    rebuildRows();
    emit changed();
    emit sent();
    history();
    if (ok)
        drainOutbox();
}

void ZarnithSupervisor::watchUnconfirmed() {
    // While m_textSending is set the answer is still due, so there is nothing to watch yet.
    if (m_pendingRequest.isEmpty() || m_textSending)
        return;
    // Remembered so that the expiry can be tied to this request and not to whichever is pending by
    // then.
    m_unconfirmedRequestId = SupervisorOutboxEntry::requestId(m_pendingRequest);
    m_unconfirmedTimer.start();
}

void ZarnithSupervisor::unconfirmedExpired(const QString &requestId) {
    // The request may have been settled and another begun since the timer started; only the one it
    // was started for is taken back.
    if (m_pendingRequest.isEmpty() || m_textSending || SupervisorOutboxEntry::requestId(m_pendingRequest) != requestId)
        return;
    // No read has seen it: it is treated as refused, and a retry sends it under the same request id so
    // that the server drops it should it have arrived after all.
    m_outbox.prepend(m_pendingRequest);
    m_pendingRequest = QJsonObject();
    m_outboxPaused = true;
    rebuildRows();
    persist();
    setError(kSendingNotSent, DeliveryError);
}

// Lifts the pause for the whole queue. It does nothing while a request is pending, since that one
// must be settled first.
void ZarnithSupervisor::retryQueuedMessages() {
    if (!m_authorized || m_busy || m_acceptingMessage || !m_consent || !m_pendingRequest.isEmpty() ||
        m_outbox.isEmpty() || m_conversationUnavailable)
        return;
    m_outboxPaused = false;
    m_error.clear();
    m_errorKind = GeneralError;
    // As in send(), this keeps drainOutbox() back until the change is stored.
    m_acceptingMessage = true;
    rebuildRows();
    emit changed();
    const quint64 epoch = m_conversationEpoch;
    QPointer<ZarnithSupervisor> self(this);
    persist([self, epoch](bool ok) {
        if (!self || self->m_conversationEpoch != epoch)
            return;
        self->m_acceptingMessage = false;
        if (!ok) {
            // The pause returns, so memory again agrees with the state last stored and nothing is
            // sent.
            self->m_outboxPaused = true;
            self->rebuildRows();
            emit self->changed();
            return;
        }
        emit self->changed();
        self->drainOutbox();
    });
}
