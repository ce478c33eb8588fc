/*
 * Opens a voice session in two asynchronous steps, a device probe and then a ticket request, and
 * hands the ticket's answer to the voice part. Each start or stop raises m_epoch, and an answer
 * carrying an older number is dropped. Consent, visibility and the call state are checked again
 * after each step, since they may change while it runs.
 */
#include "service/supervisor/SupervisorVoiceStart.hpp"

#include <QPointer>
#include <QUuid>

#include "service/ZarnithConversationBatch.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"
#include "service/supervisor/conversation/SupervisorConversation.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"
#include "service/supervisor/session/SupervisorContext.hpp"

// The ticket function and host list are kept by reference, so they must outlive this object;
// values assigned after construction are the ones used.
SupervisorVoiceStart::SupervisorVoiceStart(SupervisorParts &parts, const VoiceTicketFunction &ticket,
                                           const QStringList &portalHosts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_ticket(ticket)
    , m_portalHosts(portalHosts) {}

bool SupervisorVoiceStart::isIdle() const {
    return !m_starting && m_parts.voice->phase() == QLatin1String("idle");
}

void SupervisorVoiceStart::stopSession() {
    // A late probe or ticket answer now returns early and never clears m_starting, so it is
    // cleared here.
    ++m_epoch;
    m_starting = false;
    m_parts.voice->stop();
}

void SupervisorVoiceStart::stop() {
    stopSession();
    emit changed();
}

void SupervisorVoiceStart::start() {
    SupervisorAccess &access = *m_parts.access;
    // These two cases return without a message, unlike the check below.
    if (m_parts.batch->isBusy() || !access.canRequest(false))
        return;
    if (!access.isVisible() || !m_ticket || access.isCallActive() || m_parts.transfer->isSelected()) {
        access.setError(QStringLiteral("End your phone call or finish the selected file before starting voice."),
                        SupervisorAccess::GeneralError);
        return;
    }
    const quint64 voiceEpoch = ++m_epoch;
    m_starting = true;
    emit changed();
    const quint64 contextEpoch = m_parts.context->epoch();
    const quint64 consentEpoch = access.consentEpoch();
    const QPointer<SupervisorVoiceStart> self(this);
    // Tests self first, as an answer may arrive after this object is gone. Call it before mayOpen,
    // which uses self unchecked.
    const auto current = [self, contextEpoch, voiceEpoch] {
        return self && self->m_parts.context->epoch() == contextEpoch && self->m_epoch == voiceEpoch;
    };
    const auto mayOpen = [self, consentEpoch] {
        const SupervisorAccess &now = *self->m_parts.access;
        return now.hasConsent() && now.consentEpoch() == consentEpoch && now.isVisible() && !now.isCallActive();
    };
    const auto answered = [self, current, mayOpen](int status, const QJsonObject &session, const QString &accessToken) {
        if (!current())
            return;
        self->m_starting = false;
        emit self->changed();
        // Asked after the signal, so that whatever its handlers changed counts before the session
        // opens.
        if (!mayOpen())
            return;
        if (status >= 200 && status <= 299) {
            self->m_parts.voice->setApiHosts(self->m_portalHosts);
            self->m_parts.voice->open(self->m_parts.context->apiBase(), accessToken, session);
        } else {
            self->m_parts.access->setError(QStringLiteral("Voice could not connect. Tap the microphone to try again."),
                                           SupervisorAccess::GeneralError);
        }
    };
    probeVoiceDevices([self, current, mayOpen, answered](bool ok) {
        if (!current())
            return;
        if (ok && mayOpen()) {
            // Each start gets a fresh request id, while the conversation id is the one open when
            // the probe answers.
            const QJsonObject body{
                {QStringLiteral("conversationId"), self->m_parts.conversation->id()},
                {QStringLiteral("requestId"), QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()},
                {QStringLiteral("locale"), QStringLiteral("en-US")}};
            self->m_ticket(body, answered);
            return;
        }
        self->m_starting = false;
        self->m_parts.access->setError(
            QStringLiteral("A microphone is required for voice. Check your system microphone settings."),
            SupervisorAccess::GeneralError);
    });
}
