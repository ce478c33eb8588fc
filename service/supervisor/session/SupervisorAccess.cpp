/*
 * Guards entry to the assistant and holds the flags that the other parts consult before acting.
 * Installing a different context flushes the pending save, resets the parts and calls enter(),
 * which asks the server for the identity and then for the enablement before the saved state is
 * loaded. The status timer repeats entry while it has not succeeded and asks for the notification
 * status afterwards. A 401 or 403 answer withdraws authorization at any time through the context's
 * signal. Consent counts only once it is saved, and two epochs, one in the context and one for
 * consent, keep late answers from changing newer state.
 */
#include "service/supervisor/session/SupervisorAccess.hpp"

#include <QGuiApplication>
#include <QPointer>

#include "service/ZarnithConversationBatch.hpp"
#include "service/supervisor/SupervisorIdentity.hpp"
#include "service/supervisor/SupervisorVoiceStart.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/conversation/SupervisorConversation.hpp"
#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "service/supervisor/conversation/SupervisorHistory.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"
#include "service/supervisor/conversation/ZarnithSupervisorMessages.hpp"
#include "service/supervisor/replies/SupervisorReports.hpp"
#include "service/supervisor/sending/SupervisorDrafts.hpp"
#include "service/supervisor/sending/SupervisorOutbox.hpp"
#include "service/supervisor/session/SupervisorContext.hpp"
#include "service/supervisor/session/SupervisorNotifications.hpp"
#include "service/supervisor/session/SupervisorSavedState.hpp"

namespace {
const QString kPreviousReply = QStringLiteral("Check the previous reply before sending another request.");
} // namespace

// Both references are kept, not copied, so the parts and the host list must outlive this object.
SupervisorAccess::SupervisorAccess(SupervisorParts &parts, const QStringList &portalHosts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_portalHosts(portalHosts) {
    connect(m_parts.context, &SupervisorContext::unauthorized, this, &SupervisorAccess::leaveAuthorized);
    connect(&m_statusTimer, &QTimer::timeout, this, &SupervisorAccess::statusTick);
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Coming back to the foreground refreshes only a page that is on screen and already
            // authorized; entry itself is left to the status timer and setVisible().
            if (state == Qt::ApplicationActive && m_visible && m_authorized)
                m_parts.conversation->refresh(false);
        });
}

void SupervisorAccess::setIntervals(int statusMs, int pollMs, int saveMs, int unconfirmedMs) {
    m_parts.outbox->setUnconfirmedInterval(unconfirmedMs);
    // Only the interval is set here; install() starts the timer once a context is available.
    m_statusTimer.setInterval(statusMs);
    m_parts.conversation->setPollInterval(pollMs);
    m_parts.saved->setSaveInterval(saveMs);
}

void SupervisorAccess::setError(const QString &text, int kind) {
    placeError(text, kind);
    emit changed();
}

void SupervisorAccess::placeError(const QString &text, int kind) {
    m_error = text;
    m_errorKind = kind;
}

void SupervisorAccess::clearErrorOf(int kind) {
    // An error of another kind stays: clearing ListError while a ConversationError is shown
    // changes nothing.
    if (m_errorKind != kind)
        return;
    m_error.clear();
    m_errorKind = GeneralError;
}

// --- Context and entry ----------------------------------------------------------------------------------

void SupervisorAccess::install(const QUrl &apiBase, const QString &identity, bool owner, SupervisorTransport transport,
                               SecureReadFunction read, SecureWriteFunction write) {
    SupervisorContext &context = *m_parts.context;
    const SupervisorContext::Check next = SupervisorContext::check(apiBase, identity, owner, m_portalHosts);
    // Stored before the comparison because matches() sees ownership only through `available`. With
    // an unusable API base, a changed owner leaves `available` false, and the early return would
    // otherwise lose the new value.
    context.setOwner(owner);
    if (context.matches(next, identity))
        return;
    // Has to run while the old identity and store callables are still installed; install() below
    // replaces them.
    m_parts.saved->flushScheduled();
    reset();
    context.install(next, identity, std::move(transport), std::move(read), std::move(write));
    emit changed();
    if (context.isAvailable()) {
        m_statusTimer.start();
        enter();
    }
}

// Returns the parts and this object to the state before entry. m_visible and m_callActive are
// kept, since they describe the page and the phone, not the server context. The last changes here
// are not announced by this object's own signal; install() emits it after the new context is in
// place.
void SupervisorAccess::reset() {
    m_parts.drafts->invalidateCaption();
    m_parts.outbox->reset();
    m_parts.conversation->reset();
    m_parts.deleted->clear();
    m_parts.saved->reset();
    // Its reset announces itself.
    m_parts.batch->reset();
    // From here on, answers to requests sent through the old context are dropped, so they cannot
    // write into the state cleared below.
    m_parts.context->advance();
    m_errorKind = GeneralError;
    m_authorized = false;
    m_parts.builder->close();
    m_parts.voiceStart->stopSession();
    emit changed();
    // A consent save still under way finds another epoch when it answers and leaves the flags
    // alone.
    ++m_consentEpoch;
    m_statusTimer.stop();
    m_parts.notifications->reset();
    // The dropped entry answers can no longer clear this, and enter() would refuse to start while
    // it is set.
    m_busy = false;
    m_consent = false;
    m_consentSaving = false;
    m_loaded = false;
    m_parts.drafts->clear();
    m_error.clear();
    m_parts.messages->replace({});
    m_parts.reports->reset();
    m_parts.outbox->announceDraft();
    m_parts.history->reset();
}

// Safe to call repeatedly: it does nothing while a check is under way, and when already authorized
// it only resumes deletion recovery or polling.
void SupervisorAccess::enter() {
    if (!m_parts.context->isAvailable() || m_busy)
        return;
    if (m_authorized) {
        if (m_parts.saved->hasRecovery()) {
            m_parts.saved->recoverDeleted();
        } else {
            m_parts.conversation->startPolling();
            m_parts.conversation->refresh(false);
        }
        return;
    }
    // Set before send(), which may answer at once, for instance with 403 when no transport is
    // installed. Set afterwards, it would stay true and block later entries.
    m_busy = true;
    m_error.clear();
    emit changed();
    QPointer<SupervisorAccess> self(this);
    m_parts.context->send(QStringLiteral("identity"), {}, false, [self](int status, const QJsonObject &reply) {
        if (self)
            self->identityAnswered(status, reply);
    });
}

void SupervisorAccess::identityAnswered(int status, const QJsonObject &reply) {
    if (isSupervisorSuccess(status) && identityAccepted(reply, m_parts.context->identity())) {
        QPointer<SupervisorAccess> self(this);
        m_parts.context->send(QStringLiteral("supervisor"), {}, false,
                              [self](int answered, const QJsonObject &enablement) {
                                  if (self)
                                      self->supervisorAnswered(answered, enablement);
                              });
        return;
    }
    m_busy = false;
    // A status such as 403 or 404, or a success with an identity that is not accepted, gives the
    // owner message. Status 0 and those from 500 up, such as 502, give the connection message.
    setError(status != 0 && status < 500
                 ? QStringLiteral("Assistant is available only to the client account owner.")
                 : QStringLiteral("Assistant could not connect. Check your connection and try again."),
             GeneralError);
}

void SupervisorAccess::supervisorAnswered(int status, const QJsonObject &reply) {
    // Only the JSON value true enables; the text "true", the number 1 or a missing field is
    // refused.
    if (!isSupervisorSuccess(status) || reply.value(QLatin1String("enabled")) != QJsonValue(true)) {
        m_busy = false;
        setError(QStringLiteral("Assistant is not enabled for this account."), GeneralError);
        return;
    }
    // m_busy stays true on this path, so enter() does nothing while the saved state loads, until
    // setBusy(false) is called.
    m_authorized = true;
    m_parts.saved->load();
}

// Runs on any 401 or 403 answer, before that request's own completion. Consent, the loaded flag
// and the status timer are left alone, so a later tick can enter again.
void SupervisorAccess::leaveAuthorized() {
    m_authorized = false;
    m_parts.notifications->leave();
    m_parts.voiceStart->stopSession();
    emit changed();
}

void SupervisorAccess::statusTick() {
    if (m_authorized)
        m_parts.notifications->request({{QStringLiteral("action"), QStringLiteral("status")}});
    else if (m_parts.context->isAvailable() && !m_busy)
        enter();
}

// --- Consent, visibility and calls ------------------------------------------------------------------------

void SupervisorAccess::allowAI(bool value) {
    if (!m_loaded)
        return;
    // Each choice gets its own epoch. If a grant is epoch 5 and a quick withdrawal 6, the answer
    // to the first save is ignored and m_consentSaving stays true until the second answers.
    const quint64 epoch = ++m_consentEpoch;
    if (!value) {
        m_parts.voiceStart->stopSession();
        emit changed();
        m_parts.transfer->pause();
    }
    m_consent = value;
    // While this is set, canRequest() and consentHolds() refuse even though m_consent may already
    // be true, so nothing is shared on an unsaved grant.
    m_consentSaving = true;
    emit changed();
    QPointer<SupervisorAccess> self(this);
    m_parts.saved->persist([self, epoch, value](bool ok) {
        if (!self || self->m_consentEpoch != epoch)
            return;
        self->m_consentSaving = false;
        // A grant that could not be saved is taken back. A withdrawal that could not be saved
        // stays in force in memory.
        if (!ok && value) {
            self->m_consent = false;
            emit self->changed();
            return;
        }
        emit self->changed();
        // Lets the outbox go on with entries that were waiting for consent.
        if (ok && value)
            self->m_parts.outbox->drain();
    });
}

void SupervisorAccess::setVisible(bool value) {
    m_visible = value;
    if (value) {
        enter();
        return;
    }
    // Hiding the page ends reply polling, transfers and voice, but the status timer runs on, so
    // the notification status is still requested.
    m_parts.conversation->stopPolling();
    m_parts.transfer->pause();
    m_parts.voiceStart->stopSession();
    emit changed();
}

void SupervisorAccess::setCallActive(bool active) {
    if (m_callActive == active)
        return;
    m_callActive = active;
    // Voice stops when a call begins and is not started again when it ends.
    if (active) {
        m_parts.voiceStart->stopSession();
        emit changed();
    }
    emit changed();
}

// The order of the checks decides which error the user sees, as the first failure returns. Nothing
// is reserved here; the caller starts the request itself.
bool SupervisorAccess::canRequest(bool text) {
    const SupervisorConversation &conversation = *m_parts.conversation;
    if (conversation.isUnavailable()) {
        setError(QStringLiteral("Choose another conversation or start a new one before sending."), ConversationError);
        return false;
    }
    if (!m_authorized || !m_loaded) {
        setError(QStringLiteral("Reconnect Assistant before continuing."), GeneralError);
        return false;
    }
    // Text may be added while the outbox is sending, a reply is being read or one is pending;
    // voice and other requests must wait for all three. With m_busy set and the outbox sending,
    // canRequest(true) gets past this test and canRequest(false) does not. A voice session that is
    // not idle blocks both.
    if (!conversation.isReady() || (m_busy && !(text && m_parts.outbox->isSending())) ||
        (!text && conversation.isReading()) || !m_parts.voiceStart->isIdle() || (!text && conversation.pending())) {
        setError(kPreviousReply, GeneralError);
        return false;
    }
    if (!m_consent || m_consentSaving) {
        setError(QStringLiteral("Allow AI sharing before sending a message or starting voice."), GeneralError);
        return false;
    }
    return true;
}
